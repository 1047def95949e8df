// quondel.Run: a scenario loaded as the window loads it, stepped as quondel-run steps
// it, with the GIL released during the steps.
#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <memory>
#include <optional>

#include "motion/time_step.h"
#include "python/constructed.h"
#include "python/scenario.h"
#include "runs/headless_controls.h"
#include "runs/headless_run.h"
#include "runs/run_settings.h"

namespace quondel::python {

namespace py = pybind11;

class PyRun {
 public:
  // settings: the buttons, the time step and the threads; its steps and stops are not
  // the run's but each call's of Step.
  PyRun(PyScenario scenario, const RunSettings& settings);

  // Up to n steps, ending after one that meets a stop condition; the trace (when
  // every > 0) as quondel.Trace, else None. The trace begins with the state the steps
  // start from, unless a trace of this run already ended with it. Raises FaultError,
  // KeyboardInterrupt.
  // archive: the file that a snapshot is appended to every archive_every steps (0: at the
  // end of the call only) and at the end, after the archive's last; empty: none. Raises
  // ValueError for an archive of other settings, OSError, before any step.
  // chaos, when it asks for the chaos indicator, starts its twin at the state the steps
  // start from, with its d0 and interval, unless the run has a twin already (running or
  // ended), which stays as it is; ValueError, before any step, when that twin's d0 (unless
  // chaos asks for the default) or its interval (when chaos gives one) differs.
  py::object Step(std::int64_t n, std::int64_t every, const StopConditions& stops,
                  const std::string& archive = "", std::int64_t archive_every = 0,
                  const RunSettings& chaos = {});
  // Whether a twin runs (or ran) beside the run: made with chaos, or started by a step.
  bool has_twin() const { return run_.chaos() != nullptr; }
  // The measures since the load, and how the last call of Step ended.
  py::dict Measures() const;

  const PyScenario& started_from() const { return scenario_; }
  const RunSettings& settings() const { return settings_; }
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
  // ValueError when chaos asks for a twin other than the one the run has.
  void CheckTwin(const RunSettings& chaos) const;

  PyScenario scenario_;
  RunSettings settings_;
  Structure structure_;
  HeadlessControls controls_;
  HeadlessRun run_;
  RunEnd end_;                     // of the last Step that was not interrupted
  StopConditions end_conditions_;  // the stop conditions of that Step
  std::int64_t traced_ = -1;       // the step of the last row a trace gave; -1: none yet
  std::atomic<bool> busy_{false};
};

void BindRun(py::module_& m);

}  // namespace quondel::python

QUONDEL_CONSTRUCTED_ONLY(quondel::python::PyRun)
