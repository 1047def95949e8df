// One run of a family from start to end without its outputs: the scenario loaded with
// the run's values, the steps made and measured. The front ends add their outputs
// through a StepWatcher and after the end.
#pragma once

#include <cstdint>
#include <vector>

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

struct RunResult {
  RunEnd end;
  RunMeasures measures;
  TaonTable table;  // the state the run ended in: after its last complete step
  std::int64_t steps_done = 0;
  double seconds = 0;  // wall time of the loading and the steps
  Structure structure = Structure::TableOfData;
  Extended time_step = 0;             // the run's Different
  std::int64_t checkpoint_step = -1;  // the step of the last checkpoint written; -1: none
};

// A run of settings.steps steps with the settings' buttons, time step and stop
// conditions. A fault while loading is a fault at step 0.
RunResult RunFamilyMember(const Scenario& scenario, const std::vector<FieldSetting>& values,
                          const RunSettings& settings, HeadlessControls& controls,
                          StepWatcher* watcher = nullptr, std::atomic<std::int64_t>* progress = nullptr);

}  // namespace quondel
