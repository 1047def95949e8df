// The twin of a run that measures its chaos: the run it follows keeps every bit, the
// renormalisation puts the twin back at d0 along its own direction, a regular and a
// chaotic structure are told apart, a twin that ends leaves the run going, and the same
// run gives the same bits whatever the threads.
#include "runs/chaos_twin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "common/errors.h"
#include "motion/time_step.h"
#include "runs/headless_run.h"
#include "runs/scenario_source.h"
#include "state/taon_record.h"

namespace quondel {
namespace {

Scenario Preset(Structure s) {
  Scenario scenario;
  scenario.kind = ScenarioKind::Preset;
  scenario.preset = s;
  return scenario;
}

struct Loaded {
  explicit Loaded(Structure s) { LoadScenarioWithValues(Preset(s), {}, table, controls); }
  TaonTable table;
  HeadlessControls controls{Structure::TableOfData, LawForm::PES, Brake::Brake1, Scale::Sc3};
};

bool SameBits(Extended a, Extended b) { return std::memcmp(&a, &b, kExtendedBytes) == 0; }

bool SameBits(const ExtendedPerTaon& a, const ExtendedPerTaon& b) {
  for (int i = 1; i <= kTaonCount; ++i)
    if (!SameBits(a[i], b[i])) return false;
  return true;
}

// Every value of the table that a step reads or writes.
void ExpectSameTable(const TaonTable& a, const TaonTable& b) {
  const struct {
    const char* name;
    const ExtendedPerTaon TaonTable::*values;
  } kValues[] = {
      {"ParamA", &TaonTable::ParamA}, {"ParamB", &TaonTable::ParamB}, {"ParamC", &TaonTable::ParamC},
      {"ParamD", &TaonTable::ParamD}, {"PosX", &TaonTable::PosX},     {"PosY", &TaonTable::PosY},
      {"CurX", &TaonTable::CurX},     {"CurY", &TaonTable::CurY},     {"NextX", &TaonTable::NextX},
      {"NextY", &TaonTable::NextY},   {"CurVX", &TaonTable::CurVX},   {"CurVY", &TaonTable::CurVY},
      {"NextVX", &TaonTable::NextVX}, {"NextVY", &TaonTable::NextVY},
  };
  for (const auto& v : kValues) EXPECT_TRUE(SameBits(a.*v.values, b.*v.values)) << v.name;
  EXPECT_TRUE(a.PixelX == b.PixelX && a.PixelY == b.PixelY);
  EXPECT_TRUE(SameBits(a.Different, b.Different));
  EXPECT_EQ(a.TimeCount, b.TimeCount);
  EXPECT_EQ(a.Stopped, b.Stopped);
  EXPECT_EQ(a.TaonRecord, b.TaonRecord);
  EXPECT_EQ(PackStateRecord(a), PackStateRecord(b));  // the record Save writes
}

void ExpectSameField(const FieldImage& a, const FieldImage& b) {
  ASSERT_EQ(a.width(), b.width());
  ASSERT_EQ(a.height(), b.height());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), sizeof(std::uint32_t) * a.width() * a.height()), 0);
}

// Every step's state as a trace sees it; asks the run to stop after stop_after steps.
class Tracer : public StepWatcher {
 public:
  explicit Tracer(std::int64_t stop_after) : stop_after_(stop_after) {}
  std::vector<TaonRecordBytes> records;
  bool started = false;
  void Starting(const TaonTable&) override { started = true; }
  void Stepped(const TaonTable& t) override { records.push_back(PackStateRecord(t)); }
  bool StopWanted() override { return static_cast<std::int64_t>(records.size()) >= stop_after_; }

 private:
  std::int64_t stop_after_;
};

ChaosSettings WithD0(Extended d0) {
  ChaosSettings s;
  s.d0 = d0;
  return s;
}

