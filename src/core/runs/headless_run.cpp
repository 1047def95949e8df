// LoadScenarioWithValues, HeadlessRun and RunFamilyMember.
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
  table.TimeCount = scenario.step;
  OpenScenarioRecord(table, controls, record);
}

HeadlessRun::HeadlessRun(HeadlessControls& controls, int threads, int cores)
    : controls_(controls), threads_(threads, cores) {}

void HeadlessRun::Load(const Scenario& scenario, const std::vector<FieldSetting>& values, Structure structure,
                       const std::optional<Extended>& time_step) {
  LoadScenarioWithValues(scenario, values, table_, controls_);
  controls_.Check(structure);
  if (time_step) table_.Different = *time_step;
}

RunEnd HeadlessRun::Step(std::int64_t steps, const StopConditions& stops, StepWatcher* watcher,
                         std::atomic<std::int64_t>* progress) {
  return MakeSteps(table_, controls_, threads_, steps, stops, measures_, watcher, progress);
}

RunResult RunFamilyMember(const Scenario& scenario, const std::vector<FieldSetting>& values,
                          const RunSettings& given, HeadlessControls& controls, StepWatcher* watcher,
                          std::atomic<std::int64_t>* progress) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  RunResult result;
  result.start_step = scenario.step;
  const RunSettings settings = SettingsForScenario(given, scenario);
  result.structure = settings.structure.value_or(scenario.OwnStructure());
  HeadlessRun run(controls, settings.threads, settings.cores);
  try {
    run.Load(scenario, values, result.structure, settings.time_step);
    result.time_step = run.table().Different;
    if (watcher) watcher->Starting(run.table());
    result.end = run.Step(settings.steps, RunStopConditions(settings), watcher, progress);
  } catch (const QuondelError& e) {
    result.end.kind = RunEndKind::Faulted;
    result.end.fault = e.what();
    result.end.fault_step = 0;
    result.time_step = run.table().Different;
  }
  result.measures = run.measures();
  result.table = run.table();
  result.steps_done = result.table.TimeCount;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return result;
}

}  // namespace quondel
