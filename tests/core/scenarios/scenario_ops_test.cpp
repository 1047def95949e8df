// The scenario operations and the start-up scenario.
#include "scenarios/scenario_ops.h"

#include <gtest/gtest.h>

#include "fake_controls.h"
#include "scenarios/presets.h"
#include "scenarios/startup.h"
#include "state/table_bits.h"

namespace quondel {
namespace {

TEST(StoreTaon, SetsParametersPositionAndCurrentSpeedButNoNextValue) {
  TaonTable table;
  // The four next arrays get a marker of 9 first, so the loop at the end can tell "left alone"
  // from "written". Zero would not do as the marker for a store that clears them.
  table.NextX[3] = table.NextY[3] = table.NextVX[3] = table.NextVY[3] = 9;
  StoreTaon(table, 3, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(table.ParamA[3], 1);
  EXPECT_EQ(table.ParamB[3], 2);
  EXPECT_EQ(table.ParamC[3], 3);
  EXPECT_EQ(table.ParamD[3], 4);
  EXPECT_EQ(table.PosX[3], 5);
  EXPECT_EQ(table.CurX[3], 5);
  EXPECT_EQ(table.PosY[3], 6);
  EXPECT_EQ(table.CurY[3], 6);
  EXPECT_EQ(table.CurVX[3], 7);
  EXPECT_EQ(table.CurVY[3], 8);
  for (const Extended next : {table.NextX[3], table.NextY[3], table.NextVX[3], table.NextVY[3]})
    EXPECT_EQ(next, 9);
  EXPECT_EQ(table.ParamA[2], 0);  // no other taon
}

TEST(ShowTaonTable, ShowsPositionsAndSpeedsFromTheCurrentArraysWithTheLocalesSeparator) {
  TaonTable table;
  // Taon i gets A = 0.5 i and y = -1.5 i, so a text also proves its row: taon 7 must show -10.5,
  // written "-10,5" under the comma separator. The speed of 1e20 brings out the exponent form.
  for (int i = 1; i <= kTaonCount; ++i) StoreTaon(table, i, {0.5L * i, 1, 2, 3, 10.25L, -i * 1.5L, 0, 1e20L});
  table.PosX[2] = 77;  // the drawn position is not what the box shows
  table.NextVY[2] = 77;
  FakeControls controls;
  controls.separator = ",";
  ShowTaonTable(table, controls);
  // Eight boxes for each of the seven taons: 8 * 7 = 56.
  EXPECT_EQ(controls.boxes.size(), 56u);
  EXPECT_EQ(controls.BoxText(Box::A, 1), "0,5");
  EXPECT_EQ(controls.BoxText(Box::A, 2), "1");
  EXPECT_EQ(controls.BoxText(Box::X, 2), "10,25");
  EXPECT_EQ(controls.BoxText(Box::Y, 7), "-10,5");
  EXPECT_EQ(controls.BoxText(Box::SpeedX, 4), "0");
  EXPECT_EQ(controls.BoxText(Box::SpeedY, 2), "1E20");
}

TEST(FinishScenario, CopiesCurToNextAndResetsTheTimeStep) {
  TaonTable table;
  for (int i = 1; i <= kTaonCount; ++i)
    StoreTaon(table, i, {1, 1, 1, 1, 1.0L * i, 2.0L * i, 3.0L * i, 4.0L * i});
  // A step other than the expected 0.0005, so that the reset is visible.
  table.Different = 0.001L;
  FakeControls controls;
  FinishScenario(table, controls);
  for (int i = 1; i <= kTaonCount; ++i) {
    EXPECT_EQ(table.NextX[i], table.CurX[i]);
    EXPECT_EQ(table.NextY[i], table.CurY[i]);
    EXPECT_EQ(table.NextVX[i], table.CurVX[i]);
    EXPECT_EQ(table.NextVY[i], table.CurVY[i]);
  }
  // All ten bytes are compared, because 0.0005 has no exact binary form and a value rounded
  // through double would end in other low bytes.
  EXPECT_EQ(HexOf(table.Different), "3BDF4F8D976E1283F43F");
  EXPECT_EQ(controls.different_text, "0.0005");
  EXPECT_EQ(controls.BoxText(Box::SpeedY, 7), "28");
}

TEST(StartupScenario, IsSystem5AtRest) {
  for (int i = 1; i <= kTaonCount; ++i) {
    // Taons count from 1 but the rows from 0, hence i - 1.
    const TaonRow& start = kStartupRows[static_cast<std::size_t>(i - 1)];
    const TaonRow& preset = PresetRows(5)[static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(
        HexOf(start.A) + HexOf(start.B) + HexOf(start.C) + HexOf(start.D) + HexOf(start.X) + HexOf(start.Y),
        HexOf(preset.A) + HexOf(preset.B) + HexOf(preset.C) + HexOf(preset.D) + HexOf(preset.X) +
            HexOf(preset.Y))
        << "taon " << i;
    EXPECT_EQ(start.VX, 0);
    EXPECT_EQ(start.VY, 0);
  }
}

TEST(StartupScenario, LoadsStopsAndShowsWithoutDrawing) {
  TaonTable table;
  FakeControls controls;
  controls.time_caption = "0";
  LoadStartupScenario(table, controls);

  EXPECT_TRUE(table.Stopped);
  EXPECT_EQ(table.TimeCount, 0);
  // The load fills the boxes without touching the picture, so both drawing counters stay at zero.
  EXPECT_EQ(controls.clears, 0);
  EXPECT_TRUE(controls.pixels.empty());
  const struct {
    Box box;
    int taon;
    const char* text;
  } shown[] = {
      {Box::X, 1, "-12"},    {Box::Y, 1, "25"},       {Box::B, 1, "0.3"},   {Box::C, 1, "0.424"},
      {Box::Y, 6, "2400.7"}, {Box::Y, 7, "1020.175"}, {Box::A, 6, "0"},     {Box::D, 3, "0.848"},
      {Box::X, 3, "-12.3"},  {Box::B, 7, "2.718"},    {Box::X, 7, "1.336"},
  };
  for (const auto& s : shown) EXPECT_EQ(controls.BoxText(s.box, s.taon), s.text) << "taon " << s.taon;
  for (int i = 1; i <= kTaonCount; ++i) {
    EXPECT_EQ(controls.BoxText(Box::SpeedX, i), "0");
    EXPECT_EQ(controls.BoxText(Box::SpeedY, i), "0");
    EXPECT_EQ(table.NextX[i], table.PosX[i]);
    EXPECT_EQ(table.NextY[i], table.CurY[i]);
  }
  EXPECT_EQ(controls.different_text, "0.0005");
  // The L suffix matters: 2400.7 as a double is another number than the extended one, and the
  // comparison is exact.
  EXPECT_EQ(table.PosY[6], 2400.7L);
  EXPECT_EQ(table.ParamC[7], 1);
}

}  // namespace
}  // namespace quondel
