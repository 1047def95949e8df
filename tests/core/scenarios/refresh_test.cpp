// Refresh with the table of data and with a preset, and the record it packs.
#include "scenarios/refresh.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/errors.h"
#include "common/number_text.h"
#include "fake_controls.h"
#include "scenarios/startup.h"
#include "state/table_bits.h"
#include "state/taon_record.h"

namespace quondel {
namespace {

class RefreshTest : public ::testing::Test {
 protected:
  // Fills both the table and the boxes, so every box a test leaves alone holds a readable number.
  void SetUp() override { LoadStartupScenario(table_, controls_); }

  // Changes the text of the box and not the table; the value arrives there when Refresh reads the
  // boxes.
  void Type(Box box, int taon, const char* text) { controls_.SetBoxText(box, taon, text); }

  TaonTable table_;
  FakeControls controls_;
};

TEST_F(RefreshTest, TheUntouchedStartupTableReloadsBitForBit) {
  const std::string before = TableBits(table_);
  const auto boxes = controls_.boxes;
  // Set after the copy above, so the count and its caption have something to be reset from.
  table_.TimeCount = 123;
  controls_.time_caption = "123";
  RefreshClick(table_, controls_);
  EXPECT_EQ(TableBits(table_), before);
  EXPECT_EQ(controls_.boxes, boxes);
  EXPECT_EQ(table_.TimeCount, 0);
  EXPECT_EQ(controls_.time_caption, "0");
  EXPECT_EQ(controls_.different_text, "0.0005");
  // Refresh clears the field once and draws the seven taons anew, unlike a step, which adds to the
  // trail.
  EXPECT_EQ(controls_.clears, 1);
  EXPECT_EQ(controls_.pixels.size(), 7u);
}

TEST_F(RefreshTest, ATypedSpeedAndPositionTakeEffect) {
  // Spaces around a number are accepted, and the box is then rewritten in its short form, here
  // without the last zero.
  Type(Box::SpeedY, 3, " -3.250 ");
  Type(Box::X, 2, "7.5e0");
  RefreshClick(table_, controls_);
  EXPECT_EQ(table_.CurVY[3], -3.25L);
  EXPECT_EQ(table_.NextVY[3], -3.25L);
  EXPECT_EQ(controls_.BoxText(Box::SpeedY, 3), "-3.25");
  // One typed position goes to all three copies. If Next kept the old value, the following step
  // would move the taon from its former place.
  for (const Extended x : {table_.PosX[2], table_.CurX[2], table_.NextX[2]}) EXPECT_EQ(x, 7.5L);
  EXPECT_EQ(controls_.BoxText(Box::X, 2), "7.5");
  EXPECT_EQ(RecordValue(table_.TaonRecord, RecordOffset(Box::X, 2)), 7.5L);
  // Taon 2 is drawn at its new place: 7.5 * 8.6667 = 65.00025 pixels right of the centre.
  ASSERT_EQ(controls_.pixels.size(), 7u);
  EXPECT_EQ(controls_.pixels[1].x, 260 + 65);
}

TEST_F(RefreshTest, MoreThanFifteenDigitsStayWholeForParametersOnly) {
  const char* long_b = "0.123456789012345678";
  const char* long_a = "2.00000000000000000123";
  const char* long_x = "-12.3456789012345678";
  Type(Box::B, 1, long_b);
  Type(Box::A, 2, long_a);
  Type(Box::X, 1, long_x);
  RefreshClick(table_, controls_);

  const Extended b = TextToValue(long_b, ".");
  const Extended a = TextToValue(long_a, ".");
  const Extended x = TextToValue(long_x, ".");
  // Makes sure that the extra digits change the value at all; if they did not, the checks below
  // could not tell a whole value from a rounded one.
  ASSERT_NE(b, TextToValue("0.123456789012346", "."));
  ASSERT_NE(a, 2.0L);
  EXPECT_EQ(HexOf(table_.ParamB[1]), HexOf(b));
  EXPECT_EQ(HexOf(table_.PosX[1]), HexOf(x));
  EXPECT_EQ(HexOf(table_.CurX[1]), HexOf(x));
  EXPECT_EQ(controls_.BoxText(Box::B, 1), "0.123456789012346");
  EXPECT_EQ(controls_.BoxText(Box::X, 1), "-12.3456789012346");
  // The record takes parameters from the table with all their digits, but X from its box, which by
  // then has been rewritten with 15 digits. PosX and the X in the record therefore differ.
  EXPECT_EQ(HexOf(RecordValue(table_.TaonRecord, RecordOffset(Box::B, 1))), HexOf(b));
  // The record is packed before the drawing reads the A boxes, so it keeps the long value although
  // ParamA[2] ends as 2.
  EXPECT_EQ(HexOf(RecordValue(table_.TaonRecord, RecordOffset(Box::A, 2))), HexOf(a));
  EXPECT_EQ(HexOf(RecordValue(table_.TaonRecord, RecordOffset(Box::X, 1))),
            HexOf(TextToValue("-12.3456789012346", ".")));
  // The drawing that ends Refresh takes A from its box, as it shows it.
  EXPECT_EQ(table_.ParamA[2], 2.0L);
}

TEST_F(RefreshTest, OnlyTheLocalesSeparatorIsAccepted) {
  TaonTable table;
  FakeControls controls;
  // Has to be set before the scenario is loaded, because loading writes the box texts with this
  // separator.
  controls.separator = ",";
  LoadStartupScenario(table, controls);
  EXPECT_EQ(controls.BoxText(Box::B, 1), "0,3");

  controls.SetBoxText(Box::D, 4, "1.5");
  try {
    RefreshClick(table, controls);
    ADD_FAILURE() << "1.5 was accepted";
  } catch (const ConvertError& e) {
    EXPECT_STREQ(e.what(), "'1.5' is not a valid floating point value");
    // The error box shows the same message with a full stop added.
    EXPECT_EQ(ErrorBoxText(e.what()), "'1.5' is not a valid floating point value.");
  }

  controls.SetBoxText(Box::D, 4, "1,5");
  RefreshClick(table, controls);
  EXPECT_EQ(table.ParamD[4], 1.5L);
  EXPECT_EQ(controls.BoxText(Box::D, 4), "1,5");
  EXPECT_EQ(controls.different_text, "0,0005");
}

TEST_F(RefreshTest, ARejectedBoxStopsThereWithTheBoxesBeforeItTaken) {
  // Values typed into taons 1 and 2 and the first two boxes of taon 3, then a bad C3.
  for (int i = 1; i <= 2; ++i)
    for (const Box box : kBoxes) Type(box, i, "4.5");
  Type(Box::A, 3, "6");
  Type(Box::B, 3, "7");
  // Boxes are read taon by taon in the order of kBoxes, so reading stops here. The 8 in D3 and the
  // 9 for taon 4 are valid numbers but come later and must not reach the table.
  Type(Box::C, 3, "abc");
  Type(Box::D, 3, "8");
  Type(Box::SpeedY, 4, "9");
  // These values differ from what a completed Refresh leaves, 0.0005 and a count of 0, so a reset
  // made too early would be noticed.
  table_.Different = 0.001L;
  table_.TimeCount = 42;
  controls_.time_caption = "42";
  const TaonTable before = table_;
  const auto texts = controls_.boxes;
  const std::string different_text = controls_.different_text;

  try {
    RefreshClick(table_, controls_);
    ADD_FAILURE() << "abc was accepted";
  } catch (const ConvertError& e) {
    EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
  }

  // While the boxes are read, positions go to Pos and speeds to NextVX and NextVY. The other
  // copies are filled after the last box, so here they keep their old values.
  TaonTable expected = before;
  for (int i = 1; i <= 2; ++i)
    for (ExtendedPerTaon* read : {&expected.ParamA, &expected.ParamB, &expected.ParamC, &expected.ParamD,
                                  &expected.PosX, &expected.PosY, &expected.NextVX, &expected.NextVY})
      (*read)[i] = 4.5L;
  expected.ParamA[3] = 6;
  expected.ParamB[3] = 7;
  EXPECT_EQ(TableBits(table_), TableBits(expected));
  EXPECT_EQ(HexOf(table_.TaonRecord), HexOf(before.TaonRecord));
  EXPECT_EQ(table_.TimeCount, 42);
  EXPECT_EQ(controls_.time_caption, "42");
  EXPECT_EQ(controls_.boxes, texts);
  EXPECT_EQ(controls_.different_text, different_text);
  EXPECT_EQ(controls_.clears, 0);
  EXPECT_TRUE(controls_.pixels.empty());
}

TEST_F(RefreshTest, RejectsTextsThatAreNoNumbers) {
  const char* cases[] = {"", "   ", "1,5", "1 000", "2x", "1e99999", "--1"};
  for (const char* text : cases) {
    // All cases use the same box, so each text replaces the one before and the error can only be
    // about the current one. The comma fails because the separator here is a point, and 1e99999
    // because it is beyond the range of Extended.
    Type(Box::SpeedX, 7, text);
    try {
      RefreshClick(table_, controls_);
      ADD_FAILURE() << "'" << text << "' was accepted";
    } catch (const ConvertError& e) {
      EXPECT_EQ(e.what(), "'" + std::string(text) + "' is not a valid floating point value");
    }
  }
}

TEST_F(RefreshTest, APresetReplacesWhateverWasTypedAndTheTimeStep) {
  // No box can be read as a number, so a preset that looked at any of them before overwriting it
  // would throw.
  for (int i = 1; i <= kTaonCount; ++i)
    for (const Box box : kBoxes) Type(box, i, "not a number");
  controls_.SetDifferentText("0.001");
  table_.Different = 0.001L;
  controls_.structure = Structure::System3;
  RefreshClick(table_, controls_);
  EXPECT_EQ(controls_.BoxText(Box::X, 3), "-12.3");
  EXPECT_EQ(controls_.BoxText(Box::SpeedY, 3), "-2");
  EXPECT_EQ(controls_.BoxText(Box::Y, 4), "1000.403");
  EXPECT_EQ(controls_.different_text, "0.0005");
  EXPECT_EQ(HexOf(table_.Different), "3BDF4F8D976E1283F43F");
}

TEST(TaonRecordPacking, KeepsThePaddingAndTakesPositionsAndSpeedsFromTheBoxes) {
  TaonTable table;
  FakeControls controls;
  LoadStartupScenario(table, controls);
  const std::uint8_t padding[] = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02};
  std::copy(std::begin(padding), std::end(padding), table.TaonRecord.begin() + kPaddingOffset);
  // A third has no short decimal form, so passing it through a box text of 15 digits would change
  // its bits.
  table.ParamC[4] = 1.0L / 3;  // a parameter goes in bit for bit
  table.Different = 0.001L;
  controls.SetBoxText(Box::SpeedX, 5, "1.25");  // positions and speeds as the boxes say
  controls.SetBoxText(Box::Y, 6, "-7");
  table.CurY[6] = 99;  // not what the record takes

