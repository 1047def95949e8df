// Summaries and stability maps for Python: quondel-run's summary read by the core's
// reader, and the grid of a map made by the core's map maker, so that Python and
// quondel-run give the same rows and the same cells.
#pragma once

#include <pybind11/pybind11.h>

namespace quondel::python {

namespace py = pybind11;

void BindSummary(py::module_& m);

}  // namespace quondel::python
