// The extension quondel._quondel: scenarios and runs of the core, for Python.
#include <pybind11/pybind11.h>

#include "common/version.h"
#include "python/archive.h"
#include "python/errors.h"
#include "python/family.h"
#include "python/run.h"
#include "python/scenario.h"
#include "python/summary.h"

namespace py = pybind11;

// Fills the module when Python imports it: the version, the error translator, then the classes and
// functions that each Bind call adds.
PYBIND11_MODULE(_quondel, m) {
  m.doc() = "The simulation of Quondel: scenarios and runs, bit for bit those of the window and quondel-run.";
  m.attr("__version__") = quondel::kVersion;
  quondel::python::RegisterErrorTranslator();
  // pybind11 writes type names into a signature as it binds the function, so a class bound later
  // would show there under its C++ name.
  quondel::python::BindScenario(m);
  quondel::python::BindRun(m);
  quondel::python::BindFamily(m);
  quondel::python::BindSummary(m);
  quondel::python::BindArchive(m);
}
