// The first faulting operation decides the message: in a pair dx, then dy, then d from
// dy·dy + dx·dx and the core term; then B, C and D; pairs in ascending order; ForceX,
// the x speed and position, then ForceY and the y values. Each case gives its message
// and the step at which the run ends, on one thread and on several alike, with the
// state of the plain step of the tests at that point.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "common/errors.h"
#include "motion/step_fixture.h"
#include "motion/step_threads.h"
#include "motion/time_step.h"

namespace quondel {
namespace {

constexpr Extended kInf = std::numeric_limits<Extended>::infinity();
const char* const kDivision = "Floating point division by zero";
const char* const kInvalid = "Invalid floating point operation";
const char* const kOverflow = "Floating point overflow";

struct Case {
  const char* name;
  Structure structure;
  LawForm law;
  void (*spoil)(TaonTable&);  // of the start-up table of data
  const char* message;
  int step;  // the step that fails
};

void Place(TaonTable& t, int i, Extended x, Extended y) {
  t.CurX[i] = t.NextX[i] = t.PosX[i] = x;
  t.CurY[i] = t.NextY[i] = t.PosY[i] = y;
}

const Case kCases[] = {
    {"dx = inf - inf before dy·dy overflows", Structure::TableOfData, LawForm::PES,
     [](TaonTable& t) { Place(t, 1, kInf, 1e3000L), Place(t, 2, kInf, -1e3000L); }, kInvalid, 1},
    {"dx overflows before dy = inf - inf", Structure::TableOfData, LawForm::PES,
     [](TaonTable& t) { Place(t, 1, 1e4932L, kInf), Place(t, 2, -1e4932L, kInf); }, kOverflow, 1},
    {"dy = inf - inf before dx·dx overflows", Structure::TableOfData, LawForm::PES,
     [](TaonTable& t) { Place(t, 1, 1e3000L, kInf), Place(t, 2, -1e3000L, kInf); }, kInvalid, 1},
    {"dy·dy overflows before the core term has no number", Structure::TableOfData, LawForm::E,
     [](TaonTable& t) { Place(t, 2, t.CurX[1], 1e3000L); }, kOverflow, 1},
    {"an infinite distance with no overflow", Structure::System1, LawForm::PES,
     [](TaonTable& t) { Place(t, 2, kInf, t.CurY[2]); }, kInvalid, 1},
    {"two taons at one place", Structure::TableOfData, LawForm::PESE,
     [](TaonTable& t) { Place(t, 4, t.CurX[3], t.CurY[3]); }, kDivision, 1},
    {"the distance before a negative B", Structure::TableOfData, LawForm::PES,
     [](TaonTable& t) { Place(t, 2, t.CurX[1], t.CurY[1]), t.ParamB[2] = -1; }, kDivision, 1},
    {"a negative B before a C of 0", Structure::TableOfData, LawForm::PES,
     [](TaonTable& t) { t.ParamB[2] = -1, t.ParamC[2] = 0; }, kInvalid, 1},
    {"a C of 0 before a negative D", Structure::TableOfData, LawForm::PE,
     [](TaonTable& t) { t.ParamC[2] = 0, t.ParamD[2] = -1; }, kDivision, 1},
    {"the lower pair first", Structure::TableOfData, LawForm::PES,
     [](TaonTable& t) { t.ParamD[2] = -1, t.ParamB[3] = 0; }, kInvalid, 1},
    {"a fixed taon on a moving one", Structure::System1, LawForm::PES,
     [](TaonTable& t) { Place(t, 5, t.CurX[2], t.CurY[2]); }, kDivision, 1},
    {"an unused shell under E", Structure::TableOfData, LawForm::E, [](TaonTable& t) { t.ParamD[6] = 0; },
     kDivision, 1},
    {"a strength that overflows a contribution", Structure::System7, LawForm::PES,
     [](TaonTable& t) { t.ParamA[3] = 1e4932L; }, kOverflow, 1},
    {"the x speed of taon 1 before anything of taon 2", Structure::TableOfData, LawForm::PES,
     [](TaonTable& t) { t.Different = 1e4000L; }, kOverflow, 1},
    {"ForceY of taon 3 after its x values",  // taon 4 straight above it, strong enough to overflow
     Structure::TableOfData, LawForm::PE,
     [](TaonTable& t) {
       for (int i = 1; i <= kTaonCount; ++i)
         t.ParamA[i] = 0, t.ParamB[i] = 1, t.ParamC[i] = 1, t.ParamD[i] = 1;
       Place(t, 3, 0, 0), Place(t, 4, 0, 2), t.ParamA[4] = 4e4930L, t.ParamB[4] = 10;
       t.ParamA[1] = 1;
     },
     kOverflow, 1},
    {"two taons that meet at the end of step 2", Structure::TableOfData, LawForm::PES,
     [](TaonTable& t) {
       for (int i = 1; i <= kTaonCount; ++i) t.ParamA[i] = 0;  // no forces at all
       Place(t, 1, 0, 0), Place(t, 2, 1, 0);
       t.CurVX[1] = t.NextVX[1] = 1;
       t.Different = 0.5L;
     },
     kDivision, 3},
};

// The run on one thread, then on threads, each until its first error.
class FaultOrderTest : public StepTest {
 protected:
  struct Outcome {
    std::string message;
    int step = 0;
    TaonTable table;
  };