// A run with the twin beside it against the same run alone: every step's record, the
// final table, the field, the measures. Twins that keep going and twins that end, on
// one thread and on several.
TEST(ChaosTwin, TheRunKeepsEveryBit) {
  const struct {
    const char* what;
    Structure structure;
    ChaosSettings settings;
    int run_threads;
    ChaosEndKind end;
  } cases[] = {
      {"System7 by default", Structure::System7, {}, 1, ChaosEndKind::Running},
      {"System7 on threads",
       Structure::System7,
       {0, 3, kChaosMinRenormalisations, StepThreads::kAutomatic, 0},
       4,
       ChaosEndKind::Running},
      {"System3, every step",
       Structure::System3,
       {0, 1, kChaosMinRenormalisations, 1, 0},
       1,
       ChaosEndKind::Running},
      {"a twin that faults", Structure::System1, WithD0(1e1000L), 1, ChaosEndKind::Faulted},
      {"a twin that reaches the run", Structure::System1, WithD0(1e-4000L), 2, ChaosEndKind::Coincided},
  };
  constexpr std::int64_t kSteps = 600;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded with(c.structure), alone(c.structure);
    StepThreads threads(c.run_threads), alone_threads(c.run_threads);
    ChaosTwin twin(with.table, with.controls, c.settings);
    Tracer with_trace(kSteps - 1), alone_trace(kSteps - 1);
    ChaosWatcher watcher(twin, &with_trace);
    RunMeasures with_measures, alone_measures;
    const RunEnd with_end =
        MakeSteps(with.table, with.controls, threads, kSteps, {}, with_measures, &watcher);
    const RunEnd alone_end =
        MakeSteps(alone.table, alone.controls, alone_threads, kSteps, {}, alone_measures, &alone_trace);

    // The front end's own watcher sees each step and stops the run as it asks.
    EXPECT_EQ(with_end.kind, RunEndKind::Interrupted);
    EXPECT_EQ(alone_end.kind, RunEndKind::Interrupted);
    EXPECT_EQ(with_trace.records, alone_trace.records);
    EXPECT_EQ(with_trace.records.size(), static_cast<std::size_t>(kSteps - 1));
    ExpectSameTable(with.table, alone.table);
    ExpectSameField(with.controls.field(), alone.controls.field());
    EXPECT_TRUE(SameBits(with_measures.spread.distance, alone_measures.spread.distance));
    EXPECT_TRUE(SameBits(with_measures.closest.distance, alone_measures.closest.distance));
    EXPECT_EQ(twin.result().end, c.end);
  }
}

// The plain formula of the distance, x, y, vx times |dt|, vy times |dt| for each moving taon.
Extended PhaseDistance(const TaonTable& a, const TaonTable& b, int moving) {
  const Extended w = std::fabs(a.Different);
  Extended sum = 0;
  for (int i = 1; i <= moving; ++i) {
    const Extended d[] = {a.CurX[i] - b.CurX[i], a.CurY[i] - b.CurY[i], (a.CurVX[i] - b.CurVX[i]) * w,
                          (a.CurVY[i] - b.CurVY[i]) * w};
    for (const Extended v : d) sum += v * v;
  }
  return std::sqrt(sum);
}

// The rounding of a distance of d0 between taons at positions below 2^6 (and speeds
// weighed below it): each of the 4n differences is off by a unit in the last place.
Extended RoundingBound(int moving) { return 4 * moving * std::ldexp(1.0L, 6 - 63); }

