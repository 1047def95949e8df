// Where and in which colour the drawing plots each taon.
#include "view/field_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/errors.h"
#include "fake_controls.h"

namespace quondel {
namespace {

// Each drawing test sets positions in the table and texts in the fake controls, calls DrawTaons,
// then reads back the recorded pixels and the table. The tests of PixelOffset and TaonColour need
// neither, so they are plain TEST cases.
class DrawTaonsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taons count from 1. Each needs a number in its A box, because an empty text makes DrawTaons
    // throw, and a nonzero one keeps its own colour instead of black.
    for (int i = 1; i <= kTaonCount; ++i) {
      controls.SetBoxText(Box::A, i, "2");
      table.PosX[i] = 10 * i;  // seven distinct places
      table.PosY[i] = -5 * i;
    }
  }
  void Place(int taon, Extended x, Extended y) {
    table.PosX[taon] = x;
    table.PosY[taon] = y;
  }
  const FakeControls::Pixel& PixelOf(int taon) const {
    // Finds a taon by the order of plotting, so it holds only for the first drawing of a test.
    // After a drawing that stopped early, at() throws for the taons not reached.
    return controls.pixels.at(static_cast<std::size_t>(taon - 1));
  }

  TaonTable table;
  FakeControls controls;
};

TEST(PixelOffset, RoundsToNearestWithTiesToEven) {
  // The ties tell the rounding modes apart: 0.5 goes to 0 and 2.5 to 2, where rounding half away
  // from zero would give 1 and 3.
  const std::pair<Extended, std::int32_t> cases[] = {
      {0.5L, 0}, {1.5L, 2}, {-2.5L, -2}, {2.5L, 2}, {-0.5L, 0}, {0.49L, 0}, {0.51L, 1}, {-1.6L, -2},
  };
  for (const auto& [x, offset] : cases) EXPECT_EQ(PixelOffset(x, 1), offset) << static_cast<double>(x);
}

TEST(PixelOffset, FormsTheProductInExtendedPrecision) {
  // 25 * 8.6667 = 216.6675 and -12 * 8.6667 = -104.0004 in extended arithmetic.
  EXPECT_EQ(PixelOffset(25, ScaleFactor(Scale::Sc3)), 217);
  EXPECT_EQ(PixelOffset(-12, ScaleFactor(Scale::Sc3)), -104);
  EXPECT_EQ(PixelOffset(30, ScaleFactor(Scale::Sc7)), 6);
  // The L suffix matters: where long double is wider than double, 8.6667 without it is a slightly
  // different number and the comparison would fail.
  EXPECT_EQ(ScaleFactor(Scale::Sc3), 8.6667L);
  EXPECT_EQ(ScaleFactor(Scale::Sc4), 2.8889L);
  EXPECT_EQ(ScaleFactor(Scale::Sc7), 0.2L);
}

