// The program's errors raised as Python exceptions.
#include "python/errors.h"

#include <cerrno>
#include <optional>

#include "runs/scenario_source.h"

namespace quondel::python {

namespace {

// Turns the core's C++ errors into Python exceptions, set as the current error and thrown on for
// pybind11 to hand over. RaiseLoadError sorts an error by its dynamic type: a FileError goes to
// RaiseFileError, a ConvertError becomes a ValueError, and what is left becomes a FaultError of
// step 0. The translator sends each QuondelError that escapes a bound call down the same path. All
// of it touches Python objects, so the GIL must be held.
[[noreturn]] void Raise(const py::object& exception) {
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception.ptr())), exception.ptr());
  throw py::error_already_set();
}

// The errno that a file error found by the program itself stands for, if any.
std::optional<int> ErrnoOfCode(int code) {
  switch (code) {
    case file_code::kFileNotFound: return ENOENT;
    case file_code::kInvalidFilename: return EINVAL;
    case file_code::kTooManyOpenFiles: return EMFILE;
    case file_code::kAccessDenied: return EACCES;
    case file_code::kDiskFull: return ENOSPC;
    default: return std::nullopt;
  }
}

}  // namespace

void RaiseFault(const std::string& message, std::int64_t step, const py::object& trace) {
  py::object fault = py::module_::import("quondel._errors").attr("FaultError")(message, step);
  fault.attr("trace") = trace;
  Raise(fault);
}

void RaiseFileError(const FileError& error, const std::string& path) {
  const py::module_ builtins = py::module_::import("builtins");
  const std::optional<int> err = error.system_errno() ? error.system_errno() : ErrnoOfCode(error.code());
  const py::object filename = path.empty() ? py::object(py::none()) : py::object(py::str(path));
  // Called with an errno, OSError picks its own subclass: ENOENT makes a FileNotFoundError. Raise
  // therefore takes the type from the object made.
  if (err) Raise(builtins.attr("OSError")(*err, ScenarioFileMessage(error), filename));
  // No errno: a record read short, say. The message alone, as str() shows it.
  Raise(builtins.attr("OSError")(error.what()));
}

void RaiseLoadError(const QuondelError& error, const std::string& path) {
  if (const auto* file = dynamic_cast<const FileError*>(&error)) RaiseFileError(*file, path);
  if (dynamic_cast<const ConvertError*>(&error)) throw py::value_error(error.what());
  RaiseFault(error.what(), 0);
}

void RegisterErrorTranslator() {
  py::register_exception_translator([](std::exception_ptr thrown) {
    try {
      // An exception that is no QuondelError leaves the lambda, and pybind11 offers it to the next
      // translator.
      if (thrown) std::rethrow_exception(thrown);
    } catch (const QuondelError& e) {
      try {
        RaiseLoadError(e);
      } catch (py::error_already_set& raised) {
        // restore() makes the caught error Python's current one again, which is how a translator
        // reports its result.
        raised.restore();
      } catch (const py::value_error& value) {
        PyErr_SetString(PyExc_ValueError, value.what());
      }
    }
  });
}

}  // namespace quondel::python
