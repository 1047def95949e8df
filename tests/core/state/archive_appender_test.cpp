// Appends on a thread of their own: every snapshot handed over is in the archive, whole
// and in order, once the appender has finished or gone; a failure is thrown once, to
// the run, and nothing is appended after it.
#include "state/archive_appender.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_folder.h"

namespace quondel {
namespace {

const ArchiveSettings kSettings{Structure::System7, LawForm::PES, Brake::Brake1, Scale::Sc3, 0.0005L};

TaonRecordBytes RecordOf(std::int64_t step) {
  TaonRecordBytes record{};
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(step * 7 + i);
  return record;
}

class ArchiveAppenderTest : public ::testing::Test {
 protected:
  test::TempFolder folder_{"archive-appender"};
  std::string path_ = (folder_.path() / "a.qarc").string();
};

TEST_F(ArchiveAppenderTest, EverySnapshotHandedOverIsInTheArchiveInOrder) {
  for (const bool finished : {true, false}) {
    SCOPED_TRACE(finished ? "finished" : "gone without finishing");
    std::filesystem::remove(path_);
    {
      ArchiveAppender appender(path_, kSettings);
      for (std::int64_t step = 10; step <= 500; step += 10) appender.Append(step, RecordOf(step));
      EXPECT_EQ(appender.last_step(), 500);
      if (finished) {
        EXPECT_EQ(appender.Finish(), 50);
      }
    }
    const RunArchive archive(path_);
    ASSERT_EQ(archive.size(), 50);
    for (std::int64_t i = 0; i < 50; ++i) {
      const ArchiveSnapshot s = archive.At(i);
      EXPECT_EQ(s.step, (i + 1) * 10);
      EXPECT_EQ(s.record, RecordOf(s.step));
    }
  }
}

TEST_F(ArchiveAppenderTest, AnArchiveGoesOnAfterItsLastSnapshot) {
  {
    ArchiveAppender appender(path_, kSettings);
    appender.Append(100, RecordOf(100));
    appender.Finish();
  }
  ArchiveAppender again(path_, kSettings);
  EXPECT_EQ(again.last_step(), 100);
  again.Append(200, RecordOf(200));
  EXPECT_EQ(again.Finish(), 2);
  ArchiveSettings other = kSettings;
  other.brake = Brake::Brake2;
  EXPECT_THROW(ArchiveAppender(path_, other), ArchiveError);
}

TEST_F(ArchiveAppenderTest, AFailureIsThrownOnceAndEndsTheAppends) {
  ArchiveAppender appender(path_, kSettings);
  appender.Append(100, RecordOf(100));
  appender.Append(50, RecordOf(50));  // refused by the writer: its step is not after the last
  try {
    appender.Finish();
    FAIL() << "the refused snapshot was not told";
  } catch (const ArchiveError& e) {
    EXPECT_EQ(e.problem(), ArchiveProblem::StepNotAfter);
  }
  appender.Append(200, RecordOf(200));
  EXPECT_EQ(appender.Finish(), 1);
  EXPECT_EQ(RunArchive(path_).size(), 1);
}

}  // namespace
}  // namespace quondel
