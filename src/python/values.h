// Values across the border with Python. Every extended value crosses as a
// numpy.longdouble, which is the same 80-bit value here: a Python float would lose bits
// and turn 1E4000 into inf.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "common/controls.h"
#include "common/extended.h"
#include "runs/control_names.h"

namespace quondel::python {

namespace py = pybind11;

// v as a numpy.longdouble scalar, bit for bit.
py::object LongDouble(Extended v);

// A copy of count values as a one-dimensional numpy.longdouble array.
py::array_t<long double> LongDoubleArray(const Extended* values, py::ssize_t count);

// A number of the simulation: a numpy.longdouble bit for bit, a float or an int exactly
// (an int beyond 64 bits to the nearest value), a text as quondel-run reads its numbers
// ("." as the separator). what names the argument in the TypeError or ValueError.
Extended ToExtended(py::handle value, const std::string& what);

// A whole number from low to high (no bool, no float); TypeError or ValueError naming what.
std::int64_t ToWhole(py::handle value, const std::string& what, std::int64_t low, std::int64_t high);

// A structure's button by its name, "TableOfData" or "System1".."System9".
Structure ToStructure(py::handle value, const std::string& what);

// A TypeError: what must be wanted, not the type of value.
[[noreturn]] void WrongType(const std::string& what, const std::string& wanted, py::handle value);

// The decimal text of a whole number (an int, a numpy integer; no bool); TypeError
// naming what.
std::string WholeText(py::handle value, const std::string& what);

// The text of a number that reads back to its value: a text as it is, an int in its
// digits, a float and a numpy.longdouble exactly. TypeError naming what.
std::string NumberText(py::handle value, const std::string& what);

// A path as os.fspath takes it (str, bytes or os.PathLike), in the file system's encoding.
// A NUL byte is a ValueError, as Python's open has it: the file system would cut the path
// there. what names the argument.
std::string ToPath(py::handle path, const std::string& what = "path");

}  // namespace quondel::python
