// The program's errors as the exceptions Python expects: a fault of the arithmetic as
// quondel.FaultError, a file error as the OSError of its errno, a text that is no
// number as ValueError; each with the program's own message.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

#include "common/errors.h"

namespace quondel::python {

namespace py = pybind11;

// Raises quondel.FaultError(message, step): the step that faulted (0: the load), with
// the trace of the steps made before it, if any, as its .trace.
[[noreturn]] void RaiseFault(const std::string& message, std::int64_t step,
                             const py::object& trace = py::none());

// Raises the OSError subclass of the error's errno, with the program's message and path.
[[noreturn]] void RaiseFileError(const FileError& error, const std::string& path);

// Raises what the error stands for: a FaultError of the load, an OSError, a ValueError.
[[noreturn]] void RaiseLoadError(const QuondelError& error, const std::string& path = "");

// Turns the core's errors that escape a call into those exceptions.
void RegisterErrorTranslator();

}  // namespace quondel::python
