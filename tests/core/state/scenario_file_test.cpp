// Open and Save of scenario files: the record read and written whole, what a failed
// Open leaves, and what a Save writes. The writer's own rules are tested with it.
#include "state/scenario_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "common/errors.h"
#include "fake_controls.h"
#include "motion/time_step.h"
#include "scenarios/open_scenario.h"
#include "scenarios/refresh.h"
#include "scenarios/startup.h"
#include "state/table_bits.h"
#include "state/taon_record.h"
#include "temp_folder.h"
#include "test_files.h"

namespace quondel {
namespace {

namespace fs = std::filesystem;

using Bytes = std::string;

using test::ReadFile;
using test::WriteFile;
// Built from the iterators, not from a C string, so zero bytes inside the record do not end it. As
// a string it compares directly with what ReadFile returns.
Bytes BytesOf(const TaonRecordBytes& record) { return Bytes(record.begin(), record.end()); }

using test::OpenDescriptors;

bool IsRoot() { return ::geteuid() == 0; }

// Each test starts with the start-up scenario loaded into its own table and controls, and with a
// folder of its own. A test that needs another scenario on disk takes it from ScenarioBytes, which
// leaves the fixture's table alone.
class ScenarioFileTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadStartupScenario(table_, controls_); }

  // A valid scenario unlike the start-up one, with padding bytes of its own.
  Bytes ScenarioBytes() {
    // A local table and controls, so that a test may call this at any point, even between a
    // Snapshot and its comparison, without changing the state under test.
    TaonTable t;
    FakeControls c;
    c.structure = Structure::System1;
    RefreshClick(t, c);
    // A Refresh packs zeros as padding, so these nonzero bytes reveal an Open or Save that
    // rebuilds the record from the table instead of keeping the bytes it read.
    const std::uint8_t padding[] = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02};
    std::copy(std::begin(padding), std::end(padding), t.TaonRecord.begin() + kPaddingOffset);
    return BytesOf(t.TaonRecord);
  }

  std::string ScenarioHex() {
    // The string returned by ScenarioBytes lives until the end of this full expression, long
    // enough for HexOf to read through the pointer. Keeping that pointer in a variable would leave
    // it dangling.
    return HexOf(reinterpret_cast<const std::uint8_t*>(ScenarioBytes().data()), kTaonRecordSize);
  }

  // Everything an Open may change.
  std::string Snapshot() {
    // The table's values go in as hex of their bytes, so two snapshots differ even when only the
    // last bit of one value does.
    std::string s = TableBits(table_) + HexOf(table_.TaonRecord) + "\n" + controls_.different_text + "\n";
    for (const auto& [key, text] : controls_.boxes)
      s += std::to_string(static_cast<int>(key.first)) + "/" + std::to_string(key.second) + " " + text + "\n";
    return s + "clears " + std::to_string(controls_.clears) + " pixels " +
           std::to_string(controls_.pixels.size());
  }

  // Must stay declared before dir_, whose initializer calls it: members are initialized in the
  // order of declaration.
  test::TempFolder folder_{"quondel-scenario"};
  fs::path dir_ = folder_.path();
  TaonTable table_;
  FakeControls controls_;
};

