// The nine presets as Refresh loads them.
#include "scenarios/presets.h"

#include <gtest/gtest.h>

#include "common/number_text.h"
#include "fake_controls.h"
#include "scenarios/refresh.h"
#include "scenarios/startup.h"
#include "state/table_bits.h"

namespace quondel {
namespace {

// Counts k from 1 and relies on the nine System values following one another in the enumeration: k
// = 3 gives System1 + 2, which is System3.
Structure SystemButton(int k) { return static_cast<Structure>(static_cast<int>(Structure::System1) + k - 1); }

TEST(Presets, EachLoadsItsRowsShowsThemExactlyAndReloadsTheSame) {
  for (int k = 1; k <= kPresetCount; ++k) {
    TaonTable table;
    FakeControls controls;
    // The startup values are loaded first, so anything the preset failed to replace would show up
    // in the checks below.
    LoadStartupScenario(table, controls);
    controls.structure = SystemButton(k);
    RefreshClick(table, controls);

    for (int i = 1; i <= kTaonCount; ++i) {
      const TaonRow& row = PresetRows(k)[static_cast<std::size_t>(i - 1)];
      // The order must match kBoxes, because values[b] is compared with the box kBoxes[b].
      const Extended values[] = {row.A, row.B, row.C, row.D, row.X, row.Y, row.VX, row.VY};
      for (std::size_t b = 0; b < std::size(kBoxes); ++b) {
        const std::string text = controls.BoxText(kBoxes[b], i);
        EXPECT_EQ(text, ValueToText(values[b], ".")) << "System" << k << " taon " << i << " box " << b;
        // Reading the shown text back has to give the same bits, so no preset value may need more
        // digits than a box shows. A later Refresh or drawing that reads the boxes then changes
        // nothing.
        EXPECT_EQ(HexOf(TextToValue(text, ".")), HexOf(values[b])) << "System" << k << " taon " << i;
      }
      EXPECT_EQ(HexOf(table.ParamB[i]), HexOf(row.B));
      EXPECT_EQ(HexOf(table.NextY[i]), HexOf(row.Y));
      EXPECT_EQ(HexOf(table.NextVY[i]), HexOf(row.VY));
      // This checks the preset data itself: no taon starts with an x speed.
      EXPECT_EQ(row.VX, 0) << "System" << k;
    }
    EXPECT_EQ(controls.different_text, "0.0005");

    // Taken after the first Refresh, so that the second must reproduce the table, the boxes and
    // the record exactly.
    const std::string bits = TableBits(table);
    const auto texts = controls.boxes;
    const TaonRecordBytes record = table.TaonRecord;
    RefreshClick(table, controls);
    EXPECT_EQ(TableBits(table), bits) << "System" << k;
    EXPECT_EQ(controls.boxes, texts) << "System" << k;
    EXPECT_EQ(HexOf(table.TaonRecord), HexOf(record)) << "System" << k;
  }
}

TEST(Presets, System1ShowsItsDistinctiveValues) {
  TaonTable table;
  FakeControls controls;
  controls.structure = Structure::System1;
  RefreshClick(table, controls);
  EXPECT_EQ(controls.BoxText(Box::Y, 5), "-1000.0175");
  EXPECT_EQ(controls.BoxText(Box::C, 5), "0.42395");
  EXPECT_EQ(controls.BoxText(Box::SpeedY, 1), "-5");
  EXPECT_EQ(controls.BoxText(Box::SpeedY, 2), "-5");
  EXPECT_EQ(controls.BoxText(Box::Y, 3), "2500.3");
}

TEST(Presets, TheCaptionsCodesMatchTheData) {
  // [a/b] presets: A of taons 1 and 2. Dotted ones: taons with A not 0 near x = -12 and 12.
  const struct {
    int k;
    int left, right;  // taons with A not 0 at x < 0 and x > 0
    Extended a2;
  } cases[] = {
      {1, 1, 1, 2}, {2, 1, 1, 6}, {3, 2, 1, 2},  {4, 3, 1, 2},  {5, 4, 1, 2},
      {6, 5, 1, 2}, {7, 5, 2, 2}, {8, 1, 1, 10}, {9, 1, 1, 20},
  };
  for (const auto& c : cases) {
    int left = 0, right = 0;
    for (const TaonRow& row : PresetRows(c.k)) {
      // Taons with strength 0 are kept at least 1000 away in y and count for neither side.
      // System3, with 2 and 1, thus has four of them; System7, with 5 and 2, has none.
      if (row.A == 0) {
        EXPECT_GE(row.Y < 0 ? -row.Y : row.Y, 1000) << "System" << c.k;
        continue;
      }
      (row.X < 0 ? left : right) += 1;
    }
    EXPECT_EQ(left, c.left) << "System" << c.k;
    EXPECT_EQ(right, c.right) << "System" << c.k;
    EXPECT_EQ(PresetRows(c.k)[0].A, 2) << "System" << c.k;
    EXPECT_EQ(PresetRows(c.k)[1].A, c.a2) << "System" << c.k;
  }
}

TEST(Presets, System5IsTheStartupScenarioWithSpeeds) {
  TaonTable startup, preset;
  FakeControls c1, c2;
  LoadStartupScenario(startup, c1);
  c2.structure = Structure::System5;
  RefreshClick(preset, c2);
  for (int i = 1; i <= kTaonCount; ++i) {
    EXPECT_EQ(HexOf(preset.PosX[i]), HexOf(startup.PosX[i]));
    EXPECT_EQ(HexOf(preset.PosY[i]), HexOf(startup.PosY[i]));
    EXPECT_EQ(HexOf(preset.ParamD[i]), HexOf(startup.ParamD[i]));
    // The speeds are checked against fixed numbers and not against the startup table: -2 for taons
    // 1 to 5, -5 for taon 6 and 0 for taon 7.
    EXPECT_EQ(preset.CurVY[i], i <= 5 ? -2 : i == 6 ? -5 : 0) << "taon " << i;
  }
}

}  // namespace
}  // namespace quondel
