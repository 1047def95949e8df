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

// Structure, law, hand-brake and scale as quondel-run takes them: "TableOfData" or
// "System1".."System9", "E".."PESE", 1..5, 1..7.
Structure ToStructure(py::handle value, const std::string& what);
LawForm ToLaw(py::handle value);
Brake ToBrake(py::handle value);
Scale ToScale(py::handle value);

// A path as os.fspath takes it (str, bytes or os.PathLike), in the file system's encoding.
// A NUL byte is a ValueError, as Python's open has it: the file system would cut the path
// there. what names the argument.
std::string ToPath(py::handle path, const std::string& what = "path");

}  // namespace quondel::python
