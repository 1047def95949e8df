// LoadScenarioWithValues and RunFamilyMember.
#include "runs/headless_run.h"

#include <chrono>

#include "common/errors.h"
#include "scenarios/open_scenario.h"
#include "state/taon_record.h"

namespace quondel {

void LoadScenarioWithValues(const Scenario& scenario, const std::vector<FieldSetting>& values,
                            TaonTable& table, HeadlessControls& controls) {
  LoadScenario(scenario, table, controls);
  if (values.empty()) return;
  TaonRecordBytes record = PackStateRecord(table);
  for (const FieldSetting& v : values) SetRecordField(record, v.field, v.value);
  table = TaonTable{};
  OpenScenarioRecord(table, controls, record);
}

RunResult RunFamilyMember(const Scenario& scenario, const std::vector<FieldSetting>& values,
                          const RunSettings& settings, HeadlessControls& controls, StepWatcher* watcher,
                          std::atomic<std::int64_t>* progress) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  RunResult result;
  result.structure = settings.structure.value_or(scenario.OwnStructure());
  try {
    LoadScenarioWithValues(scenario, values, result.table, controls);
    controls.Check(result.structure);
    if (settings.time_step) result.table.Different = *settings.time_step;
    result.time_step = result.table.Different;
    StepThreads threads(settings.threads, settings.cores);
    if (watcher) watcher->Starting(result.table);
    result.end = MakeSteps(result.table, controls, threads, settings.steps, RunStopConditions(settings),
                           result.measures, watcher, progress);
  } catch (const QuondelError& e) {
    result.end.kind = RunEndKind::Faulted;
    result.end.fault = e.what();
    result.end.fault_step = 0;
    result.time_step = result.table.Different;
  }
  result.steps_done = result.table.TimeCount;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return result;
}

}  // namespace quondel
