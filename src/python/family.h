// The families of runs for Python: the core's families (the vary rules of quondel-run)
// and one run of a family made into the row of quondel-run's summary, as plain data
// that any process can send back.
#pragma once

#include <pybind11/pybind11.h>

namespace quondel::python {

namespace py = pybind11;

void BindFamily(py::module_& m);

}  // namespace quondel::python