TEST_F(ScenarioFileTest, OpenLoadsTheRecordAndSaveWritesItBackWithItsPadding) {
  const Bytes scenario = ScenarioBytes();
  WriteFile(dir_ / "in.elec", scenario);
  // A count and caption other than zero, to show that an Open leaves the elapsed time as it was.
  table_.TimeCount = 17;
  controls_.time_caption = "17";

  OpenScenarioFile(table_, controls_, (dir_ / "in.elec").string());

  EXPECT_EQ(controls_.BoxText(Box::Y, 5), "-1000.0175");
  EXPECT_EQ(controls_.BoxText(Box::C, 5), "0.42395");
  EXPECT_EQ(controls_.BoxText(Box::SpeedY, 1), "-5");
  EXPECT_EQ(controls_.different_text, "0.0005");
  EXPECT_EQ(table_.PosY[5], -1000.0175L);
  EXPECT_EQ(table_.NextVY[2], -5.0L);
  EXPECT_EQ(table_.TimeCount, 17);
  EXPECT_EQ(controls_.time_caption, "17");
  // Loading the start-up scenario draws nothing, so these counts belong to the Open alone: one
  // clear and one pixel for each of the seven taons.
  EXPECT_EQ(controls_.clears, 1);
  EXPECT_EQ(controls_.pixels.size(), 7u);

  SaveScenarioFile(table_, (dir_ / "out.elec").string());
  EXPECT_EQ(HexOf(reinterpret_cast<const std::uint8_t*>(ReadFile(dir_ / "out.elec").data()), kTaonRecordSize),
            HexOf(reinterpret_cast<const std::uint8_t*>(scenario.data()), kTaonRecordSize));
}

TEST_F(ScenarioFileTest, ALongerFileOpensByItsFirstRecord) {
  const Bytes scenario = ScenarioBytes();
  // The file has 576 + 1000 = 1576 bytes. The tail is filled with 7F, so a read from the wrong end
  // or past the first record would not match.
  WriteFile(dir_ / "long.elec", scenario + Bytes(1000, '\x7F'));
  OpenScenarioFile(table_, controls_, (dir_ / "long.elec").string());
  EXPECT_EQ(BytesOf(table_.TaonRecord), scenario);
}

TEST_F(ScenarioFileTest, AReadOnlyFileOpens) {
  WriteFile(dir_ / "ro.elec", ScenarioBytes());
  fs::permissions(dir_ / "ro.elec", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_NO_THROW(OpenScenarioFile(table_, controls_, (dir_ / "ro.elec").string()));
  EXPECT_EQ(BytesOf(table_.TaonRecord), ScenarioBytes());
}

TEST_F(ScenarioFileTest, AFailedOpenChangesNothingAndClosesTheFile) {
  // Each make prepares the path it is given, and the two "missing" cases leave it absent. The
  // short file has 575 bytes, one less than a record, which is the closest a file can come to
  // being whole and still fail.
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* message;
    bool needs_non_root;
  } cases[] = {
      {"missing", [](const fs::path&) {}, "File not found", false},
      {"missing folder", [](const fs::path&) {}, "File not found", false},
      {"empty", [](const fs::path& p) { WriteFile(p, ""); }, "Read beyond end of file", false},
      {"one byte short", [&](const fs::path& p) { WriteFile(p, ScenarioBytes().substr(0, 575)); },
       "Read beyond end of file", false},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "File access denied", false},
      {"mode 000",
       [&](const fs::path& p) {
         WriteFile(p, ScenarioBytes());
         fs::permissions(p, fs::perms::none);
       },
       "File access denied", true},
  };
  for (const auto& c : cases) {
    if (c.needs_non_root && IsRoot()) continue;  // root reads whatever the mode says
    // Here the parent folder is absent as well, while the other cases use their name as the file
    // name directly in dir_.
    const fs::path path = std::string(c.name) == "missing folder" ? dir_ / "none" / "x.elec" : dir_ / c.name;
    c.make(path);
    // Both readings are taken after make has run, so any difference afterwards comes from the
    // Open.
    const std::string before = Snapshot();
    const int descriptors = OpenDescriptors();
    try {
      OpenScenarioFile(table_, controls_, path.string());
      ADD_FAILURE() << c.name << " opened";
    } catch (const FileError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
    EXPECT_EQ(Snapshot(), before) << c.name;
    EXPECT_EQ(OpenDescriptors(), descriptors) << c.name;
  }
}