// The twin starts d0 away, d0 as the default has it; K steps later it is d away, as a
// copy of it stepped alone shows, and the renormalisation adds ln(d / d0) and puts it back
// at d0 (to the rounding of the positions) along the direction it had reached.
TEST(ChaosTwin, RenormalisationReturnsToD0AlongTheDirectionReached) {
  for (const Structure structure : {Structure::System1, Structure::System3, Structure::System7}) {
    SCOPED_TRACE(static_cast<int>(structure));
    Loaded run(structure);
    const int n = MovingTaonCount(structure);
    Extended cx = 0, cy = 0, size = 0;
    for (int i = 1; i <= n; ++i) cx += run.table.CurX[i], cy += run.table.CurY[i];
    cx /= n, cy /= n;
    for (int i = 1; i <= n; ++i)
      size = std::max(size, std::hypot(run.table.CurX[i] - cx, run.table.CurY[i] - cy));
    ChaosTwin twin(run.table, run.controls, {});
    const Extended d0 = twin.result().d0;
    EXPECT_NEAR(static_cast<double>(d0 / (kChaosRelativeD0 * size)), 1.0, 1e-15);
    const double bound = static_cast<double>(RoundingBound(n) / d0);
    EXPECT_NEAR(static_cast<double>(PhaseDistance(twin.twin(), run.table, n) / d0), 1.0, bound);

    StepThreads threads(1), copy_threads(1);
    Extended log_sum = 0;
    for (int renormalisation = 1; renormalisation <= 4; ++renormalisation) {
      TaonTable copy = twin.twin();
      HeadlessControls copy_controls = run.controls;
      for (std::int64_t k = 0; k < kChaosInterval; ++k) {
        MakeStep(run.table, run.controls, threads);
        twin.Stepped(run.table);
        MakeStep(copy, copy_controls, copy_threads);
      }
      const Extended d = PhaseDistance(copy, run.table, n);
      ASSERT_EQ(twin.result().renormalisations, renormalisation);
      EXPECT_GT(std::fabs(d / d0 - 1), 100 * bound);  // it has moved
      log_sum += std::log(d / d0);
      EXPECT_TRUE(SameBits(twin.result().log_sum, log_sum));
      EXPECT_TRUE(SameBits(twin.DistanceFrom(run.table), PhaseDistance(twin.twin(), run.table, n)));
      EXPECT_NEAR(static_cast<double>(twin.DistanceFrom(run.table) / d0), 1.0, bound);
      // Each component of the difference shrunk by d0 / d: the direction reached is kept.
      const Extended f = d0 / d, w = run.table.Different;
      for (int i = 1; i <= n; ++i) {
        const struct {
          Extended twin, copy, run, weight;
        } parts[] = {
            {twin.twin().CurX[i], copy.CurX[i], run.table.CurX[i], 1},
            {twin.twin().CurY[i], copy.CurY[i], run.table.CurY[i], 1},
            {twin.twin().CurVX[i], copy.CurVX[i], run.table.CurVX[i], w},
            {twin.twin().CurVY[i], copy.CurVY[i], run.table.CurVY[i], w},
        };
        for (const auto& p : parts)
          EXPECT_NEAR(static_cast<double>((p.twin - p.run) * p.weight / d0),
                      static_cast<double>((p.copy - p.run) * f * p.weight / d0), bound);
        EXPECT_TRUE(SameBits(twin.twin().NextX[i], twin.twin().CurX[i]) &&
                    SameBits(twin.twin().PosX[i], twin.twin().CurX[i]) &&
                    SameBits(twin.twin().NextVY[i], twin.twin().CurVY[i]));
      }
    }
    const std::optional<Extended> exponent = twin.result().Exponent();
    ASSERT_TRUE(exponent.has_value());
    EXPECT_TRUE(SameBits(*exponent, log_sum / (4 * kChaosInterval * run.table.Different)));
  }
}

// The exponent over t time units, and the same times t / ln t, which a regular orbit's
// exponent keeps about constant while a chaotic one's grows like t / ln t.
struct Measured {
  Extended exponent, against_log;
};

std::vector<Measured> ExponentAt(Structure structure, const std::vector<std::int64_t>& steps) {
  Loaded run(structure);
  ChaosTwin twin(run.table, run.controls, {});
  ChaosWatcher watcher(twin);
  StepThreads threads(StepThreads::kAutomatic);
  RunMeasures measures;
  std::vector<Measured> out;
  for (const std::int64_t s : steps) {
    EXPECT_EQ(
        MakeSteps(run.table, run.controls, threads, s - run.table.TimeCount, {}, measures, &watcher).kind,
        RunEndKind::Completed);
    EXPECT_EQ(twin.result().end, ChaosEndKind::Running);
    const Extended t = static_cast<Extended>(s) * run.table.Different;
    const Extended exponent = twin.result().Exponent().value_or(0);
    out.push_back({exponent, exponent * t / std::log(t)});
  }
  return out;
}

