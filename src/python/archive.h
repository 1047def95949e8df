// quondel.Archive's core: an archive of a run's snapshots opened for reading, each
// snapshot a scenario that a run goes on from bit for bit.
#pragma once

#include <pybind11/pybind11.h>

namespace quondel::python {

namespace py = pybind11;

void BindArchive(py::module_& m);

}  // namespace quondel::python