  template <typename Step>
  Outcome Run(const TaonTable& start, FakeControls controls, Step&& step) {
    Outcome o{"", 0, start};
    for (int n = 1; n <= 5 && o.message.empty(); ++n) {
      try {
        step(o.table, controls);
      } catch (const QuondelError& e) {
        o.message = e.what();
        o.step = n;
      }
    }
    return o;
  }
};

TEST_F(FaultOrderTest, TheFirstFaultingOperationDecides) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(kStartupRows);
    Use(c.structure, c.law);
    controls.scale = std::nullopt;  // a taon at infinity would fail the drawing
    c.spoil(t);
    for (int i = 1; i <= kTaonCount; ++i) SetA(i, t.ParamA[i]);

    const Outcome plain_run = Run(t, controls, [&](TaonTable& table, FakeControls&) {
      plain::Advance(table, c.structure, c.law, Brake::Brake1);
    });
    EXPECT_EQ(plain_run.message, c.message);
    EXPECT_EQ(plain_run.step, c.step);

    const Outcome one = Run(t, controls, [](TaonTable& table, FakeControls& k) { MakeStep(table, k); });
    EXPECT_EQ(one.message, c.message);
    EXPECT_EQ(one.step, c.step);
    EXPECT_EQ(one.table.TimeCount, c.step - 1);
    ExpectSameTaons(one.table, plain_run.table, "one thread: ");

    for (const int count : {2, 4, StepThreads::kAutomatic}) {
      StepThreads threads(count);
      const Outcome many =
          Run(t, controls, [&](TaonTable& table, FakeControls& k) { MakeStep(table, k, threads); });
      EXPECT_EQ(many.message, c.message) << count << " threads";
      EXPECT_EQ(many.step, c.step) << count << " threads";
      ExpectSameTaons(many.table, one.table, std::to_string(count) + " threads: ");
    }
  }
}

// The direct evaluation meets the faults of a pair's distance in the same order.
TEST_F(FaultOrderTest, TheDirectStepAgrees) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Load(kStartupRows);
    Use(c.structure, c.law);
    controls.scale = std::nullopt;
    c.spoil(t);
    for (int i = 1; i <= kTaonCount; ++i) SetA(i, t.ParamA[i]);
    const Outcome direct =
        Run(t, controls, [](TaonTable& table, FakeControls& k) { MakeDirectStep(table, k); });
    const Outcome one = Run(t, controls, [](TaonTable& table, FakeControls& k) { MakeStep(table, k); });
    EXPECT_EQ(direct.message, c.message);
    EXPECT_EQ(direct.step, c.step);
    ExpectSameTaons(direct.table, one.table);
  }
}

}  // namespace
}  // namespace quondel
