// The shared run loop: measures checked against values computed here from a trace of
// every step, each stop condition on a case built to reach it with its step, and a
// measured run that is the plain run bit for bit.
#include "runs/run_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "common/number_text.h"
#include "motion/time_step.h"
#include "runs/headless_run.h"
#include "runs/scenario_source.h"
#include "state/taon_record.h"
#include "view/field_drawing.h"

namespace quondel {
namespace {

struct Positions {
  ExtendedPerTaon x, y;
};

// Every step's positions, as a trace holds them.
class Tracer : public StepWatcher {
 public:
  std::vector<Positions> steps;  // steps[k]: after step k + 1
  void Stepped(const TaonTable& t) override { steps.push_back({t.CurX, t.CurY}); }
};

Scenario Preset(Structure s) {
  Scenario scenario;
  scenario.kind = ScenarioKind::Preset;
  scenario.preset = s;
  return scenario;
}

struct Loaded {
  TaonTable table;
  HeadlessControls controls{Structure::TableOfData, LawForm::PES, Brake::Brake1, Scale::Sc3};
};

void Load(Loaded& run, Structure structure, const std::vector<FieldSetting>& values) {
  LoadScenarioWithValues(Preset(structure), values, run.table, run.controls);
}

Extended Distance(Extended dx, Extended dy) { return std::sqrt(dx * dx + dy * dy); }

bool SameBits(const TaonTable& a, const TaonTable& b) {
  return PackStateRecord(a) == PackStateRecord(b) && a.TimeCount == b.TimeCount;
}

TEST(MakeSteps, MeasuresAreThoseOfTheTraceAndTheRunIsThePlainRun) {
  for (const Structure s : {Structure::System7, Structure::System3, Structure::System1}) {
    Loaded measured, plain;
    Load(measured, s, {});
    Load(plain, s, {});
    StepThreads threads(1), plain_threads(1);
    RunMeasures m;
    Tracer trace;
    const RunEnd end = MakeSteps(measured.table, measured.controls, threads, 700, {}, m, &trace);
    for (int k = 0; k < 700; ++k) MakeStep(plain.table, plain.controls, plain_threads);
    EXPECT_EQ(end.kind, RunEndKind::Completed);
    EXPECT_TRUE(SameBits(measured.table, plain.table));

    // The measures computed plainly from each step's positions.
    const int n = MovingTaonCount(s);
    TaonExtreme far, spread;
    PairExtreme near;
    for (std::size_t k = 0; k < trace.steps.size(); ++k) {
      const Positions& p = trace.steps[k];
      const std::int64_t step = static_cast<std::int64_t>(k) + 1;
      Extended cx = 0, cy = 0;
      for (int i = 1; i <= n; ++i) cx += p.x[i], cy += p.y[i];
      cx /= n, cy /= n;
      for (int i = 1; i <= n; ++i) {
        if (far.taon == 0 || Distance(p.x[i], p.y[i]) > far.distance)
          far = {Distance(p.x[i], p.y[i]), i, step};
        const Extended d = Distance(p.x[i] - cx, p.y[i] - cy);
        if (spread.taon == 0 || d > spread.distance) spread = {d, i, step};
        for (int j = i + 1; j <= n; ++j) {
          const Extended dij = Distance(p.x[j] - p.x[i], p.y[j] - p.y[i]);
          if (near.taon == 0 || dij < near.distance) near = {dij, i, j, step};
        }
      }
    }
    EXPECT_EQ(m.steps, 700);
    const auto same = [](Extended a, Extended b) { return std::memcmp(&a, &b, kExtendedBytes) == 0; };
    EXPECT_TRUE(same(m.farthest.distance, far.distance));
    EXPECT_EQ(m.farthest.taon, far.taon);
    EXPECT_EQ(m.farthest.step, far.step);
    EXPECT_TRUE(same(m.spread.distance, spread.distance));
    EXPECT_EQ(m.spread.taon, spread.taon);
    EXPECT_EQ(m.spread.step, spread.step);
    EXPECT_TRUE(same(m.closest.distance, near.distance));
    EXPECT_EQ(m.closest.taon, near.taon);
    EXPECT_EQ(m.closest.other, near.other);
    EXPECT_EQ(m.closest.step, near.step);
  }
}

// System1's two taons, with taon 1 sent off to the left fast: it leaves the field, the
// pair comes apart, and, sent to the right instead, it comes closer to taon 2 first.
TEST(MakeSteps, EachStopConditionEndsTheRunAfterTheFirstStepThatMeetsIt) {
  const struct {
    const char* what;
    std::vector<FieldSetting> values;
    StopKind kind;
    int taon, other;
  } cases[] = {
      {"outside", {{*FieldNamed("SpeedX1"), "SpeedX1", -200}}, StopKind::Outside, 1, 0},
      {"closer", {{*FieldNamed("SpeedX1"), "SpeedX1", 150}}, StopKind::Closer, 1, 2},
      {"apart", {{*FieldNamed("SpeedX1"), "SpeedX1", -200}}, StopKind::Apart, 1, 0},
  };
  for (const auto& c : cases) {
    // The trace of the run without a stop tells when the distance is first crossed.
    Loaded free;
    Load(free, Structure::System1, c.values);
    StepThreads threads(1);
    RunMeasures unused;
    Tracer trace;
    MakeSteps(free.table, free.controls, threads, 400, {}, unused, &trace);
    const auto metric = [&](const Positions& p) {
      switch (c.kind) {
        case StopKind::Outside: return Distance(p.x[1], p.y[1]);
        case StopKind::Closer: return Distance(p.x[2] - p.x[1], p.y[2] - p.y[1]);
        case StopKind::Apart: return Distance(p.x[1] - (p.x[1] + p.x[2]) / 2, p.y[1] - (p.y[1] + p.y[2]) / 2);
        case StopKind::Chaos: break;  // the twin's, in the tests of a headless run
      }
      return Extended{0};
    };
    const Extended limit = metric(trace.steps[149]);
    std::int64_t expected = 0;
    for (std::size_t k = 0; k < trace.steps.size() && expected == 0; ++k) {
      const Extended d = metric(trace.steps[k]);
      if (c.kind == StopKind::Closer ? d < limit * (1 - 1e-9L) : d > limit)
        expected = static_cast<std::int64_t>(k) + 1;
    }
    ASSERT_GT(expected, 1) << c.what;

    StopConditions stops;
    (c.kind == StopKind::Outside  ? stops.outside
     : c.kind == StopKind::Closer ? stops.closer
                                  : stops.apart) = c.kind == StopKind::Closer ? limit * (1 - 1e-9L) : limit;
    Loaded stopped;
    Load(stopped, Structure::System1, c.values);
    RunMeasures m;
    const RunEnd end = MakeSteps(stopped.table, stopped.controls, threads, 400, stops, m);
    ASSERT_EQ(end.kind, RunEndKind::Stopped) << c.what;
    EXPECT_EQ(end.stop->kind, c.kind) << c.what;
    EXPECT_EQ(end.stop->step, expected) << c.what;
    EXPECT_EQ(stopped.table.TimeCount, expected) << c.what;
    EXPECT_EQ(end.stop->taon, c.taon) << c.what;
    EXPECT_EQ(end.stop->other, c.other) << c.what;
    EXPECT_EQ(end.stop->distance, metric(trace.steps[static_cast<std::size_t>(expected) - 1])) << c.what;
  }
}

TEST(MakeSteps, AFaultEndsTheRunWithItsStepAndTheStateBeforeIt) {
  Loaded run;
  Load(run, Structure::System1, {{*FieldNamed("Different"), "Different", 1e200L}});
  StepThreads threads(1);
  RunMeasures m;
  const RunEnd end = MakeSteps(run.table, run.controls, threads, 10, {}, m);
  EXPECT_EQ(end.kind, RunEndKind::Faulted);
  EXPECT_EQ(end.fault, "Floating point overflow");
  EXPECT_EQ(end.fault_step, run.table.TimeCount + 1);
  EXPECT_EQ(m.steps, run.table.TimeCount);
}

// "field" is the edge of the picture: 260 pixels from the centre, where the drawing puts
// a taon at that distance, which the caption under the scale button rounds.
TEST(FieldHalfWidth, IsTheEdgeOfThePictureThatTheScalesCaptionRounds) {
  const struct {
    Scale scale;
    int caption;
    const char* edge;
  } cases[] = {
      {Scale::Sc1, 5, "5"},
      {Scale::Sc2, 10, "10"},
      {Scale::Sc3, 30, "29.99988461582840066"},
      {Scale::Sc4, 90, "89.99965384748520198"},
      {Scale::Sc5, 260, "260"},
      {Scale::Sc6, 520, "520"},
      {Scale::Sc7, 1300, "1300"},
  };
  for (const auto& c : cases) {
    const Extended edge = FieldHalfWidth(c.scale);
    EXPECT_EQ(ShortestText(edge), c.edge);
    EXPECT_EQ(std::lround(static_cast<double>(edge)), c.caption);
    EXPECT_EQ(PixelOffset(edge, ScaleFactor(c.scale)), kFieldCentreX) << c.edge;
  }
}

TEST(LoadScenarioWithValues, GivesTheScenarioTheValuesAsItsFileWouldHoldThem) {
  Loaded with;
  Load(with, Structure::System7, {{*FieldNamed("A3"), "A3", 0}, {*FieldNamed("Y2"), "Y2", 0.125L}});
  Loaded plain;
  Load(plain, Structure::System7, {});
  TaonRecordBytes record = PackStateRecord(plain.table);
  SetRecordField(record, *FieldNamed("A3"), 0);
  SetRecordField(record, *FieldNamed("Y2"), 0.125L);
  EXPECT_EQ(PackStateRecord(with.table), record);
  EXPECT_EQ(with.table.ParamA[3], 0);
  EXPECT_EQ(with.table.CurY[2], 0.125L);
  EXPECT_EQ(with.controls.CheckedStructure(), Structure::System7);
}

}  // namespace
}  // namespace quondel
