// MakeStep: the semi-implicit Euler step, the hand-brake, the count, the drawing, and the
// state that an error inside a step leaves.
#include "motion/time_step.h"

#include <gtest/gtest.h>

#include <string>

#include "common/errors.h"
#include "motion/step_fixture.h"
#include "view/field_drawing.h"

namespace quondel {
namespace {

// Returns the message of the error, or an empty text for a step that completes. The table stays as
// the step left it, so the caller can compare the partly advanced state afterwards. Errors of
// other types pass through and fail the test.
std::string StepError(TaonTable& t, FakeControls& controls) {
  try {
    MakeStep(t, controls);
  } catch (const QuondelError& e) {
    return e.what();
  }
  return "";
}

TEST(BrakeFactor, EachButtonGivesItsFactor) {
  const struct {
    Brake button;
    Extended factor;
  } cases[] = {{Brake::Brake1, 1},
               {Brake::Brake2, 0.99994999875L},
               {Brake::Brake3, 0.999499875L},
               {Brake::Brake4, 0.995L},
               {Brake::Brake5, 0.949L}};
  FakeControls controls;
  for (const auto& c : cases) {
    controls.brake = c.button;
    // Bits are compared, so a factor that is off in its last place fails too.
    EXPECT_EQ(plain::Bits(BrakeFactor(controls)), plain::Bits(c.factor)) << static_cast<int>(c.button);
  }
}

// Under a System the factor damps the x speeds only; under the table of data both.
TEST_F(StepTest, TheBrakeDampsXAlwaysAndYOnlyUnderTheTableOfData) {
  const struct {
    Structure structure;
    bool y_braked;
  } cases[] = {{Structure::System1, false}, {Structure::TableOfData, true}};
  for (const auto& c : cases) {
    Load(PresetRows(1));
    Use(c.structure, LawForm::PES, Brake::Brake5);
    // The expected forces come from this copy, as the step has changed the table by the time they
    // are worked out. Both taons are expected to feel the positions from before the step, not each
    // other's new ones.
    const TaonTable before = t;
    MakeStep(t, controls);
    for (int i = 1; i <= 2; ++i) {
      const Extended fx = plain::Force(before, c.structure, LawForm::PES, i, false);
      const Extended fy = plain::Force(before, c.structure, LawForm::PES, i, true);
      const Extended vx = 0.949L * before.NextVX[i] + fx * t.Different;
      // Taon 1 of this preset starts with a y speed of -5: under the table of data the brake makes
      // it 0.949 * -5 = -4.745 before the force is added, under System1 it stays -5.
      const Extended vy = (c.y_braked ? 0.949L * before.NextVY[i] : before.NextVY[i]) + fy * t.Different;
      EXPECT_EQ(plain::Bits(t.NextVX[i]), plain::Bits(vx)) << i;
      EXPECT_EQ(plain::Bits(t.NextVY[i]), plain::Bits(vy)) << i;
      EXPECT_EQ(plain::Bits(t.NextX[i]), plain::Bits(before.NextX[i] + vx * t.Different)) << i;
      EXPECT_EQ(plain::Bits(t.NextY[i]), plain::Bits(before.NextY[i] + vy * t.Different)) << i;
    }
  }
}

// Taon 1 at rest... but with NextVX 10, taon 7 at distance 1 along -x with A 1, B 2:
// its PE profile is exactly -2, so ForceX(1) is exactly 2 and ForceY(1) 0.
TEST_F(StepTest, TheWorkedSpeedUpdate) {
  ScenarioRows rows{};
  // Taon i sits in rows[i - 1]. Taons 2 to 6 get strength 0 and stand far off, from (100, -100) to
  // (300, -300), which leaves taon 7 alone to act on taon 1.
  for (int i = 2; i <= 6; ++i)
    rows[static_cast<std::size_t>(i - 1)] = {0, 0.3L, 0.424L, 25, 50.0L * i, -50.0L * i, 0, 0};
  rows[0] = {2, 0.3L, 0.424L, 25, 0, 0, 10, 0};
  rows[6] = {1, 2, 0.424L, 25, -1, 0, 0, 0};
  Load(rows, 0.001L);
  Use(Structure::TableOfData, LawForm::PE, Brake::Brake5);
  // The numbers below hold only for a force of exactly 2, so the test stops here if the setup
  // gives another.
  ASSERT_EQ(plain::Force(t, Structure::TableOfData, LawForm::PE, 1, false), 2);
  MakeStep(t, controls);
  // 0.949 * 10 + 2 * 0.001 = 9.49 + 0.002 = 9.492, and the position then moves by 9.492 * 0.001 =
  // 0.009492. These two checks go through double and allow a small error; the ones after them are
  // exact.
  EXPECT_NEAR(static_cast<double>(t.NextVX[1]), 9.492, 1e-15);
  EXPECT_NEAR(static_cast<double>(t.NextX[1]), 0.009492, 1e-17);
  EXPECT_EQ(t.NextVX[1], 0.949L * 10 + 2 * 0.001L) << "the product first, then the sum";
  EXPECT_EQ(t.NextX[1], 0 + t.NextVX[1] * 0.001L) << "the position moves with the new speed";
  EXPECT_EQ(t.NextVY[1], 0);
}

TEST_F(StepTest, ATimeStepOfZeroOrBelow) {
  for (const Structure s : {Structure::System1, Structure::TableOfData}) {
    Load(PresetRows(1), 0);
    Use(s, LawForm::PES, Brake::Brake4);
    const TaonTable before = t;
    MakeStep(t, controls);
    for (int i = 1; i <= 2; ++i) {
      EXPECT_EQ(t.CurX[i], before.CurX[i]);
      EXPECT_EQ(t.CurY[i], before.CurY[i]);
      // The brake does not depend on the time step, so even a step of 0 slows the y speed under
      // the table of data, to 0.995 * -5 = -4.975. Under System1 y is not braked and keeps its -5.
      EXPECT_EQ(t.CurVY[i], s == Structure::TableOfData ? 0.995L * -5 : -5);
    }
    // The count goes up by one a step, even when no time passes.
    EXPECT_EQ(t.TimeCount, 1);

    Load(PresetRows(1), -0.0005L);  // taken as it is: the same formulas, backwards in time
    // The plain step starts from the same loaded table, so this copy has to be made before
    // MakeStep changes t.
    TaonTable expected = t;
    plain::Advance(expected, s, LawForm::PES, Brake::Brake4);
    MakeStep(t, controls);
    ExpectSameTaons(t, expected);
    EXPECT_GT(t.CurY[1], 25) << "a negative step with a speed of -5 moves up";
  }
}

TEST_F(StepTest, OnlyTheTaonsOfTheStructureMove) {
  const struct {
    Structure s;
    int moving;
  } cases[] = {{Structure::TableOfData, 7}, {Structure::System1, 2}, {Structure::System2, 2},
               {Structure::System3, 3},     {Structure::System4, 4}, {Structure::System5, 6},
               {Structure::System6, 6},     {Structure::System7, 7}, {Structure::System8, 2},
               {Structure::System9, 2}};
  for (const auto& c : cases) {
    Load(PresetRows(7));
    // Without a speed of its own a taon might stay in place for want of motion, which would look
    // like being left out of the step. Cur and Next are set together, the state that a complete
    // step leaves.
    for (int i = 1; i <= kTaonCount; ++i) t.CurVX[i] = t.NextVX[i] = 0.5L * i;  // every taon has a speed
    Use(c.s);
    const TaonTable before = t;
    MakeStep(t, controls);
    for (int i = 1; i <= kTaonCount; ++i) {
      // This is true only if both coordinates changed, so for a fixed taon it would miss a move
      // along one axis. The comparison of the whole table below catches that.
      const bool moved = t.CurX[i] != before.CurX[i] && t.CurY[i] != before.CurY[i];
      EXPECT_EQ(moved, i <= c.moving) << "structure " << static_cast<int>(c.s) << ", taon " << i;
      // Reached at the first fixed taon, for example taon 4 under System3. The comparison there
      // covers the later fixed taons as well, hence the break. With 7 moving taons this branch
      // does not run.
      if (i > c.moving) {
        TaonTable kept = t;  // the moving taons' values are checked elsewhere
        // Puts back the ten values of each moving taon that a step changes, so that any difference
        // left is a change to a fixed taon or to a parameter.
        for (int j = 1; j <= c.moving; ++j) {
          kept.PosX[j] = before.PosX[j], kept.PosY[j] = before.PosY[j];
          kept.CurX[j] = before.CurX[j], kept.CurY[j] = before.CurY[j];
          kept.NextX[j] = before.NextX[j], kept.NextY[j] = before.NextY[j];
          kept.CurVX[j] = before.CurVX[j], kept.CurVY[j] = before.CurVY[j];
          kept.NextVX[j] = before.NextVX[j], kept.NextVY[j] = before.NextVY[j];
        }
        ExpectSameTaons(kept, before, "structure " + std::to_string(static_cast<int>(c.s)) + ": ");
        break;
      }
    }
    for (int i = 1; i <= c.moving; ++i) {  // a complete step keeps Next = Cur = Pos
      EXPECT_EQ(plain::Bits(t.CurX[i]), plain::Bits(t.NextX[i]));
      EXPECT_EQ(plain::Bits(t.PosY[i]), plain::Bits(t.NextY[i]));
      EXPECT_EQ(plain::Bits(t.CurVX[i]), plain::Bits(t.NextVX[i]));
    }
  }
}

TEST_F(StepTest, SwitchingTheStructureBetweenSteps) {
  Load(kStartupRows);
  TaonTable expected = t;
  // The sequence holds steps that repeat a structure and steps that change it, with the number of
  // moving taons going from 7 to 2 and, at System7, back to 7.
  const Structure sequence[] = {Structure::TableOfData, Structure::TableOfData, Structure::System1,
                                Structure::System1,     Structure::System7,     Structure::TableOfData};
  for (const Structure s : sequence) {
    Use(s, LawForm::PESE, Brake::Brake3);
    MakeStep(t, controls);
    plain::Advance(expected, s, LawForm::PESE, Brake::Brake3);
  }
  // One comparison at the end is enough: a step that went wrong at a switch would carry its error
  // into the later positions.
  ExpectSameTaons(t, expected);
  EXPECT_EQ(t.TimeCount, 6);
}

TEST_F(StepTest, TheCountAndItsCaption) {
  Load(PresetRows(1));
  Use(Structure::System1);
  // Two steps bring the count to 1 and 2, so a caption of 7 can remain only if nobody wrote to it.
  controls.time_caption = "7";
  controls.show_time = false;
  MakeStep(t, controls);
  MakeStep(t, controls);
  EXPECT_EQ(t.TimeCount, 2);
  EXPECT_EQ(controls.time_caption, "7") << "LTime keeps its text while ShowTime is not checked";
  controls.show_time = true;
  MakeStep(t, controls);
  // The count ran on while the caption was hidden, so the third step shows 3, not 1.
  EXPECT_EQ(controls.time_caption, "3");
  t.TimeCount = 2147483647;  // the count goes on past the 32-bit range
  MakeStep(t, controls);
  EXPECT_EQ(t.TimeCount, 2147483648);
  EXPECT_EQ(controls.time_caption, "2147483648");
}

TEST_F(StepTest, DrawsAtTheEndWithoutClearing) {
  Load(PresetRows(1));
  Use(Structure::System1);
  controls.scale = Scale::Sc5;
  controls.SetBoxText(Box::A, 2, "3");  // the drawing takes the A texts in
  MakeStep(t, controls);
  // The lines below index the pixels, so the test stops here if there are none. All seven taons
  // are drawn, though System1 moves two.
  ASSERT_EQ(controls.pixels.size(), 7u);
  EXPECT_EQ(controls.clears, 0);
  // PosX is read after the step, so the drawing must have used the positions that the step
  // reached.
  EXPECT_EQ(controls.pixels[0].x, kFieldCentreX + PixelOffset(t.PosX[1], 1));
  EXPECT_EQ(controls.pixels[0].y, kFieldCentreY + PixelOffset(t.PosY[1], 1));
  // System1 loads taon 2 with an A of 2, so a 3 in the table can only have come from the box.
  EXPECT_EQ(t.ParamA[2], 3);
  MakeStep(t, controls);
  EXPECT_EQ(controls.pixels.size(), 14u) << "the trail stays";
}

// Taon 3 meets a fault in ForceY only: taon 4 straight above it, with a strength that
// overflows the y product while the x product is 0.
TEST_F(StepTest, AnErrorInForceYKeepsWhatWasStored) {
  ScenarioRows rows{};
  rows[0] = {1, 1, 1, 1, 50, 0, 0.5L, 0.25L};
  rows[1] = {1, 1, 1, 1, -40, 0, -0.5L, 0};
  rows[2] = {1, 1, 1, 1, 0, 0, 1, 2};
  // The strength is itself a finite Extended: the largest is about 1.19e4932, so it takes a factor
  // near 300 to overflow. Taon 3 is at (0, 0), with an x difference of 0 to this taon, while taons
  // 1 and 2 are 50 and 40 away along x and still get finite pulls.
  rows[3] = {4e4930L, 10, 1, 1, 0, 2, 0, 0};
  for (int i = 5; i <= 7; ++i)
    rows[static_cast<std::size_t>(i - 1)] = {0, 1, 1, 1, 100.0L * i, 100.0L * i, 0, 0};
  Load(rows);
  Use(Structure::TableOfData, LawForm::PE);
  controls.scale = Scale::Sc5;
  const TaonTable before = t;
  TaonTable expected = t;
  std::string expected_error;
  try {
    // The plain step throws part of the way through, and expected keeps what it had stored by
    // then, which is the state MakeStep has to leave.
    plain::Advance(expected, Structure::TableOfData, LawForm::PE, Brake::Brake1);
  } catch (const FloatError& e) {
    expected_error = e.what();
  }
  // If the setup caused no fault, both messages would be empty and would match without testing
  // anything.
  ASSERT_EQ(expected_error, "Floating point overflow");
  EXPECT_EQ(StepError(t, controls), expected_error);
  ExpectSameTaons(t, expected);
  for (int i = 1; i <= 2; ++i) EXPECT_NE(t.NextX[i], before.NextX[i]) << "taon " << i << " was advanced";
  // The x half of taon 3 is stored before its y force is worked out, so the new x speed and
  // position remain while the y values are still the old ones.
  EXPECT_NE(t.NextVX[3], before.NextVX[3]);
  EXPECT_NE(t.NextX[3], before.NextX[3]);
  EXPECT_EQ(t.NextVY[3], before.NextVY[3]);
  EXPECT_EQ(t.NextY[3], before.NextY[3]);
  // Cur is taken over from Next once all the moving taons are through, so an error leaves it
  // unchanged even for taons 1 and 2. The count and the drawing come later still.
  for (int i = 1; i <= kTaonCount; ++i) EXPECT_EQ(t.CurX[i], before.CurX[i]);
  EXPECT_EQ(t.TimeCount, 0);
  EXPECT_TRUE(controls.pixels.empty()) << "nothing is drawn";

  // Without the strong taon the next step goes on from the values reached.
  SetA(4, 0);
  // expected is a separate table that SetA does not reach, so its strength is cleared by hand.
  expected.ParamA[4] = 0;
  MakeStep(t, controls);
  plain::Advance(expected, Structure::TableOfData, LawForm::PE, Brake::Brake1);
  ExpectSameTaons(t, expected);
  // Taons 1 and 2 have now been advanced twice in Next, but the failed step was not counted.
  EXPECT_EQ(t.TimeCount, 1);
}

// The same message and the same state as the plain step after a failed step, with the
// fault met at every kind of point: a pair of a taon after others were advanced, the
// step's own products, a fixed taon at a moving one's place.
TEST_F(StepTest, AFailedStepLeavesThePlainState) {
  struct Case {
    const char* name;
    int preset;
    Structure s;
    void (*spoil)(TaonTable&);
    const char* message;
  };
  // The overflows come from products of finite values: 1e2466 * 1e2467 = 1e4933 is beyond the
  // largest Extended, about 1.19e4932. The taons put on top of another have only their Cur
  // changed, as the forces are taken from there.
  const Case cases[] = {
      {"taon 3 on taon 4", 4, Structure::System3,
       [](TaonTable& t) { t.CurX[3] = t.CurX[4], t.CurY[3] = t.CurY[4]; }, "Floating point division by zero"},
      {"a fixed taon on taon 2", 1, Structure::System1,
       [](TaonTable& t) { t.CurX[5] = t.CurX[2], t.CurY[5] = t.CurY[2]; }, "Floating point division by zero"},
      {"a negative D of a fixed taon", 5, Structure::System5, [](TaonTable& t) { t.ParamD[7] = -1; },
       "Invalid floating point operation"},
      {"a time step that overflows a position", 1, Structure::System1,
       [](TaonTable& t) { t.Different = 1e4000L; }, "Floating point overflow"},
      {"a huge time step and speed", 7, Structure::TableOfData,
       [](TaonTable& t) { t.Different = 1e2466L, t.NextVX[4] = 1e2467L; }, "Floating point overflow"},
  };
  for (const Case& c : cases) {
    // Loading afresh clears what the failed step of the case before left behind.
    Load(PresetRows(c.preset));
    Use(c.s);
    // The spoiling has to come after Load, which would overwrite it, and before the copy, so that
    // both steps start from the same fault.
    c.spoil(t);
    TaonTable expected = t;
    std::string expected_error;
    try {
      plain::Advance(expected, c.s, LawForm::PES, Brake::Brake1);
    } catch (const FloatError& e) {
      expected_error = e.what();
    }
    // The plain step's own message is checked first; otherwise two steps that failed alike for a
    // wrong reason, or not at all, would pass.
    EXPECT_EQ(expected_error, c.message) << c.name;
    EXPECT_EQ(StepError(t, controls), expected_error) << c.name;
    ExpectSameTaons(t, expected, std::string(c.name) + ": ");
    EXPECT_EQ(t.TimeCount, 0);
  }
}

}  // namespace
}  // namespace quondel
