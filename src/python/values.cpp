// Conversions between Python's values and the simulation's.
#include "python/values.h"

#include <cstring>
#include <limits>

#include "common/errors.h"
#include "common/number_text.h"

namespace quondel::python {

namespace {

std::string TypeName(py::handle value) { return py::str(py::type::handle_of(value).attr("__name__")); }

bool IsText(py::handle value) { return py::isinstance<py::str>(value); }

// Python's bool is a subclass of int, so it has to be shut out by name or True would pass as 1.
bool IsWhole(py::handle value, const py::module_& numpy) {
  return (py::isinstance<py::int_>(value) || py::isinstance(value, numpy.attr("integer"))) &&
         !py::isinstance<py::bool_>(value);
}

}  // namespace

void WrongType(const std::string& what, const std::string& wanted, py::handle value) {
  throw py::type_error(what + " must be " + wanted + ", not " + TypeName(value));
}

// Python's int() and str() do the work, so a numpy integer and an int of more than 64 bits both
// come out in full digits.
std::string WholeText(py::handle value, const std::string& what) {
  if (!IsWhole(value, py::module_::import("numpy"))) WrongType(what, "a whole number", value);
  return py::str(py::int_(py::reinterpret_borrow<py::object>(value))).cast<std::string>();
}

std::string NumberText(py::handle value, const std::string& what) {
  // Handed back unparsed: "abc" passes here, and finding that it is no number is left to whoever
  // reads the text.
  if (IsText(value)) return value.cast<std::string>();
  const py::module_ numpy = py::module_::import("numpy");
  if (py::isinstance<py::bool_>(value) || py::isinstance(value, numpy.attr("bool_")))
    WrongType(what, "a number", value);
  // numpy.longdouble is itself a numpy.floating, so it has to be met before the branch below,
  // which goes through a double and would drop its extra bits.
  if (py::isinstance(value, numpy.attr("longdouble")))
    return ShortestText(*py::array_t<long double>::ensure(value).data());
  if (IsWhole(value, numpy)) return WholeText(value, what);
  // A float exactly: its 53 bits are an 80-bit value of their own.
  if (py::isinstance<py::float_>(value) || py::isinstance(value, numpy.attr("floating")))
    return ShortestText(
        static_cast<Extended>(py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>()));
  WrongType(what, "a number or a text", value);
}

py::object LongDouble(Extended v) {
  // An empty shape makes an array of no dimensions, and indexing that with the empty tuple gives
  // numpy's scalar instead of an array.
  const py::array_t<long double> scalar(std::vector<py::ssize_t>{}, &v);
  return scalar[py::tuple()];
}

py::array_t<long double> LongDoubleArray(const Extended* values, py::ssize_t count) {
  // With no base object given, pybind11 copies the values, so the array does not depend on the
  // caller's buffer afterwards.
  return py::array_t<long double>(count, values);
}

Extended ToExtended(py::handle value, const std::string& what) {
  const py::module_ numpy = py::module_::import("numpy");
  if (IsText(value)) {
    try {
      return TextToValue(value.cast<std::string>(), ".");
    } catch (const ConvertError& e) {
      if (e.beyond_range())
        throw py::value_error(what + ": '" + value.cast<std::string>() + "' " + NumberProblem(e));
      throw py::value_error(what + ": " + e.what());
    }
  }
  // Must come before the int branch, which does not exclude bool itself: True would become 1.
  if (py::isinstance<py::bool_>(value) || py::isinstance(value, numpy.attr("bool_")))
    WrongType(what, "a number", value);
  if (py::isinstance(value, numpy.attr("longdouble"))) {
    const auto array = py::array_t<long double>::ensure(value);
    return *array.data();
  }
  // For example 9007199254740993, which is 2^53 + 1, keeps its last digit here, while a double
  // would make it 9007199254740992.
  if (py::isinstance<py::int_>(value) || py::isinstance(value, numpy.attr("integer"))) {
    // Through its decimal text, so that an int beyond a double's 53 bits keeps them.
    return TextToValue(py::str(py::int_(py::reinterpret_borrow<py::object>(value))).cast<std::string>(), ".");
  }
  if (py::isinstance<py::float_>(value) || py::isinstance(value, numpy.attr("floating")))
    return static_cast<Extended>(py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>());
  WrongType(what, "a number or a text", value);
}

std::int64_t ToWhole(py::handle value, const std::string& what, std::int64_t low, std::int64_t high) {
  if (!IsWhole(value, py::module_::import("numpy"))) WrongType(what, "a whole number", value);
  const py::int_ n(py::reinterpret_borrow<py::object>(value));
  // Compared as Python ints, so a value like 2^70 is reported as out of range before the cast to
  // 64 bits. Both ends are allowed: with 1 to 9, 9 passes and 10 raises.
  if (n < py::int_(low) || n > py::int_(high))
    throw py::value_error(what + " must be from " + std::to_string(low) + " to " + std::to_string(high) +
                          ", not " + py::str(static_cast<py::handle>(n)).cast<std::string>());
  return n.cast<std::int64_t>();
}

Structure ToStructure(py::handle value, const std::string& what) {
  if (!IsText(value)) WrongType(what, "a text such as 'System7'", value);
  const std::string name = value.cast<std::string>();
  if (const auto structure = StructureNamed(name)) return *structure;
  throw py::value_error(what + ": '" + name + "' is not TableOfData or System1 to System9");
}

std::string ToPath(py::handle path, const std::string& what) {
  const py::module_ os = py::module_::import("os");
  // Checked here so that the TypeError names the argument, which os.fsencode knows nothing of.
  if (!IsText(path) && !py::isinstance<py::bytes>(path) && !py::isinstance(path, os.attr("PathLike")))
    WrongType(what, "a str, bytes or os.PathLike", path);
  const std::string encoded = py::bytes(os.attr("fsencode")(path));
  // The string was built with the length of the bytes object, so a NUL inside is still there to be
  // found.
  if (encoded.find('\0') != std::string::npos) throw py::value_error(what + ": embedded null byte");
  return encoded;
}

}  // namespace quondel::python
