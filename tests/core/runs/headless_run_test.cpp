// HeadlessRun: the run that a family's run and Python's Run both hold.
#include "runs/headless_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "common/errors.h"
#include "runs/setting_table.h"
#include "state/taon_record.h"

namespace quondel {
namespace {

Scenario Preset(Structure s) {
  Scenario scenario;
  scenario.kind = ScenarioKind::Preset;
  scenario.preset = s;
  scenario.label = scenario.name = "preset";
  return scenario;
}

bool SameBits(const TaonTable& a, const TaonTable& b) {
  return PackStateRecord(a) == PackStateRecord(b) && a.TimeCount == b.TimeCount;
}

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, kExtendedBytes) == 0; }

// Steps made in several calls are those of one call, measures and all, and a family's
// whole run of the same settings ends in the same state with the same measures.
TEST(HeadlessRun, GoesOnFromWhereTheLastCallEndedAsAWholeRunDoes) {
  RunSettings settings;
  settings.steps = 300;
  settings.threads = 1;
  ReadSetting(settings, Setting::Brake, "3");
  ReadSetting(settings, Setting::TimeStep, "0.0007");
  const std::vector<FieldSetting> values = {ParseSetting("A3=0.9")};
  const Scenario scenario = Preset(Structure::System7);

  HeadlessControls controls(scenario.OwnStructure(), settings.law, settings.brake, settings.scale);
  HeadlessRun run(controls, settings.threads);
  run.Load(scenario, values, Structure::System7, settings.time_step);
  EXPECT_EQ(run.structure(), Structure::System7);
  EXPECT_EQ(run.table().Different, 0.0007L);
  for (const std::int64_t steps : {1, 99, 0, 200}) EXPECT_EQ(run.Step(steps, {}).kind, RunEndKind::Completed);

  HeadlessControls whole_controls(scenario.OwnStructure(), settings.law, settings.brake, settings.scale);
  const RunResult whole = RunFamilyMember(scenario, values, settings, whole_controls);
  EXPECT_EQ(whole.end.kind, RunEndKind::Completed);
  EXPECT_EQ(whole.steps_done, 300);
  EXPECT_TRUE(SameBits(run.table(), whole.table));
  EXPECT_EQ(run.measures().steps, whole.measures.steps);
  EXPECT_TRUE(SameBits(run.measures().farthest.distance, whole.measures.farthest.distance));
  EXPECT_TRUE(SameBits(run.measures().closest.distance, whole.measures.closest.distance));
  EXPECT_EQ(std::memcmp(run.controls().field().data(), whole_controls.field().data(),
                        sizeof(*whole_controls.field().data()) * whole_controls.field().width() *
                            whole_controls.field().height()),
            0);
}

// A scenario whose drawing faults while it loads is a run faulted at step 0, its table
// as far as it was loaded.
TEST(HeadlessRun, AFaultWhileLoadingIsAFaultAtStepZero) {
  RunSettings settings;
  settings.steps = 10;
  settings.threads = 1;
  const Scenario scenario = Preset(Structure::System1);
  HeadlessControls controls(scenario.OwnStructure(), settings.law, settings.brake, settings.scale);
  FieldSetting nowhere = ParseSetting("X1=0");
  nowhere.value = std::numeric_limits<Extended>::infinity();
  const RunResult result = RunFamilyMember(scenario, {nowhere}, settings, controls);
  EXPECT_EQ(result.end.kind, RunEndKind::Faulted);
  EXPECT_EQ(result.end.fault_step, 0);
  EXPECT_FALSE(result.end.fault.empty());
  EXPECT_EQ(result.steps_done, 0);
  EXPECT_EQ(result.measures.steps, 0);
  EXPECT_EQ(result.structure, Structure::System1);
}

// The chaos indicator's stop ends a run after the step whose renormalisation takes the
// exponent above the limit, whether that step comes in the middle of a call or is its
// last, and the front end's own watcher still stops a run as Interrupted.
TEST(HeadlessRun, TheChaosStopEndsARunAtTheSameStepInCallsOfAnyLength) {
  RunSettings settings;
  settings.steps = 20000;
  settings.threads = 1;
  ReadSetting(settings, Setting::Chaos, "default");
  ReadSetting(settings, Setting::StopChaos, "0.35");
  const Scenario scenario = Preset(Structure::System3);
  HeadlessControls whole_controls(scenario.OwnStructure(), settings.law, settings.brake, settings.scale);
  const RunResult whole = RunFamilyMember(scenario, {}, settings, whole_controls);
  ASSERT_EQ(whole.end.kind, RunEndKind::Stopped);
  ASSERT_EQ(whole.end.stop->kind, StopKind::Chaos);
  ASSERT_TRUE(whole.chaos.has_value());
  const std::int64_t step = whole.end.stop->step;
  EXPECT_EQ(whole.steps_done, step);
  EXPECT_TRUE(SameBits(whole.end.stop->distance, *whole.chaos->Exponent()));

  // Calls of K steps end on each renormalisation: the stop falls on a call's last step.
  for (const std::int64_t call : {std::int64_t{10}, std::int64_t{777}}) {
    SCOPED_TRACE(call);
    HeadlessControls controls(scenario.OwnStructure(), settings.law, settings.brake, settings.scale);
    HeadlessRun run(controls, settings.threads);
    run.Load(scenario, {}, Structure::System3, std::nullopt);
    run.StartChaos(RunChaosSettings(settings));
    RunEnd end;
    while ((end = run.Step(call, RunStopConditions(settings))).kind == RunEndKind::Completed) {
    }
    EXPECT_EQ(end.kind, RunEndKind::Stopped);
    ASSERT_TRUE(end.stop.has_value());
    EXPECT_EQ(end.stop->kind, StopKind::Chaos);
    EXPECT_EQ(end.stop->step, step);
    EXPECT_TRUE(SameBits(run.table(), whole.table));
    EXPECT_TRUE(SameBits(run.chaos()->log_sum, whole.chaos->log_sum));
  }

  // Asked to stop before the exponent is above the limit, the run is interrupted.
  class StopAt : public StepWatcher {
   public:
    bool StopWanted() override { return ++asked_ > 5000; }

   private:
    std::int64_t asked_ = 0;
  } stop_at;
  HeadlessControls controls(scenario.OwnStructure(), settings.law, settings.brake, settings.scale);
  HeadlessRun run(controls, settings.threads);
  run.Load(scenario, {}, Structure::System3, std::nullopt);
  run.StartChaos(RunChaosSettings(settings));
  EXPECT_EQ(run.Step(20000, RunStopConditions(settings), &stop_at).kind, RunEndKind::Interrupted);
  EXPECT_EQ(run.table().TimeCount, 5000);
  EXPECT_EQ(run.chaos()->renormalisations, 500);
}

}  // namespace
}  // namespace quondel