// System1 moves two taons and gives the other five an A of 0: each pulls the other along
// the line between them, so their relative motion is that of one body about a centre, a
// regular orbit (energy and angular momentum kept). Nearby orbits part only linearly
// (their periods differ), so ln(d / d0) grows like ln t and the exponent falls like
// ln t / t. System3 moves three taons that pull on one another, a three-body problem with
// no such constants enough to make it regular: nearby orbits part exponentially and the
// exponent levels off, near 0.4 per time unit from 8 time units on.
TEST(ChaosTwin, TellsARegularOrbitFromAChaoticOne) {
  const std::vector<std::int64_t> steps = {16384, 65536};  // 8.2 and 32.8 time units
  const std::vector<Measured> regular = ExponentAt(Structure::System1, steps);
  const std::vector<Measured> chaotic = ExponentAt(Structure::System3, steps);
  // The regular one falls like ln t / t: exponent times t / ln t stays within a factor of 1.5.
  EXPECT_GT(regular[0].exponent, 0);
  EXPECT_LT(regular[1].exponent, 0.5L * regular[0].exponent);
  EXPECT_LT(regular[1].against_log / regular[0].against_log, 1.5L);
  EXPECT_GT(regular[1].against_log / regular[0].against_log, 1 / 1.5L);
  // The chaotic one stays above 0.2, where that product grows about as t / ln t does (2.4 times).
  for (const Measured& m : chaotic) EXPECT_GT(m.exponent, 0.2L);
  EXPECT_GT(chaotic[1].exponent, 0.8L * chaotic[0].exponent);
  EXPECT_GT(chaotic[1].against_log / chaotic[0].against_log, 2);
  EXPECT_GT(chaotic[1].exponent, 2 * regular[1].exponent);
}

// A twin that cannot go on ends at the step of the run it was in, with the reason, while
// the run goes on to its last step as if alone. The run is 200 steps in when the twin
// starts: the twin's steps are the run's.
TEST(ChaosTwin, AnEndedTwinKeepsItsStepAndTheRunGoesOn) {
  const struct {
    const char* what;
    Extended d0;
    ChaosEndKind end;
    std::int64_t step;
    const char* fault;
  } cases[] = {
      // Taons 1e1000 apart: the squares of their distances overflow in the twin's first step.
      {"a fault of the twin's step", 1e1000L, ChaosEndKind::Faulted, 201, "Floating point overflow"},
      // A displacement far below the positions' last digit: the twin is the run, d is 0 at
      // the first measure.
      {"a twin on the run", 1e-4000L, ChaosEndKind::Coincided, 200 + kChaosInterval, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded with(Structure::System1), alone(Structure::System1);
    StepThreads threads(1), alone_threads(1);
    RunMeasures with_measures, alone_measures;
    MakeSteps(with.table, with.controls, threads, 200, {}, with_measures);
    MakeSteps(alone.table, alone.controls, alone_threads, 200, {}, alone_measures);
    ChaosTwin twin(with.table, with.controls, WithD0(c.d0));
    ChaosWatcher watcher(twin);
    EXPECT_EQ(MakeSteps(with.table, with.controls, threads, 500, {}, with_measures, &watcher).kind,
              RunEndKind::Completed);
    MakeSteps(alone.table, alone.controls, alone_threads, 500, {}, alone_measures);
    EXPECT_EQ(twin.result().end, c.end);
    EXPECT_EQ(twin.result().end_step, c.step);
    EXPECT_EQ(twin.result().fault, c.fault);
    EXPECT_EQ(twin.result().renormalisations, 0);
    EXPECT_FALSE(twin.result().Exponent().has_value());
    EXPECT_EQ(twin.twin().TimeCount, c.step - (c.end == ChaosEndKind::Faulted ? 1 : 0));
    EXPECT_EQ(with.table.TimeCount, 700);
    ExpectSameTable(with.table, alone.table);
  }
}

// The same run and twin give the same bits, the twin's table and its sum, whatever the
// threads of the run and of the twin.
TEST(ChaosTwin, GivesTheSameBitsWhateverTheThreads) {
  const struct {
    int run_threads, twin_threads;
  } cases[] = {{1, 1}, {1, 1}, {4, 1}, {1, 4}, {StepThreads::kAutomatic, StepThreads::kAutomatic}, {2, 3}};
  std::optional<TaonRecordBytes> first_twin;
  std::optional<Extended> first_sum;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.run_threads * 100 + c.twin_threads);
    Loaded run(Structure::System7);
    ChaosSettings settings;
    settings.threads = c.twin_threads;
    settings.interval = 7;
    ChaosTwin twin(run.table, run.controls, settings);
    ChaosWatcher watcher(twin);
    StepThreads threads(c.run_threads);
    RunMeasures measures;
    MakeSteps(run.table, run.controls, threads, 3000, {}, measures, &watcher);
    ASSERT_EQ(twin.result().renormalisations, 3000 / 7);
    if (!first_twin) {
      first_twin = PackStateRecord(twin.twin());
      first_sum = twin.result().log_sum;
      continue;
    }
    EXPECT_EQ(PackStateRecord(twin.twin()), *first_twin);
    EXPECT_TRUE(SameBits(twin.result().log_sum, *first_sum));
  }
}

