// LoadScenarioWithValues, HeadlessRun and RunFamilyMember.
#include "runs/headless_run.h"

#include <chrono>

#include "common/errors.h"
#include "scenarios/open_scenario.h"
#include "state/taon_record.h"

namespace quondel {

// Gives a run its life from loading to result, with the chaos twin hooked in as a StepWatcher.
// Load fills the table through LoadScenarioWithValues, StartChaos copies nothing back but sets a
// twin beside that table, and Step hands both to MakeSteps. The values go in by a second opening:
// the loaded table is packed, edited as a record, emptied and opened again, with its count set
// beforehand as LoadScenario does. RunFamilyMember keeps the order load, twin, Starting, steps.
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

// The thread counts are kept as given, besides going to threads_, because StartChaos passes the
// same numbers on to the twin.
HeadlessRun::HeadlessRun(HeadlessControls& controls, int threads, int cores)
    : controls_(controls), threads_count_(threads), cores_(cores), threads_(threads, cores) {}

void HeadlessRun::Load(const Scenario& scenario, const std::vector<FieldSetting>& values, Structure structure,
                       const std::optional<Extended>& time_step) {
  LoadScenarioWithValues(scenario, values, table_, controls_);
  controls_.Check(structure);
  // Set last, so a given time step wins over both the scenario's own and a Different among the
  // values.
  if (time_step) table_.Different = *time_step;
}

void HeadlessRun::StartChaos(const ChaosSettings& settings) {
  ChaosSettings own = settings;
  own.threads = threads_count_;
  own.cores = cores_;
  // If the new twin's constructor throws, twin_ is left empty: chaos() gives null and Step runs
  // without one.
  twin_.reset();
  twin_.emplace(table_, controls_, own);
}

namespace {

// The twin stepped after each step of the run, and its stop: once a renormalisation
// takes the exponent above the limit, the run is asked to end before its next step.
class ChaosStop : public ChaosWatcher {
 public:
  ChaosStop(ChaosTwin& twin, const std::optional<Extended>& limit, StepWatcher* inner)
      : ChaosWatcher(twin, inner), twin_(twin), limit_(limit), inner_(inner) {}

  void Stepped(const TaonTable& table) override {
    ChaosWatcher::Stepped(table);
    // Read after the base call, so that the result takes in this step; the first event is kept.
    if (limit_ && !stop && twin_.result().Exceeds(*limit_))
      stop = StopEvent{StopKind::Chaos, table.TimeCount, 0, 0, *twin_.result().Exponent()};
  }
  // MakeSteps asks this before each step: a limit passed at count 40 ends the run before step 41.
  bool StopWanted() override { return stop.has_value() || (inner_ && inner_->StopWanted()); }

  std::optional<StopEvent> stop;

 private:
  ChaosTwin& twin_;
  // A reference into the caller's StopConditions, which must outlive this watcher.
  const std::optional<Extended>& limit_;
  StepWatcher* inner_;
};

}  // namespace

RunEnd HeadlessRun::Step(std::int64_t steps, const StopConditions& stops, StepWatcher* watcher,
                         std::atomic<std::int64_t>* progress) {
  if (!twin_) return MakeSteps(table_, controls_, threads_, steps, stops, measures_, watcher, progress);
  ChaosStop chaos(*twin_, stops.chaos, watcher);
  RunEnd end = MakeSteps(table_, controls_, threads_, steps, stops, measures_, &chaos, progress);
  // The run ended after the step that took the exponent above the limit: asked to end
  // before the next, or with that step its last. Another stop of the same step comes first.
  if (chaos.stop && (end.kind == RunEndKind::Interrupted || end.kind == RunEndKind::Completed)) {
    // Neither kind carries a stop of its own, so no event of MeasureStep is lost here.
    end.kind = RunEndKind::Stopped;
    end.stop = chaos.stop;
  }
  return end;
}

RunResult RunFamilyMember(const Scenario& scenario, const std::vector<FieldSetting>& values,
                          const RunSettings& given, HeadlessControls& controls, StepWatcher* watcher,
                          std::atomic<std::int64_t>* progress) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  RunResult result;
  result.start_step = scenario.step;
  const RunSettings settings = SettingsForScenario(given, scenario);
  // The order is the structure asked for, then the archive's, which SettingsForScenario has filled
  // in, then the scenario's own.
  result.structure = settings.structure.value_or(scenario.OwnStructure());
  // Built outside the try, so that its table and measures can still be read after a fault. Law,
  // brake and scale come from controls as the caller made them, not from settings.
  HeadlessRun run(controls, settings.threads, settings.cores);
  try {
    run.Load(scenario, values, result.structure, settings.time_step);
    result.time_step = run.table().Different;
    if (settings.chaos) run.StartChaos(RunChaosSettings(settings));
    if (watcher) watcher->Starting(run.table());
    result.end = run.Step(settings.steps, RunStopConditions(settings), watcher, progress);
  } catch (const QuondelError& e) {
    // MakeSteps turns faults of the steps into a RunEnd itself; what arrives here was thrown
    // around them, mainly by the load.
    result.end.kind = RunEndKind::Faulted;
    result.end.fault = e.what();
    result.end.fault_step = 0;
    result.time_step = run.table().Different;
  }
  result.measures = run.measures();
  if (run.chaos()) result.chaos = *run.chaos();
  result.table = run.table();
  // The table's count, not the steps of this call: a snapshot of step 500 run for 100 steps gives
  // 600.
  result.steps_done = result.table.TimeCount;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return result;
}

}  // namespace quondel
