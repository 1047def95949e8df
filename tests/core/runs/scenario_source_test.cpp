// A snapshot of an archive as a SCENARIO word: which snapshot a word names, and the
// settings that a run from it takes from the archive unless they are given.
#include "runs/scenario_source.h"

#include <gtest/gtest.h>

#include <string>

#include "runs/setting_table.h"
#include "temp_folder.h"

namespace quondel {
namespace {

// The structure, brake and scale here differ from what the same settings hold when nothing is
// given (no structure, Brake1, Sc3), so a value taken from the archive cannot pass for a default.
const ArchiveSettings kSettings{Structure::System5, LawForm::PE, Brake::Brake4, Scale::Sc6, 0.001L};

// Builds a record of zeros whose first byte is the low byte of the step. Step 300 gives 300 - 256
// = 44, so the records of 100, 200 and 300 still differ from one another.
TaonRecordBytes RecordOf(std::int64_t step) {
  TaonRecordBytes record{};
  record[0] = static_cast<std::uint8_t>(step);
  return record;
}

class SnapshotWordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The writer is local to SetUp, so it is destroyed before a test body opens the archive for
    // reading.
    ArchiveWriter writer(path_, kSettings);
    for (const std::int64_t step : {100, 200, 300}) writer.Append(step, RecordOf(step));
  }
  // Must stay declared before path_, whose initialiser calls folder_.path(); members are built in
  // the order of their declaration.
  test::TempFolder folder_{"snapshot-word"};
  std::string path_ = (folder_.path() / "run.qarc").string();
};

TEST_F(SnapshotWordTest, AWordNamesItsSnapshot) {
  const struct {
    const char* word;
    std::int64_t step;
  } cases[] = {{"200", 200}, {"last", 300}, {"-1", 300}, {"-3", 100}, {"100", 100}};
  // Negative words count back from the end: of three snapshots, -1 is step 300 and -3 is step 100.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const Scenario s = ScenarioFromArgument(path_ + "@" + c.word);
    EXPECT_EQ(s.kind, ScenarioKind::File);
    EXPECT_EQ(s.step, c.step);
    EXPECT_EQ(s.record, RecordOf(c.step));
    // The name carries the step that the word resolved to, while the label keeps the word as
    // given: @last gives the name run@300 and a label that still ends in @last.
    EXPECT_EQ(s.name, "run@" + std::to_string(c.step));
    EXPECT_EQ(s.label, path_ + "@" + c.word);
    ASSERT_TRUE(s.archived.has_value());
    EXPECT_FALSE(FirstDifference(*s.archived, kSettings).has_value());
  }
  // With three snapshots, -4 is one too far back, and 150 lies between two stored steps without
  // being rounded to either. 1e2 and 0x64 would both mean the stored step 100, so their refusal
  // shows that a step is taken in plain decimal digits.
  for (const char* word : {"", "150", "-4", "-0", "+1", "first", "1e2", "0x64"}) {
    SCOPED_TRACE(word);
    try {
      ScenarioFromArgument(path_ + "@" + word);
      ADD_FAILURE() << "a snapshot for @" << word;
    } catch (const ArchiveError& e) {
      EXPECT_EQ(e.problem(), ArchiveProblem::NoSuchSnapshot);
    }
  }
}

TEST_F(SnapshotWordTest, TheArchivesSettingsHoldUnlessGiven) {
  const Scenario snapshot = ScenarioFromArgument(path_ + "@last");
  RunSettings none;
  const RunSettings taken = SettingsForScenario(none, snapshot);
  EXPECT_EQ(taken.structure, Structure::System5);
  EXPECT_EQ(taken.law, LawForm::PE);
  EXPECT_EQ(taken.brake, Brake::Brake4);
  EXPECT_EQ(taken.scale, Scale::Sc6);
  EXPECT_FALSE(taken.time_step.has_value());  // the record's own

  // Given, even at their defaults, they hold.
  RunSettings given;
  for (const auto& [setting, text] : {std::pair{Setting::Structure, "System7"},
                                      {Setting::Law, "PES"},
                                      {Setting::Brake, "1"},
                                      {Setting::Scale, "3"}})
    ReadSetting(given, setting, text);
  const RunSettings kept = SettingsForScenario(given, snapshot);
  EXPECT_EQ(kept.structure, Structure::System7);
  EXPECT_EQ(kept.law, LawForm::PES);
  EXPECT_EQ(kept.brake, Brake::Brake1);
  EXPECT_EQ(kept.scale, Scale::Sc3);

  // Any other scenario keeps the settings as they are.
  const RunSettings preset = SettingsForScenario(none, ScenarioFromArgument("System2"));
  EXPECT_FALSE(preset.structure.has_value());
  EXPECT_EQ(preset.brake, Brake::Brake1);
}

TEST(SnapshotWord, ANameThatIsNoArchiveWordIsAFile) {
  // The first name has its @ inside an ordinary file name, the second has no @ at all, and the
  // third has .qarcs before it instead of .qarc. They are treated as paths, and opening them fails
  // because the folder does not exist.
  for (const char* name : {"/no/such/a@b.elec", "/no/such/run.qarc", "/no/such/x.qarcs@1"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(ScenarioFromArgument(name), FileError);
  }
}

}  // namespace
}  // namespace quondel