  PackTaonRecord(table, controls);

  // The padding was filled with bytes other than zero, so a record that was cleared or built from
  // scratch would fail here.
  EXPECT_EQ(HexOf(table.TaonRecord.data() + kPaddingOffset, 6), "DEADBEEF0102");
  EXPECT_EQ(HexOf(RecordValue(table.TaonRecord, RecordOffset(Box::C, 4))), HexOf(1.0L / 3));
  EXPECT_EQ(RecordValue(table.TaonRecord, RecordOffset(Box::SpeedX, 5)), 1.25L);
  EXPECT_EQ(RecordValue(table.TaonRecord, RecordOffset(Box::Y, 6)), -7.0L);
  EXPECT_EQ(RecordValue(table.TaonRecord, kTimeStepOffset), 0.001L);
}

TEST(TaonRecordPacking, ARejectedBoxLeavesTheRecordWhole) {
  TaonTable table;
  FakeControls controls;
  LoadStartupScenario(table, controls);
  const TaonRecordBytes before = table.TaonRecord;
  // The bad text is in the last box of the last taon, while this changed strength belongs to the
  // first. If packing wrote values as it went, the 5 would already be in the record when the error
  // came, so all boxes must be read before anything is stored.
  table.ParamA[1] = 5;
  controls.SetBoxText(Box::SpeedY, 7, "x");
  EXPECT_THROW(PackTaonRecord(table, controls), ConvertError);
  EXPECT_EQ(HexOf(table.TaonRecord), HexOf(before));
}

}  // namespace
}  // namespace quondel