TEST(PixelOffset, FarPositionsStayFarInsteadOfWrapping) {
  // Cut to its low 32 bits, 2^32 + 5 would land on pixel 5.
  EXPECT_EQ(PixelOffset(4294967301.0L, 1), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(PixelOffset(-1e30L, 1), std::numeric_limits<std::int32_t>::min());
  // The product, 5.2e301, is finite, so it is held at the limit of the 32-bit range and raises no
  // error.
  EXPECT_EQ(PixelOffset(1e300L, 52), std::numeric_limits<std::int32_t>::max());
}

TEST(PixelOffset, NonFiniteAndOverflowingProductsAreErrors) {
  // The largest finite value times 52 exceeds the extended range and counts as Overflow, while an
  // input that is already infinite is an InvalidOperation.
  const std::pair<Extended, FloatFault> cases[] = {
      {std::numeric_limits<Extended>::quiet_NaN(), FloatFault::InvalidOperation},
      {std::numeric_limits<Extended>::infinity(), FloatFault::InvalidOperation},
      {-std::numeric_limits<Extended>::infinity(), FloatFault::InvalidOperation},
      {std::numeric_limits<Extended>::max(), FloatFault::Overflow},
  };
  for (const auto& [x, fault] : cases) {
    try {
      PixelOffset(x, 52);
      // Reached only when nothing was thrown. It records the failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const FloatError& e) {
      EXPECT_EQ(e.fault(), fault);
    }
  }
}

TEST(TaonColour, ByTaonAndBlackForAZero) {
  // Three colours repeat over taons 1 to 6 and the seventh is white. The array starts at 0, hence
  // expected[i - 1].
  const Rgb expected[] = {kLime, kRed, kAqua, kLime, kRed, kAqua, kWhite};
  EXPECT_EQ(kLime, (Rgb{0, 255, 0}));
  EXPECT_EQ(kRed, (Rgb{255, 0, 0}));
  EXPECT_EQ(kAqua, (Rgb{0, 255, 255}));
  EXPECT_EQ(kWhite, (Rgb{255, 255, 255}));
  EXPECT_EQ(kBlack, (Rgb{0, 0, 0}));
  for (int i = 1; i <= kTaonCount; ++i) {
    EXPECT_EQ(TaonColour(i, 2), expected[i - 1]);
    // Only an exact zero is black. This value is tiny but not zero, and would become zero if it
    // were narrowed to float.
    EXPECT_EQ(TaonColour(i, -1e-300L), expected[i - 1]);
    EXPECT_EQ(TaonColour(i, 0.0L), kBlack);
    EXPECT_EQ(TaonColour(i, -0.0L), kBlack);
  }
}

TEST_F(DrawTaonsTest, PlotsAroundTheCentreAtTheCheckedScale) {
  controls.scale = Scale::Sc5;
  Place(1, 0, 0);
  Place(2, -260, -260);
  Place(3, 240, 0);  // under the panel: set, but not seen
  DrawTaons(table, controls);
  // Fatal on a wrong count, since the lookups below rely on one pixel for each taon.
  ASSERT_EQ(controls.pixels.size(), 7u);
  EXPECT_EQ(PixelOf(1).x, 260);
  EXPECT_EQ(PixelOf(1).y, 260);
  EXPECT_EQ(PixelOf(1).colour, kLime);
  EXPECT_EQ(PixelOf(2).x, 0);
  EXPECT_EQ(PixelOf(2).y, 0);
  EXPECT_EQ(PixelOf(3).x, 500);
  // The table keeps the offset from the centre, 240, while the pixel has the centre's 260 added,
  // giving 500.
  EXPECT_EQ(table.PixelX[3], 240);
}

TEST_F(DrawTaonsTest, StartUpPlacesAtThirdScale) {
  controls.scale = Scale::Sc3;
  Place(1, -12, 25);
  Place(2, 12, 25);
  DrawTaons(table, controls);
  // -12 at this scale is an offset of -104, and 260 - 104 = 156. For y, 25 gives 217 and 260 + 217
  // = 477, so a positive y lies further down the image.
  EXPECT_EQ(PixelOf(1).x, 156);
  EXPECT_EQ(PixelOf(1).y, 477);
  EXPECT_EQ(PixelOf(2).x, 364);
  EXPECT_EQ(PixelOf(2).y, 477);
  EXPECT_EQ(PixelOf(2).colour, kRed);
}

TEST_F(DrawTaonsTest, TakesTheABoxesAndDrawsAZeroBlack) {
  controls.SetBoxText(Box::A, 4, "0");
  controls.SetBoxText(Box::A, 5, "-0");
  controls.SetBoxText(Box::A, 6, " 1.25 ");
  DrawTaons(table, controls);
  EXPECT_EQ(table.ParamA[4], 0.0L);
  // Negative zero compares equal to zero, so only the sign bit shows that the minus survived the
  // conversion.
  EXPECT_TRUE(std::signbit(table.ParamA[5]));
  EXPECT_EQ(table.ParamA[6], 1.25L);
  EXPECT_EQ(PixelOf(4).colour, kBlack);
  EXPECT_EQ(PixelOf(5).colour, kBlack);
  EXPECT_EQ(PixelOf(6).colour, kAqua);
  // A changed text counts at the next drawing.
  controls.SetBoxText(Box::A, 4, "3");
  DrawTaons(table, controls);
  EXPECT_EQ(table.ParamA[4], 3.0L);
}

TEST_F(DrawTaonsTest, NoScaleKeepsTheLastOffsets) {
  controls.scale = Scale::Sc5;
  DrawTaons(table, controls);
  const auto before = table.PixelX;
  controls.scale = std::nullopt;
  for (int i = 1; i <= kTaonCount; ++i) table.PosX[i] += 100;
  DrawTaons(table, controls);
  EXPECT_EQ(table.PixelX, before);
  // Index 7 is taon 1 of the second drawing: DrawTaons adds to the image without clearing it, so
  // the seven pixels of the first are still in front.
  EXPECT_EQ(controls.pixels[7].x, controls.pixels[0].x);
}

TEST_F(DrawTaonsTest, ARejectedTextEndsTheDrawingAfterTheOffsetsOfTaonOne) {
  controls.scale = Scale::Sc5;
  controls.SetBoxText(Box::A, 1, "5");
  controls.SetBoxText(Box::A, 2, "6");
  // The A texts are converted in order, so those of taons 1 and 2 are already stored when the
  // third is rejected.
  controls.SetBoxText(Box::A, 3, "");
  try {
    DrawTaons(table, controls);
    FAIL() << "no error";
  } catch (const ConvertError& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
  }
  EXPECT_TRUE(controls.pixels.empty());
  EXPECT_EQ(table.PixelX[1], 10);
  // A finished offset would be 20 here. The zero shows that taon 2 had not had its turn when the
  // conversion failed.
  EXPECT_EQ(table.PixelX[2], 0);
  EXPECT_EQ(table.ParamA[1], 5.0L);
  EXPECT_EQ(table.ParamA[2], 6.0L);
  EXPECT_EQ(table.ParamA[3], 0.0L);
}

TEST_F(DrawTaonsTest, ANonFinitePositionFailsAfterTheTaonsBeforeIt) {
  Place(3, std::numeric_limits<Extended>::quiet_NaN(), 0);
  EXPECT_THROW(DrawTaons(table, controls), FloatError);
  // Offset and pixel are done taon by taon, so the first two are already plotted when the third
  // fails.
  EXPECT_EQ(controls.pixels.size(), 2u);
}

TEST_F(DrawTaonsTest, AFarTaonIsNotDrawnAtAWrongPlace) {
  controls.scale = Scale::Sc5;
  Place(1, 4294967296.0L + 5, 0);
  DrawTaons(table, controls);
  // A wrapped offset would be 5, putting taon 1 at 260 + 5 = 265. The others start with a nonzero
  // y and cannot land on row 260 at this scale.
  for (const auto& p : controls.pixels) EXPECT_FALSE(p.x == 265 && p.y == 260);
}

}  // namespace
}  // namespace quondel
