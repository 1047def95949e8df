// The shared run loop: measures checked against values computed here from a trace of
// every step, each stop condition on a case built to reach it with its step, and a
// measured run that is the plain run bit for bit.
#include "runs/run_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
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
      {"pair", {{*FieldNamed("SpeedX1"), "SpeedX1", -200}}, StopKind::Pair, 1, 2},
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
        case StopKind::Pair: return Distance(p.x[2] - p.x[1], p.y[2] - p.y[1]);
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
    if (c.kind == StopKind::Pair)
      stops.pairs = {{1, 2, limit, false}};
    else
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

// A threshold given as a factor is measured against the state the run starts from
// (step 0): at the factor whose threshold is the largest distance the run reaches, it
// holds to its end; at the next factor below, it stops at the first step beyond that
// threshold, and says so against the start.
TEST(MakeSteps, AFactorOfTheStartStopsTheRunJustBeyondItsEdgeAndNotAtIt) {
  constexpr std::int64_t kSteps = 3000;
  const struct {
    const char* what;
    StopKind kind;
    int taon, other;  // Pair: the pair
  } cases[] = {
      {"apart", StopKind::Apart, 0, 0},
      {"pair 1,4", StopKind::Pair, 1, 4},
      {"pair 6,3", StopKind::Pair, 6, 3},
  };
  for (const auto& c : cases) {
    Loaded free;
    Load(free, Structure::System7, {});
    const TaonTable start = free.table;
    StepThreads threads(1);
    RunMeasures unused;
    Tracer trace;
    MakeSteps(free.table, free.controls, threads, kSteps, {}, unused, &trace);
    const int n = MovingTaonCount(Structure::System7);
    const auto metric = [&](const ExtendedPerTaon& x, const ExtendedPerTaon& y) {
      if (c.kind == StopKind::Pair) return Distance(x[c.other] - x[c.taon], y[c.other] - y[c.taon]);
      Extended cx = 0, cy = 0;
      for (int i = 1; i <= n; ++i) cx += x[i], cy += y[i];
      cx /= n, cy /= n;
      Extended most = 0;
      for (int i = 1; i <= n; ++i) most = std::max(most, Distance(x[i] - cx, y[i] - cy));
      return most;
    };
    const Extended at_start = metric(start.CurX, start.CurY);
    Extended most = 0;
    for (const Positions& p : trace.steps) most = std::max(most, metric(p.x, p.y));
    ASSERT_GT(most, at_start) << c.what;
    // The smallest factor whose threshold reaches the largest distance.
    Extended edge = most / at_start;
    while (edge * at_start < most) edge = std::nextafter(edge, Extended{2} * edge);
    while (std::nextafter(edge, Extended{0}) * at_start >= most) edge = std::nextafter(edge, Extended{0});
    const Extended below = std::nextafter(edge, Extended{0});
    std::int64_t first_beyond = 0;
    for (std::size_t k = 0; k < trace.steps.size() && first_beyond == 0; ++k)
      if (metric(trace.steps[k].x, trace.steps[k].y) > below * at_start)
        first_beyond = static_cast<std::int64_t>(k) + 1;

    for (const Extended factor : {edge, below}) {
      StopConditions stops;
      if (c.kind == StopKind::Pair)
        stops.pairs = {{c.taon, c.other, factor, true}};
      else
        stops.apart_factor = factor;
      Loaded run;
      Load(run, Structure::System7, {});
      RunMeasures m;
      StepThreads run_threads(1);
      const RunEnd end = MakeSteps(run.table, run.controls, run_threads, kSteps, stops, m);
      if (factor == edge) {
        EXPECT_EQ(end.kind, RunEndKind::Completed) << c.what;
        continue;
      }
      ASSERT_EQ(end.kind, RunEndKind::Stopped) << c.what;
      EXPECT_EQ(end.stop->kind, c.kind) << c.what;
      EXPECT_EQ(end.stop->step, first_beyond) << c.what;
      EXPECT_EQ(end.stop->start, at_start) << c.what;
      if (c.kind == StopKind::Pair) {
        EXPECT_EQ(end.stop->taon, c.taon) << c.what;
        EXPECT_EQ(end.stop->other, c.other) << c.what;
      }
      const std::string text = StopText(*end.stop, stops);
      EXPECT_NE(text.find("stopped at step " + std::to_string(first_beyond) + ": "), std::string::npos)
          << text;
      EXPECT_NE(text.find("more than " + ShortestText(below) + "x"), std::string::npos) << text;
      EXPECT_NE(text.find(ShortestText(at_start)), std::string::npos) << text;
    }
  }
}

// The start is the state of the first call: a later call goes on measuring against it.
TEST(MakeSteps, TheStartOfARunIsTheStateBeforeItsFirstStepAcrossCalls) {
  Loaded run;
  Load(run, Structure::System7, {});
  const Extended start =
      Distance(run.table.CurX[4] - run.table.CurX[1], run.table.CurY[4] - run.table.CurY[1]);
  StepThreads threads(1);
  RunMeasures m;
  MakeSteps(run.table, run.controls, threads, 500, {}, m);
  StopConditions stops;
  stops.pairs = {{1, 4, 1, true}};
  // Any step at which 1 and 4 are farther apart than at the start ends it; against the
  // state after step 500 it would be another step.
  const RunEnd end = MakeSteps(run.table, run.controls, threads, 3000, stops, m);
  ASSERT_EQ(end.kind, RunEndKind::Stopped);
  EXPECT_EQ(end.stop->start, start);
  EXPECT_GT(end.stop->distance, start);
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
