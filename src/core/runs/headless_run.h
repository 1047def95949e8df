// One run without a window, as every front end makes it: the scenario loaded with the
// run's values, the structure checked, the time step set, then steps made, measured and
// checked against the stop conditions, as often as asked. The front ends add their
// outputs through a StepWatcher and after the end.
//
// The words of this room, one name for each idea:
//   RunSettings    what a run is asked for (buttons, time step, threads, stops); read
//                  from texts through the rows of kSettingTable (setting_table.h)
//   Setting        one row of that table; SettingError a refused text of one
//   Scenario       what a SCENARIO word means: a preset, start-up or a file
//   HeadlessRun    one run in progress: its table, controls, threads and measures
//   RunMeasures    the extremes of the distances so far; StopConditions what ends a run
//   RunEnd         how a call of the steps ended (RunEndKind: completed, stopped, ...)
//   RunResult      a whole run from its load to its end, for a family's row
// A family (families/) is a grid of runs; a share of one (--part) is quondel-run's.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "motion/time_step.h"
#include "runs/chaos_twin.h"
#include "runs/field_names.h"
#include "runs/headless_controls.h"
#include "runs/run_measures.h"
#include "runs/run_settings.h"
#include "runs/run_steps.h"
#include "runs/scenario_source.h"
#include "state/taon_table.h"

namespace quondel {

// Loads the scenario as the window does and gives it the values as if its file held
// them: the loaded scenario packed as the record Save would write for it (PackStateRecord),
// the fields replaced, and that record opened as File > Open opens it. The structure
// stays the scenario's own. Throws the errors of the drawing.
void LoadScenarioWithValues(const Scenario& scenario, const std::vector<FieldSetting>& values,
                            TaonTable& table, HeadlessControls& controls);

// Its own cache lines: what a step writes shares none with the threads of the step,
// which the heap may place next to it.
class alignas(64) HeadlessRun {
 public:
  // A run drawing into controls, whose law, brake and scale it keeps; threads and
  // cores as StepThreads takes them.
  HeadlessRun(HeadlessControls& controls, int threads, int cores = 0);

  // Loads the scenario with the values (LoadScenarioWithValues), checks structure, and
  // sets the time step when one is given. Throws the errors of the drawing; the table
  // then holds what was loaded before them.
  void Load(const Scenario& scenario, const std::vector<FieldSetting>& values, Structure structure,
            const std::optional<Extended>& time_step);

  // Starts the chaos indicator's twin beside the run as it is now, on the run's threads
  // and cores: after Load, before the steps. Throws std::invalid_argument as ChaosTwin.
  void StartChaos(const ChaosSettings& settings);
  // The twin's result; none without StartChaos.
  const ChaosResult* chaos() const { return twin_ ? &twin_->result() : nullptr; }

  // Up to steps steps, measured, ending after one that meets a stop condition
  // (MakeSteps); with a twin, stops.chaos is one: after the step whose renormalisation
  // takes the exponent above it. A later call goes on from where this one ended,
  // measures, twin and all.
  RunEnd Step(std::int64_t steps, const StopConditions& stops, StepWatcher* watcher = nullptr,
              std::atomic<std::int64_t>* progress = nullptr);

  // Takes the start that the thresholds given as factors are measured against from
  // table rather than from the state of the first step: a run made again from a state
  // along the way keeps the start of the run it continues.
  void TakeStart(const TaonTable& table) { MeasureStart(measures_, table, MovingTaonCount(structure())); }

  TaonTable& table() { return table_; }
  const TaonTable& table() const { return table_; }
  HeadlessControls& controls() { return controls_; }
  const HeadlessControls& controls() const { return controls_; }
  const RunMeasures& measures() const { return measures_; }
  Structure structure() const { return controls_.CheckedStructure(); }

 private:
  HeadlessControls& controls_;
  int threads_count_, cores_;
  StepThreads threads_;
  alignas(64) TaonTable table_;
  alignas(64) RunMeasures measures_;
  std::optional<ChaosTwin> twin_;
};

struct RunResult {
  RunEnd end;
  RunMeasures measures;
  TaonTable table;  // the state the run ended in: after its last complete step
  std::int64_t steps_done = 0;
  double seconds = 0;  // wall time of the loading and the steps
  Structure structure = Structure::TableOfData;
  Extended time_step = 0;             // the run's Different
  std::int64_t checkpoint_step = -1;  // the step of the last checkpoint written; -1: none
  std::optional<ChaosResult> chaos;   // the twin's, when the settings ask for one and the load held
  std::int64_t start_step = 0;        // the count it started from: a snapshot's step, else 0
};

// A whole run, a HeadlessRun of settings.steps steps with the settings' buttons, time
// step, stop conditions and chaos indicator. A fault while loading is a fault at step 0.
RunResult RunFamilyMember(const Scenario& scenario, const std::vector<FieldSetting>& values,
                          const RunSettings& settings, HeadlessControls& controls,
                          StepWatcher* watcher = nullptr, std::atomic<std::int64_t>* progress = nullptr);

}  // namespace quondel
