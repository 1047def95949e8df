// quondel.Run: a scenario loaded as the window loads it, stepped as quondel-run steps
// it, with the GIL released during the steps.
#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <memory>
#include <optional>

#include "motion/step_threads.h"
#include "motion/time_step.h"
#include "python/constructed.h"
#include "python/scenario.h"
#include "runs/headless_controls.h"
#include "runs/run_measures.h"
#include "runs/run_steps.h"
#include "runs/stop_conditions.h"

namespace quondel::python {

namespace py = pybind11;

// The settings of a run, as quondel-run's options give them.
struct RunOptions {
  std::optional<Structure> structure;  // none: the scenario's own
  LawForm law = LawForm::PES;
  Brake brake = Brake::Brake1;
  Scale scale = Scale::Sc3;
  std::optional<Extended> time_step;  // none: the scenario's own
  int threads = StepThreads::kAutomatic;
};

// Its own cache lines: what a step writes shares none with the threads of the step, which
// the heap may place next to it.
class alignas(64) PyRun {
 public:
  PyRun(PyScenario scenario, const RunOptions& options);

  // Up to n steps, ending after one that meets a stop condition; the trace (when
  // every > 0) as quondel.Trace, else None. The trace begins with the state the steps
  // start from, unless a trace of this run already ended with it. Raises FaultError,
  // KeyboardInterrupt.
  py::object Step(std::int64_t n, std::int64_t every, const StopConditions& stops);
  // The measures since the load, and how the last call of Step ended.
  py::dict Measures() const;

  const PyScenario& started_from() const { return scenario_; }
  const RunOptions& options() const { return options_; }
  Structure structure() const { return structure_; }
  int moving() const { return MovingTaonCount(structure_); }
  const TaonTable& table() const;
  const FieldImage& field() const;
  // The state as a scenario: a run from it goes on bit for bit.
  PyScenario StateScenario() const;

  // What a pickle holds, and the run made again from it, every field checked (ValueError,
  // TypeError, and what loading its state raises).
  py::tuple PickleState() const;
  static std::unique_ptr<PyRun> FromPickle(py::handle state);

 private:
  // Guards the table against a second thread while the GIL is released.
  class Busy;

  PyScenario scenario_;
  RunOptions options_;
  Structure structure_;
  alignas(64) TaonTable table_;
  HeadlessControls controls_;
  std::unique_ptr<StepThreads> threads_;
  alignas(64) RunMeasures measures_;
  RunEnd end_;                     // of the last Step that was not interrupted
  StopConditions end_conditions_;  // the stop conditions of that Step
  std::int64_t traced_ = -1;       // the step of the last row a trace gave; -1: none yet
  std::atomic<bool> busy_{false};
};

// A distance of a stop condition: a positive finite number; ValueError naming what.
Extended ToDistance(const py::object& value, const std::string& what);
// stop_outside: "field" (none: the edge of the picture at the run's scale) or a distance;
// ValueError saying that either is allowed.
std::optional<Extended> ToStopOutside(const py::object& value);

void BindRun(py::module_& m);

}  // namespace quondel::python

QUONDEL_CONSTRUCTED_ONLY(quondel::python::PyRun)
