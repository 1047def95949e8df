// quondel.Scenario: a table of taons and its time step, as a scenario file holds them,
// with the arrays A to vy as numpy views of its values.
#pragma once

#include <pybind11/pybind11.h>

#include <array>
#include <cstdint>
#include <string>

#include "common/controls.h"
#include "python/constructed.h"
#include "runs/scenario_source.h"
#include "state/taon_table.h"

namespace quondel::python {

namespace py = pybind11;

struct PyScenario {
  Scenario source;        // how it was made; its record as made, padding included
  Structure structure{};  // what a run moves unless told otherwise
  std::int64_t step = 0;  // the step of the run it was taken from
  std::array<Extended, std::size(kBoxes) * kTaonCount> values{};  // by Box, then taon
  Extended time_step = 0;

  static PyScenario FromSource(Scenario source, Structure structure);

  // The record of the values now: the file's bytes.
  TaonRecordBytes Record() const;
  // What a run loads: a preset or start-up as the window loads it while its values are
  // untouched, otherwise the record as File > Open loads it.
  Scenario ForRun() const;
  Extended* Block(Box box) { return &values[static_cast<std::size_t>(box) * kTaonCount]; }
};

// The scenario that a pickle's state holds, every field checked as Open checks a file.
// Raises TypeError, ValueError, FaultError.
PyScenario ScenarioFromState(py::handle state);

// The scenario checked as File > Open loads it, then made. Raises as Open does.
PyScenario CheckedScenario(Scenario source, Structure structure);

// Writes the scenario's record to path (str, bytes or os.PathLike) through the safe
// writer. Raises OSError.
void SaveScenario(const PyScenario& scenario, const py::object& path);

void BindScenario(py::module_& m);

}  // namespace quondel::python

QUONDEL_CONSTRUCTED_ONLY(quondel::python::PyScenario)