TEST_F(ScenarioFileTest, ValuesThatAreNoNumbersLoadUncheckedAndFailWhereTheyAreFirstUsed) {
  const struct {
    const char* name;
    Box block;
    int taon;
    const char* bytes;
    std::optional<Scale> scale;
    const char* message;  // of the drawing that ends Open; empty when it draws
  } cases[] = {
      {"NaN as A", Box::A, 1, "00000000000000C0FF7F", std::nullopt,
       "'NAN' is not a valid floating point value"},
      {"infinity as y", Box::Y, 2, "0000000000000080FF7F", Scale::Sc3, "Invalid floating point operation"},
      {"unnormal as C", Box::C, 1, "000000000000004000C0", Scale::Sc3, ""},
  };
  // The bad value is put into an otherwise valid record, so nothing else can cause the failure.
  // For "infinity as y" the block is y and the taon 2, which makes its place byte 360.
  for (const auto& c : cases) {
    TaonRecordBytes record = RecordFromHex(ScenarioHex());
    // RecordFromHex fills only as many bytes as the text has, here ten, and leaves the rest zero.
    // The copy below therefore takes kExtendedBytes and no more.
    const TaonRecordBytes value = RecordFromHex(c.bytes);
    std::copy(value.begin(), value.begin() + kExtendedBytes, record.begin() + RecordOffset(c.block, c.taon));
    WriteFile(dir_ / c.name, BytesOf(record));
    controls_.scale = c.scale;
    try {
      OpenScenarioFile(table_, controls_, (dir_ / c.name).string());
      EXPECT_STREQ("", c.message) << c.name;
    } catch (const QuondelError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
    // Unlike an Open that fails while reading, one that fails at the drawing has already replaced
    // the record and the table, so this holds whether or not it threw.
    EXPECT_EQ(BytesOf(table_.TaonRecord), BytesOf(record)) << c.name;
    // Only the blocks used in the cases are told apart, and everything other than A and C is
    // looked up as y. A new case for another block needs its own branch here.
    const ExtendedPerTaon& loaded = c.block == Box::A   ? table_.ParamA
                                    : c.block == Box::C ? table_.ParamC
                                                        : table_.CurY;
    // Compared as bytes because a NaN is unequal even to itself.
    EXPECT_EQ(HexOf(loaded[c.taon]), c.bytes) << c.name;
  }
}

TEST_F(ScenarioFileTest, SaveWritesTheScenarioOfTheLastLoadNotTheStateARunReached) {
  // Start-up, a preset, and an opened file each set what a later Save writes.
  SaveScenarioFile(table_, (dir_ / "startup.elec").string());
  // A second table, refreshed after the same load, supplies the expected bytes, so the fixture's
  // own table is saved without ever having had a Refresh.
  TaonTable refreshed;
  FakeControls fresh;
  LoadStartupScenario(refreshed, fresh);
  RefreshClick(refreshed, fresh);
  EXPECT_EQ(ReadFile(dir_ / "startup.elec"), BytesOf(refreshed.TaonRecord));

  controls_.structure = Structure::System3;
  controls_.scale = std::nullopt;
  RefreshClick(table_, controls_);
  // Taken before the run, since this is what the Save must still write after 50 steps.
  const Bytes system3 = BytesOf(table_.TaonRecord);
  for (int step = 0; step < 50; ++step) MakeStep(table_, controls_);
  // An ASSERT, because if the run had not moved anything the comparison below would prove nothing.
  ASSERT_NE(table_.PosY[1], 25.0L);  // the run has moved taon 1
  SaveScenarioFile(table_, (dir_ / "system3.elec").string());
  EXPECT_EQ(ReadFile(dir_ / "system3.elec"), system3);

  const Bytes opened = ScenarioBytes();
  WriteFile(dir_ / "in.elec", opened);
  OpenScenarioFile(table_, controls_, (dir_ / "in.elec").string());
  // The same run after an Open: the saved file must equal the opened one down to its nonzero
  // padding.
  for (int step = 0; step < 50; ++step) MakeStep(table_, controls_);
  SaveScenarioFile(table_, (dir_ / "opened.elec").string());
  EXPECT_EQ(ReadFile(dir_ / "opened.elec"), opened);
}

}  // namespace
}  // namespace quondel
