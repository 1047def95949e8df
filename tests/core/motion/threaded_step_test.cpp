// MakeStep on the threads of a run against MakeStep on one thread, step by step: the
// same bits of every value, the same error at the same step and the same state after
// it, whatever the number of threads, and whatever changes between two steps.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "common/errors.h"
#include "motion/step_fixture.h"
#include "motion/step_threads.h"
#include "motion/time_step.h"

namespace quondel {
namespace {

constexpr int kThreadCounts[] = {2, 3, 8, StepThreads::kAutomatic};

std::string StepError(const std::function<void()>& step) {
  try {
    step();
  } catch (const QuondelError& e) {
    return e.what();
  }
  return "";
}

// What happens between two steps, as the window's messages would: the same for both runs.
using Between = std::function<void(int step, TaonTable&, FakeControls&)>;

class ThreadedStepTest : public StepTest {
 protected:
  // Runs `steps` steps from the loaded table on one thread and on each count of threads,
  // until the first error. Returns the step at which the single-threaded run failed (0: none).
  int ExpectSameRuns(const std::string& name, int steps, const Between& between = nullptr) {
    int failed_at = 0;
    for (const int count : kThreadCounts) {
      SCOPED_TRACE(name + ", threads " + std::to_string(count));
      TaonTable one = t, many = t;
      FakeControls one_controls = controls, many_controls = controls;
      StepThreads threads(count, 0, tricks);
      for (int n = 1; n <= steps; ++n) {
        if (between) {
          between(n, one, one_controls);
          between(n, many, many_controls);
        }
        const std::string error = StepError([&] { MakeStep(one, one_controls); });
        const std::string threaded_error = StepError([&] { MakeStep(many, many_controls, threads); });
        EXPECT_EQ(threaded_error, error) << "step " << n;
        ExpectSameTaons(many, one, "step " + std::to_string(n) + ": ");
        EXPECT_EQ(many.TimeCount, one.TimeCount);
        EXPECT_EQ(many_controls.time_caption, one_controls.time_caption);
        EXPECT_EQ(many_controls.pixels.size(), one_controls.pixels.size());
        if (HasFailure()) return -1;
        if (!error.empty()) {
          failed_at = n;
          break;
        }
      }
    }
    return failed_at;
  }

  // The same, each run made straight through, nothing between its steps, so that the
  // workers start each next step from the moves of the one before, faults included.
  int ExpectSameStraightRuns(const std::string& name, int steps) {
    TaonTable one = t;
    FakeControls one_controls = controls;
    std::string error;
    int failed_at = 0;
    for (int n = 1; n <= steps && error.empty(); ++n) {
      error = StepError([&] { MakeStep(one, one_controls); });
      if (!error.empty()) failed_at = n;
    }
    for (const int count : kThreadCounts) {
      SCOPED_TRACE(name + ", straight, threads " + std::to_string(count));
      TaonTable many = t;
      FakeControls many_controls = controls;
      StepThreads threads(count, 0, tricks);
      std::string threaded_error;
      int threaded_failed_at = 0;
      for (int n = 1; n <= steps && threaded_error.empty(); ++n) {
        threaded_error = StepError([&] { MakeStep(many, many_controls, threads); });
        if (!threaded_error.empty()) threaded_failed_at = n;
      }
      EXPECT_EQ(threaded_error, error);
      EXPECT_EQ(threaded_failed_at, failed_at);
      ExpectSameTaons(many, one);
      EXPECT_EQ(many.TimeCount, one.TimeCount);
      if (HasFailure()) return -1;
    }
    return failed_at;
  }