TEST(ChaosTwin, RefusesADistanceOrIntervalThatCannotBe) {
  const struct {
    Extended d0;
    std::int64_t interval, minimum;
  } cases[] = {
      {-1e-9L, 10, 0},
      {std::numeric_limits<Extended>::infinity(), 10, 0},
      {std::numeric_limits<Extended>::quiet_NaN(), 10, 0},
      {1e-9L, 0, 0},
      {1e-9L, -5, 0},
      {1e-9L, 10, -1},
  };
  for (const auto& c : cases) {
    Loaded run(Structure::System1);
    ChaosSettings settings;
    settings.d0 = c.d0;
    settings.interval = c.interval;
    settings.min_renormalisations = c.minimum;
    EXPECT_THROW(ChaosTwin(run.table, run.controls, settings), std::invalid_argument)
        << static_cast<double>(c.d0) << " " << c.interval << " " << c.minimum;
  }
}

// A stop on the exponent waits for the minimum of renormalisations, then needs the exponent
// strictly above the limit.
TEST(ChaosResult, ExceedsOnlyAfterTheMinimumAndAboveTheLimit) {
  const struct {
    std::int64_t renormalisations;
    Extended log_sum, limit;
    bool exceeds;
  } cases[] = {
      {kChaosMinRenormalisations - 1, 1e6L, 0.5L, false},
      {kChaosMinRenormalisations, 1e6L, 0.5L, true},
      {kChaosMinRenormalisations, 0, 0, false},
      {kChaosMinRenormalisations, -1, -1e-9L, false},
      {2 * kChaosMinRenormalisations, 2 * kChaosMinRenormalisations * kChaosInterval * 0.0005L, 1, false},
      {2 * kChaosMinRenormalisations, 2 * kChaosMinRenormalisations * kChaosInterval * 0.0005L, 0.999L, true},
  };
  for (const auto& c : cases) {
    ChaosResult r;
    r.weight = 0.0005L;
    r.renormalisations = c.renormalisations;
    r.log_sum = c.log_sum;
    EXPECT_EQ(r.Exceeds(c.limit), c.exceeds) << c.renormalisations << " " << static_cast<double>(c.limit);
  }
  ChaosResult still;  // a time step of 0: no time has passed, no exponent
  still.renormalisations = kChaosMinRenormalisations;
  still.log_sum = 1;
  EXPECT_FALSE(still.Exponent().has_value());
  EXPECT_FALSE(still.Exceeds(0));
}

}  // namespace
}  // namespace quondel
