// TaonRecord: its byte layout, the bytes a Refresh packs into it, and its unpacking.
// The packing itself is tested with Refresh.
#include "state/taon_record.h"

#include <gtest/gtest.h>

#include "fake_controls.h"
#include "scenarios/refresh.h"
#include "scenarios/startup.h"
#include "state/scenario_file.h"
#include "state/table_bits.h"

namespace quondel {
namespace {

// One line per block of seven values (A, B, C, D, x, y, speed x, speed y), then the
// time step and the six padding bytes.
constexpr const char* kStartupRecord[] = {
    "00000000000000800040000000000000008000400000000000000080004000000000000000800040000000000000008000400000"
    "000000000000000000000000000000000000",
    "9A99999999999999FD3F9A99999999999999FD3F9A99999999999999FE3F9A99999999999999FE3F9A99999999999999FE3F9A99"
    "999999999999FD3F83C0CAA145B6F3AD0040",
    "BA490C022B8716D9FD3FBA490C022B8716D9FD3FBA490C022B8716D9FD3FBA490C022B8716D9FD3FBA490C022B8716D9FD3FBA49"
    "0C022B8716D9FD3F0000000000000080FF3F",
    "00000000000000C8034000000000000000C80340BA490C022B8716D9FE3FBA490C022B8716D9FE3FBA490C022B8716D9FE3F0000"
    "0000000000C803400000000000000080FF3F",
    "00000000000000C002C000000000000000C00240CDCCCCCCCCCCCCC402C033333333333333BB02C033333333333333BB02C0CDCC"
    "CCCCCCCCCCC402C03F355EBA490C02ABFF3F",
    "00000000000000C8034000000000000000C8034066666666666666CA03409A999999999999C5034066666666666666CA03403333"
    "333333330B960A403333333333330BFF0840",
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000",
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000",
    "3BDF4F8D976E1283F43F000000000000",
};

// Laid out like the start-up record: a block is 7 values of 10 bytes, thus 140 hex digits split
// over two adjacent literals, and a comma ends it. The last entry has 32 digits, 10 bytes of time
// step and 6 of padding. Together that is 8 * 70 + 16 = 576 bytes.
constexpr const char* kSystem1Record[] = {
    "00000000000000800040000000000000008000400000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000",
    "9A99999999999999FD3F9A99999999999999FD3F9A99999999999999FD3F9A99999999999999FD3F9A99999999999999FD3F9A99"
    "999999999999FD3F83C0CAA145B6F3AD0040",
    "BA490C022B8716D9FD3FBA490C022B8716D9FD3FBA490C022B8716D9FD3FBA490C022B8716D9FD3FEF38454772F90FD9FD3FBA49"
    "0C022B8716D9FD3F0000000000000080FF3F",
    "00000000000000C8034000000000000000C8034000000000000000C803400AD7A3703D0AD783FF3F0AD7A3703D0AD783FF3F0AD7"
    "A3703D0AD783FF3F0000000000000080FF3F",
    "00000000000000C002C000000000000000C00240CDCCCCCCCCCCCCC402C079E9263108AC1CBAFFBFC1CAA145B6F3FDB4FFBF77BE"
    "9F1A2FDD24E6FFBF3F355EBA490C02ABFF3F",
    "00000000000000C8034000000000000000C80340CDCCCCCCCCCC449C0A40986E1283C0CA19FA08401F85EB51B81E01FA08C07593"
    "1804560E458309403333333333330BFF0840",
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000",
    "00000000000000A001C000000000000000A001C00000000000000000000000000000000000000000000000000000000000000000"
    "000000000000000000000000000000000000",
    "3BDF4F8D976E1283F43F000000000000",
};

// Taking the array by reference lets N be deduced, so no length has to be passed. The lines are
// joined in order with nothing between them, to match the unbroken text of HexOf.
template <std::size_t N>
std::string Joined(const char* const (&lines)[N]) {
  std::string all;
  for (const char* line : lines) all += line;
  return all;
}

// The load has to come before the Refresh: with TableOfData the expected record is made of the
// start-up values, which a new table does not hold. Each call uses a new table and controls, so no
// result depends on an earlier one.
TaonRecordBytes RecordAfterRefresh(Structure structure) {
  TaonTable table;
  FakeControls controls;
  LoadStartupScenario(table, controls);
  controls.structure = structure;
  RefreshClick(table, controls);
  return table.TaonRecord;
}

// An offset is 70 times the block's place plus 10 times (taon - 1). For D of taon 7 that is 3 * 70
// + 6 * 10 = 270, and for speed y of taon 7 it is 490 + 60 = 550. That last value ends at 560,
// where the time step begins, and the padding follows ten bytes later. Files already saved depend
// on these numbers.
TEST(TaonRecordLayout, OffsetsOfTheEightBlocksAndTheTimeStep) {
  const struct {
    Box block;
    int taon;
    std::size_t offset;
  } cases[] = {
      {Box::A, 1, 0},   {Box::A, 7, 60},  {Box::B, 1, 70},       {Box::C, 3, 160},      {Box::D, 7, 270},
      {Box::X, 1, 280}, {Box::Y, 2, 360}, {Box::SpeedX, 1, 420}, {Box::SpeedY, 1, 490}, {Box::SpeedY, 7, 550},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RecordOffset(c.block, c.taon), c.offset) << static_cast<int>(c.block) << " of taon " << c.taon;
  EXPECT_EQ(kTimeStepOffset, 560u);
  EXPECT_EQ(kPaddingOffset, 570u);
}

TEST(TaonRecordPacking, PinnedBytesOfTheStartupTableAndOfSystem1) {
  const struct {
    const char* name;
    Structure structure;
    std::string hex;
  } cases[] = {
      {"start-up table of data", Structure::TableOfData, Joined(kStartupRecord)},
      {"System1", Structure::System1, Joined(kSystem1Record)},
  };
  for (const auto& c : cases) {
    const TaonRecordBytes record = RecordAfterRefresh(c.structure);
    // The whole record is compared first; the shorter checks below then name the field that moved
    // when it fails.
    EXPECT_EQ(HexOf(record), c.hex) << c.name;
    // The values checked by hand against the layout.
    EXPECT_EQ(HexOf(record.data() + kTimeStepOffset, 10), "3BDF4F8D976E1283F43F") << c.name;
    // Taon 1 has the same A and the same x in both scenarios, so one expected text serves both
    // cases.
    EXPECT_EQ(HexOf(record.data() + RecordOffset(Box::A, 1), 10), "00000000000000800040") << c.name;
    EXPECT_EQ(HexOf(record.data() + RecordOffset(Box::X, 1), 10), "00000000000000C002C0") << c.name;
    EXPECT_EQ(HexOf(record.data() + kPaddingOffset, 6), "000000000000") << c.name;
  }
  // Checked for System1 alone, because the speeds of the start-up record are all zero.
  EXPECT_EQ(HexOf(RecordAfterRefresh(Structure::System1).data() + RecordOffset(Box::SpeedY, 1), 10),
            "00000000000000A001C0");  // -5
}

// No Refresh is called here. The load itself must pack the record, or a Save made straight after
// the start would not write the start-up scenario.
TEST(TaonRecordPacking, StartupAloneFillsTheRecordARefreshWould) {
  TaonTable table;
  FakeControls controls;
  LoadStartupScenario(table, controls);
  EXPECT_EQ(HexOf(table.TaonRecord), Joined(kStartupRecord));
}

TEST(TaonRecordUnpacking, LoadsEveryCopyOfPositionAndSpeedBitForBit) {
  TaonRecordBytes record{};
  for (int i = 1; i <= kTaonCount; ++i)
    for (const Box block : kBoxes)
      SetRecordValue(record, RecordOffset(block, i), 100 * static_cast<int>(block) + i + 1.0L / 7);
  // 0.25 is exact in binary, so a plain comparison is enough for it at the end.
  SetRecordValue(record, kTimeStepOffset, 0.25L);
  TaonTable table;
  UnpackTaonRecord(record, table);
  for (int i = 1; i <= kTaonCount; ++i) {
    // The expected bytes are read back from the record at the block's own offset, so the table is
    // held against what was stored and not against the formula computed a second time.
    const auto value = [&](Box b) { return HexOf(RecordValue(record, RecordOffset(b, i))); };
    EXPECT_EQ(HexOf(table.ParamA[i]), value(Box::A));
    EXPECT_EQ(HexOf(table.ParamD[i]), value(Box::D));
    // A position is kept three times, as drawn, current and next, and a speed only twice, as
    // current and next. Every copy must be loaded, or the table would hold values of two scenarios
    // at once.
    for (const Extended v : {table.PosX[i], table.CurX[i], table.NextX[i]})
      EXPECT_EQ(HexOf(v), value(Box::X));
    for (const Extended v : {table.PosY[i], table.CurY[i], table.NextY[i]})
      EXPECT_EQ(HexOf(v), value(Box::Y));
    for (const Extended v : {table.CurVX[i], table.NextVX[i]}) EXPECT_EQ(HexOf(v), value(Box::SpeedX));
    for (const Extended v : {table.CurVY[i], table.NextVY[i]}) EXPECT_EQ(HexOf(v), value(Box::SpeedY));
  }
  EXPECT_EQ(table.Different, 0.25L);
}

}  // namespace
}  // namespace quondel