  StepTricks tricks;  // of the threaded runs
};

Structure SystemButton(int k) { return static_cast<Structure>(static_cast<int>(Structure::System1) + k - 1); }

TEST_F(ThreadedStepTest, EveryPresetUnderItsStructure) {
  for (int k = 1; k <= kPresetCount; ++k) {
    Load(PresetRows(k));
    Use(SystemButton(k), LawForm::PES, k % 2 ? Brake::Brake1 : Brake::Brake3);
    controls.show_time = k % 3 == 0;
    EXPECT_EQ(ExpectSameRuns("System" + std::to_string(k), 300), 0);
    if (HasFailure()) return;
  }
}

TEST_F(ThreadedStepTest, TheTableOfDataUnderEachLaw) {
  for (const LawForm law : {LawForm::E, LawForm::PE, LawForm::PES, LawForm::PESE}) {
    Load(kStartupRows);
    Use(Structure::TableOfData, law, Brake::Brake2);
    EXPECT_EQ(ExpectSameRuns("law " + std::to_string(static_cast<int>(law)), 300), 0);
    if (HasFailure()) return;
  }
}

// Each trick switched off gives the same runs: off, a step does the work it saves. So do
// finer units, a pair's share of its taon's law computed apart.
TEST_F(ThreadedStepTest, EachTrickSwitchedOff) {
  const struct {
    const char* name;
    void (*off)(StepTricks&);
  } cases[] = {
      {"tail bounds", [](StepTricks& t) { t.law.tail_bounds = false; }},
      {"start ahead", [](StepTricks& t) { t.start_ahead = false; }},
      {"load poll", [](StepTricks& t) { t.load_poll = false; }},
      {"workers move", [](StepTricks& t) { t.workers_move = false; }},
      {"workers start", [](StepTricks& t) { t.workers_start = false; }},
      {"workers forward", [](StepTricks& t) { t.workers_forward = false; }},
      {"21 units", [](StepTricks& t) { t.heavy_parts = 3; }},
      {"42 units", [](StepTricks& t) { t.heavy_parts = kTaonCount - 1; }},
  };
  for (const auto& c : cases) {
    tricks = {};
    c.off(tricks);
    for (const LawForm law : {LawForm::PES, LawForm::PESE}) {
      Load(kStartupRows);
      Use(Structure::TableOfData, law, Brake::Brake2);
      EXPECT_EQ(ExpectSameRuns(std::string(c.name) + " off", 100), 0);
      if (HasFailure()) return;
    }
  }
}

// Steps that follow each other with nothing in between, most of them started by the
// workers from the moves of the step before, their units cut anew by their times every
// few dozen steps (runs across the taons on 2 and 8 threads, each taon's halves on a
// thread for every unit): the same bits at the end.
TEST_F(ThreadedStepTest, ALongRunOfStepsStartedByTheWorkers) {
  Load(PresetRows(7));
  Use(Structure::System7);
  constexpr int kSteps = 6000;
  TaonTable one = t;
  FakeControls one_controls = controls;
  for (int n = 0; n < kSteps; ++n) MakeStep(one, one_controls);
  for (const int count : {2, 8, 15}) {
    TaonTable many = t;
    FakeControls many_controls = controls;
    StepThreads threads(count, 0, tricks);
    for (int n = 0; n < kSteps; ++n) MakeStep(many, many_controls, threads);
    ExpectSameTaons(many, one, "threads " + std::to_string(count) + ": ");
    EXPECT_EQ(many.TimeCount, one.TimeCount);
  }
}

// Between two steps the structure, the function, an A box or a position changes: the
// work started ahead for the next step no longer fits, and that step starts afresh. A
// change of what only the moves read (the brake, the time step, a speed, a position
// that is about to move) leaves the law's work in place but not the moves made ahead.
TEST_F(ThreadedStepTest, ChangesBetweenStepsAreTakenUp) {
  Load(PresetRows(7));
  Use(Structure::System7);
  controls.show_time = true;
  const Between changes = [](int n, TaonTable& t, FakeControls& c) {
    switch (n % 9) {
      case 2: c.structure = Structure::TableOfData; break;
      case 3: c.law = LawForm::PESE; break;
      case 4: c.SetBoxText(Box::A, 3, n % 2 ? "1.5" : "2"); break;
      case 5: c.structure = Structure::System1; break;
      case 6: t.CurX[5] = t.NextX[5] = t.CurX[5] + 0.25L; break;  // a taon the step does not move
      case 7: c.law = LawForm::E, c.structure = Structure::TableOfData; break;
      case 8: c.structure = Structure::System7, c.law = LawForm::PES; break;
      default: break;
    }
  };
  EXPECT_EQ(ExpectSameRuns("changes", 200, changes), 0);

  Load(PresetRows(7));
  Use(Structure::System7, LawForm::PES, Brake::Brake3);
  const Between moves = [](int n, TaonTable& t, FakeControls& c) {
    switch (n % 6) {
      case 1: c.brake = n % 4 == 1 ? Brake::Brake5 : Brake::Brake3; break;
      case 2: t.Different = n % 4 == 2 ? 0.00025L : 0.0005L; break;
      case 3: t.NextVX[2] = t.NextVX[2] + 0.125L; break;
      case 4: t.NextVY[7] = -t.NextVY[7]; break;
      case 5: t.NextX[4] = t.NextX[4] + 1e-12L, t.NextY[1] = t.NextY[1] - 1e-12L; break;
      default: break;
    }
  };
  EXPECT_EQ(ExpectSameRuns("moves", 120, moves), 0);
  Use(Structure::TableOfData, LawForm::PESE, Brake::Brake4);  // the brake damps the y speeds too
  EXPECT_EQ(ExpectSameRuns("moves of the table of data", 120, moves), 0);
}

// Close encounters: small clusters with speeds, lengths of every size and now and then
// a value outside the safe box or one that faults, under every structure and law.
TEST_F(ThreadedStepTest, RandomCloseEncounters) {
  std::mt19937_64 random(20240612);
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
  auto length = [&] { return static_cast<Extended>(std::exp(uniform(std::log(0.05), std::log(40)))); };
  int failures = 0;
  for (int n = 0; n < 60; ++n) {
    ScenarioRows rows{};
    const double spread = std::array{0.1, 0.4, 1.0, 3.0}[static_cast<std::size_t>(n % 4)];
    for (TaonRow& row : rows) {
      row = {static_cast<Extended>(uniform(-1, 4)),
             length(),
             length(),
             length(),
             static_cast<Extended>(spread * uniform(-1, 1)),
             static_cast<Extended>(spread * uniform(-1, 1)),
             static_cast<Extended>(uniform(-2, 2)),
             static_cast<Extended>(uniform(-2, 2))};
      row.A = std::round(row.A * 4) / 4;  // the A boxes give these values back exactly
    }
    TaonRow& odd = rows[static_cast<std::size_t>(n % kTaonCount)];
    switch (n % 10) {
      case 1: odd.X = rows[(n + 1) % kTaonCount].X, odd.Y = rows[(n + 1) % kTaonCount].Y; break;
      case 3: odd.D = 1e-40L; break;
      case 5: odd.B = 1e40L; break;
      case 7: odd.C = -1; break;
      case 9: odd.X = 1e3000L; break;
      default: break;
    }
    Load(rows, 0.001L);
    Use(static_cast<Structure>(n % 10), static_cast<LawForm>(n / 10 % 4), Brake::Brake4);
    const int failed_at = ExpectSameRuns("encounter " + std::to_string(n), 40);
    if (failed_at < 0) return;
    failures += failed_at > 0;
    EXPECT_EQ(ExpectSameStraightRuns("encounter " + std::to_string(n), 40), failed_at);
    if (HasFailure()) return;
  }
  EXPECT_GT(failures, 5) << "some encounters end in a fault";
  EXPECT_LT(failures, 50) << "most run their course";
}

// A fault ends both runs at the same step, with the same message and the same values
// stored up to the point where it arose; the next run goes on from them alike.
TEST_F(ThreadedStepTest, FaultsLeaveTheSameState) {
  struct Case {
    const char* name;
    int preset;
    Structure s;
    LawForm law;
    void (*spoil)(TaonTable&);
    int step;  // the step that fails
  };
  const Case cases[] = {
      {"taon 3 on taon 4", 4, Structure::System3, LawForm::PES,
       [](TaonTable& t) { t.CurX[3] = t.NextX[3] = t.CurX[4], t.CurY[3] = t.NextY[3] = t.CurY[4]; }, 1},
      {"a fixed taon on taon 6", 7, Structure::TableOfData, LawForm::PESE,
       [](TaonTable& t) { t.CurX[6] = t.NextX[6] = t.CurX[2], t.CurY[6] = t.NextY[6] = t.CurY[2]; }, 1},
      {"a strength that overflows taon 5's pull", 7, Structure::System7, LawForm::PES,
       [](TaonTable& t) { t.ParamA[6] = 1e4931L; }, 2},
      {"a PE profile beyond the range", 5, Structure::TableOfData, LawForm::PE,
       [](TaonTable& t) { t.ParamB[4] = 1e5L; }, 1},
      {"a huge speed of taon 4", 7, Structure::TableOfData, LawForm::PES,
       [](TaonTable& t) { t.Different = 1e2466L, t.NextVX[4] = 1e2467L; }, 1},
      {"a negative D", 5, Structure::System5, LawForm::PES, [](TaonTable& t) { t.ParamD[7] = -1; }, 1},
  };
  for (const Case& c : cases) {
    Load(PresetRows(c.preset));
    Use(c.s, c.law);
    c.spoil(t);
    for (int i = 1; i <= kTaonCount; ++i) SetA(i, t.ParamA[i]);
    EXPECT_EQ(ExpectSameRuns(c.name, 5), c.step) << c.name;
    EXPECT_EQ(ExpectSameStraightRuns(c.name, 5), c.step) << c.name;
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace quondel
