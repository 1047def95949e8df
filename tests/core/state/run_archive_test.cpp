// The archive of a run: what it holds reads back bit for bit, at the documented places;
// a torn or damaged tail is skipped and cut before the next append; a killed writer
// leaves an archive that opens and goes on; and every file it refuses is left as it was.
#include "state/run_archive.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "common/crc32.h"
#include "common/errors.h"
#include "fake_controls.h"
#include "motion/time_step.h"
#include "scenarios/open_scenario.h"
#include "scenarios/refresh.h"
#include "state/table_bits.h"
#include "state/taon_record.h"
#include "temp_folder.h"
#include "test_files.h"

namespace quondel {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// The format's sizes as signed 64-bit numbers, so they mix with file offsets and skipped byte
// counts without unsigned wrap. The layout test below pins them at 64 and 604 bytes.
constexpr std::int64_t kHeader = kArchiveHeaderSize, kSnapshot = kArchiveSnapshotSize;

// The header bytes 07 01 02 05 that later tests expect follow from these values. 0.0625 is a power
// of two, held exactly, which lets a later test change its last bit alone.
const ArchiveSettings kSettings{Structure::System7, LawForm::PE, Brake::Brake2, Scale::Sc5, 0.0625L};

// A record whose every byte tells its snapshot apart from the others.
TaonRecordBytes RecordFor(std::int64_t n) {
  TaonRecordBytes record;
  // Byte i is (n * 31 + i * 7) modulo 256: for n = 2 it starts 62, 69, 76. Neighbouring snapshots
  // differ in each byte, but the pattern comes back after 256 snapshots, so tests that hold more
  // must check the step as well.
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(n * 31 + i * 7);
  return record;
}

// Returns the message for the caller to compare. Its own checks are EXPECTs, so a message with a
// line break or an empty one is reported and the test still goes on.
std::string OneLine(const std::exception& e) {
  const std::string message = e.what();
  EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  EXPECT_FALSE(message.empty());
  return message;
}

// Each test gets a fixture of its own, so Path() names no file until the test writes one.
class RunArchiveTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name = "run.qarc") const { return (folder_.path() / name).string(); }

  // An archive of count snapshots at steps 1000, 2000, ...
  std::string Written(int count, const std::string& name = "run.qarc") {
    // The writer is gone by the time the caller has the path. Tests rely on this: many open their
    // own writer on the same file, which is refused while another one is alive.
    ArchiveWriter writer(Path(name), kSettings);
    for (int i = 1; i <= count; ++i) writer.Append(1000 * i, RecordFor(i));
    return Path(name);
  }

  test::TempFolder folder_{"run-archive"};
};

TEST_F(RunArchiveTest, EverySnapshotOfARealRunReadsBackAndTheRunGoesOnFromItBitForBit) {
  TaonTable table;
  FakeControls controls;
  controls.structure = Structure::System7;
  RefreshClick(table, controls);
  std::vector<TaonRecordBytes> appended;
  {
    ArchiveWriter writer(Path(), kSettings);
    // The table is packed before it moves, so the snapshot at step n holds the state after n
    // steps. Steps 0, 10, ... 60 give 7 snapshots, and the last pass packs without moving, which
    // leaves the table at step 60 for the comparison at the end.
    for (int step = 0; step <= 60; ++step) {
      if (step % 10 == 0) {
        appended.push_back(PackStateRecord(table));
        writer.Append(step, appended.back());
      }
      if (step < 60) MakeStep(table, controls);
    }
  }
  const RunArchive archive(Path());
  ASSERT_EQ(archive.size(), 7);
  EXPECT_EQ(archive.skipped_bytes(), 0);
  EXPECT_FALSE(FirstDifference(archive.settings(), kSettings));
  for (int i = 0; i < 7; ++i) {
    const ArchiveSnapshot s = archive.At(i);
    EXPECT_EQ(s.step, 10 * i);
    EXPECT_EQ(HexOf(s.record), HexOf(appended[i])) << "snapshot " << i;
    EXPECT_FALSE(FirstDifference(s.settings, kSettings));
  }

  // From the snapshot at step 20, 40 more steps reach the state of the run at 60.
  TaonTable again;
  FakeControls again_controls;
  again_controls.structure = Structure::System7;
  // The second run starts from a fresh table and fresh controls, so what the first run had built
  // up can reach it through the record alone. State that a step needs but the record lacks would
  // show as a difference after the 40 steps.
  OpenScenarioRecord(again, again_controls, archive.AtStep(20).record);
  for (int step = 20; step < 60; ++step) MakeStep(again, again_controls);
  EXPECT_EQ(TableBits(again), TableBits(table));
}

TEST_F(RunArchiveTest, HeaderAndSnapshotBytesAreWhereTheFormatPutsThem) {
  const std::string path = Written(2);
  const std::string bytes = ReadFile(path);
  // 64 + 2 * 604 = 1272 bytes: nothing stands between the snapshots or after them.
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kHeader + 2 * kSnapshot));
  const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
  auto u32 = [&](std::size_t at) {
    // Numbers are stored low byte first: 5C 02 00 00 is 0x25C, 604. The top byte is widened to
    // unsigned before its shift, because a value of 128 or more shifted by 24 does not fit an int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
  };
  auto crc = [&](std::size_t at, std::size_t size) {
    return Crc32(std::span<const std::uint8_t>(b + at, size));
  };

  EXPECT_EQ(bytes.substr(0, 16), "Quondel archive\n");
  EXPECT_EQ(u32(16), 1u);
  EXPECT_EQ(u32(20), 64u);
  EXPECT_EQ(u32(24), 604u);
  EXPECT_EQ(HexOf(b + 28, 4), "07010205");  // System7, PE, brake 2, scale 5
  // The time step takes 10 bytes, 32 to 41. Zeros fill the header up to its checksum at 60, which
  // covers all 60 bytes before it, the filling included.
  EXPECT_EQ(HexOf(b + 32, 10), HexOf(0.0625L));
  EXPECT_EQ(bytes.substr(42, 18), std::string(18, '\0'));
  EXPECT_EQ(u32(60), crc(0, 60));

  // The second snapshot starts at 64 + 604 = 668. Inside it the step takes 8 bytes, the record
  // 576, the four settings 4, the time step 10 and the filling 2; the checksum over those 600
  // bytes closes it.
  const std::size_t second = kHeader + kSnapshot;
  EXPECT_EQ(HexOf(b + second, 8), "D007000000000000");  // 2000
  EXPECT_EQ(HexOf(b + second + 8, kTaonRecordSize), HexOf(RecordFor(2)));
  EXPECT_EQ(HexOf(b + second + 584, 4), "07010205");
  EXPECT_EQ(HexOf(b + second + 588, 10), HexOf(0.0625L));
  EXPECT_EQ(bytes.substr(second + 598, 2), std::string(2, '\0'));
  EXPECT_EQ(u32(second + 600), crc(second, 600));
}

TEST_F(RunArchiveTest, EverySettingReadsBackBitForBit) {
  // The time steps are ones that == cannot judge: -0.0 equals 0.0, and a NaN differs from itself.
  // FirstDifference must find the NaN equal to its own copy, and the hex comparison below also
  // tells the sign of zero.
  const ArchiveSettings cases[] = {
      {Structure::TableOfData, LawForm::E, Brake::Brake1, Scale::Sc1, 0.01L},
      {Structure::System9, LawForm::PESE, Brake::Brake5, Scale::Sc7, -0.0L},
      {Structure::System1, LawForm::PES, Brake::Brake3, Scale::Sc4,
       std::numeric_limits<Extended>::denorm_min()},
      {Structure::System5, LawForm::PE, Brake::Brake4, Scale::Sc2,
       std::numeric_limits<Extended>::quiet_NaN()},
  };
  for (const ArchiveSettings& settings : cases) {
    const std::string path = Path("settings.qarc");
    // Without this the writer would find the archive of the case before, under other settings, and
    // refuse it.
    fs::remove(path);
    // The writer is a temporary, gone at the end of the statement, so the archive is closed before
    // it is read.
    ArchiveWriter(path, settings).Append(0, RecordFor(0));
    const RunArchive archive(path);
    EXPECT_FALSE(FirstDifference(archive.settings(), settings));
    EXPECT_FALSE(FirstDifference(archive.At(0).settings, settings));
    EXPECT_EQ(HexOf(archive.settings().time_step), HexOf(settings.time_step));
  }
}

TEST_F(RunArchiveTest, IndicesCountFromBothEnds) {
  const RunArchive archive(Written(5));
  // With 5 snapshots the valid indices are -5 to 4, and -1 is the last one.
  const std::pair<std::int64_t, std::int64_t> held[] = {{0, 1000},  {1, 2000},  {4, 5000},
                                                        {-1, 5000}, {-2, 4000}, {-5, 1000}};
  for (const auto& [index, step] : held) EXPECT_EQ(archive.At(index).step, step) << index;
  // The first index past each end, one further, and the lowest 64-bit number, whose negation would
  // overflow. The message must give the index as it was asked for, not one already shifted by the
  // size.
  for (const std::int64_t index :
       {std::int64_t{5}, std::int64_t{6}, std::int64_t{-6}, std::numeric_limits<std::int64_t>::min()}) {
    try {
      archive.At(index);
      ADD_FAILURE() << index;
    } catch (const ArchiveError& e) {
      EXPECT_EQ(e.problem(), ArchiveProblem::NoSuchSnapshot);
      EXPECT_EQ(OneLine(e), "it holds 5 snapshots: there is no snapshot " + std::to_string(index));
    }
  }
}

TEST_F(RunArchiveTest, TheSnapshotAtAStepIsFoundOrNamedAbsent) {
  const RunArchive archive(Written(1000));
  // Snapshot i is at step 1000 * (i + 1), so step 500000 is index 499. The steps take in both ends
  // and the middle.
  for (const std::int64_t step : {1000, 2000, 499000, 500000, 501000, 999000, 1000000}) {
    EXPECT_EQ(archive.IndexOfStep(step), step / 1000 - 1);
    EXPECT_EQ(HexOf(archive.AtStep(step).record), HexOf(RecordFor(step / 1000)));
  }
  // Absent steps before the first, just beside it, between two snapshots (500500 lies between
  // indices 499 and 500), after the last, and below zero. IndexOfStep answers with an empty result
  // where AtStep throws.
  for (const std::int64_t step : {0, 999, 1001, 500500, 1000001, -1000}) {
    EXPECT_FALSE(archive.IndexOfStep(step)) << step;
    try {
      archive.AtStep(step);
      ADD_FAILURE() << step;
    } catch (const ArchiveError& e) {
      EXPECT_EQ(e.problem(), ArchiveProblem::NoSuchSnapshot);
      EXPECT_EQ(OneLine(e), "it holds no snapshot at step " + std::to_string(step) +
                                " (its 1000 snapshots are at steps 1000 to 1000000)");
    }
  }
}

TEST_F(RunArchiveTest, ANewArchiveHoldsItsHeaderAndNoSnapshot) {
  { ArchiveWriter writer(Path(), kSettings); }
  // The writer's constructor puts the header down by itself; no append is needed for a file that
  // opens.
  EXPECT_EQ(fs::file_size(Path()), static_cast<std::uintmax_t>(kHeader));
  const RunArchive archive(Path());
  EXPECT_EQ(archive.size(), 0);
  EXPECT_FALSE(FirstDifference(archive.settings(), kSettings));
  try {
    archive.AtStep(0);
    ADD_FAILURE();
  } catch (const ArchiveError& e) {
    // With no snapshot there is no first and last step, so the message leaves out the range that
    // it gives for a filled archive.
    EXPECT_EQ(OneLine(e), "it holds no snapshot at step 0");
  }
}

// Every cut of the last snapshot, and a byte of it changed in each of its parts: the
// reader skips it and says how many bytes; the writer cuts them off and goes on.
TEST_F(RunArchiveTest, ATornOrDamagedLastSnapshotIsSkippedAndCutBeforeTheNextAppend) {
  const std::string whole = ReadFile(Written(3));
  std::vector<std::pair<std::string, std::int64_t>> damaged;  // the file, the bytes skipped
  // From 1 to 603 bytes of the third snapshot are kept, and just those are to be skipped. Keeping
  // 0 would be an undamaged archive of two.
  for (std::int64_t kept = 1; kept < kSnapshot; ++kept)
    damaged.emplace_back(whole.substr(0, whole.size() - kSnapshot + kept), kept);
  // Offsets inside the last snapshot: the step (0, 7), the record (8, 300, 583), the settings
  // (584, 587), the time step (590), the filling (598) and the checksum (600, 603). The length is
  // still whole, so the checksum has to find the damage, and all 604 bytes are skipped.
  for (const std::size_t at : {0, 7, 8, 300, 583, 584, 587, 590, 598, 600, 603}) {
    std::string flipped = whole;
    flipped[whole.size() - kSnapshot + at] ^= 0x10;
    damaged.emplace_back(flipped, kSnapshot);
  }
  // A torn tail after a damaged last whole one: both are skipped.
  std::string both = whole + whole.substr(kHeader, 100);
  // This is the last byte of the third snapshot, in its checksum; the 100 bytes behind it are the
  // start of another one. The skipped tail is then 604 + 100 = 704 bytes.
  both[whole.size() - 1] ^= 0x01;
  damaged.emplace_back(both, kSnapshot + 100);

  const std::string two = whole.substr(0, whole.size() - kSnapshot);
  for (const auto& [bytes, skipped] : damaged) {
    WriteFile(Path(), bytes);
    {
      const RunArchive archive(Path());
      EXPECT_EQ(archive.size(), 2);
      EXPECT_EQ(archive.skipped_bytes(), skipped);
      EXPECT_EQ(archive.At(-1).step, 2000);
    }
    EXPECT_EQ(ReadFile(Path()), bytes) << "a reader changes nothing";
    ArchiveWriter writer(Path(), kSettings);
    EXPECT_EQ(writer.skipped_bytes(), skipped);
    EXPECT_EQ(writer.last_step(), 2000);
    // Read before any append: the constructor itself cuts the tail. If the cut failed, the append
    // below would land behind the damage, so the test stops here.
    ASSERT_EQ(ReadFile(Path()), two) << skipped;
    writer.Append(3000, RecordFor(3));
    // Appending the same step and record gives back the undamaged file byte for byte, so a
    // snapshot's bytes depend on nothing but its step, record and settings.
    EXPECT_EQ(ReadFile(Path()), whole);
  }
}

TEST_F(RunArchiveTest, SkippedBytesAreToldInOneLine) {
  EXPECT_EQ(SkippedTailNote(1), "its last 1 byte held no whole snapshot and was skipped");
  EXPECT_EQ(SkippedTailNote(604), "its last 604 bytes held no whole snapshot and were skipped");
}

TEST_F(RunArchiveTest, ADamagedSnapshotBeforeTheLastIsNeverTrusted) {
  std::string bytes = ReadFile(Written(4));
  // Snapshots count from 0, so this is the one at step 2000, and offset 200 is byte 192 of its
  // record. Its step stays readable, which is why AtStep can still find it.
  bytes[kHeader + kSnapshot + 200] ^= 0x01;  // in the record of snapshot 1
  WriteFile(Path(), bytes);
  const RunArchive archive(Path());
  // Damage in the middle does not shorten the archive: the snapshot keeps its index, its
  // neighbours stay readable, and the error comes when it is read.
  EXPECT_EQ(archive.size(), 4);
  EXPECT_EQ(archive.At(2).step, 3000);
  for (const auto& read :
       std::vector<std::function<void()>>{[&] { archive.At(1); }, [&] { archive.AtStep(2000); }}) {
    try {
      read();
      ADD_FAILURE();
    } catch (const ArchiveError& e) {
      EXPECT_EQ(e.problem(), ArchiveProblem::DamagedSnapshot);
      EXPECT_EQ(OneLine(e), "its snapshot 1 is damaged: its checksum does not match");
    }
  }
}

TEST_F(RunArchiveTest, AppendsGoOnAfterTheLastSnapshotOfTheSameSettings) {
  Written(2);
  {
    ArchiveWriter writer(Path(), kSettings);
    EXPECT_EQ(writer.size(), 2);
    EXPECT_EQ(writer.skipped_bytes(), 0);
    EXPECT_EQ(writer.last_step(), 2000);
    // Steps need not be evenly spaced, just rising: 2500 follows 2000.
    writer.Append(2500, RecordFor(7));
  }
  const RunArchive archive(Path());
  ASSERT_EQ(archive.size(), 3);
  EXPECT_EQ(archive.At(1).step, 2000);
  EXPECT_EQ(archive.At(2).step, 2500);
  EXPECT_EQ(HexOf(archive.At(2).record), HexOf(RecordFor(7)));
}

TEST_F(RunArchiveTest, AStepThatDoesNotComeAfterTheLastIsRefusedAndNothingWritten) {
  const std::string path = Written(2);
  const std::string before = ReadFile(path);
  ArchiveWriter writer(path, kSettings);
  // An equal step, an earlier one and a negative one. The negative one is also before 2000 but
  // gets the message about the range, so the range is judged first.
  const std::pair<std::int64_t, const char*> cases[] = {
      {2000, "a snapshot at step 2000 does not come after its last one, at step 2000"},
      {1999, "a snapshot at step 1999 does not come after its last one, at step 2000"},
      {-1, "a snapshot's step is 0 or more, not -1"},
  };
  for (const auto& [step, message] : cases) {
    try {
      writer.Append(step, RecordFor(9));
      ADD_FAILURE() << step;
    } catch (const ArchiveError& e) {
      EXPECT_EQ(e.problem(), ArchiveProblem::StepNotAfter);
      EXPECT_EQ(OneLine(e), message);
    }
    EXPECT_EQ(ReadFile(path), before);
  }
  // The same writer, after three refusals, still takes the next step. The archive is then read
  // while that writer is open.
  writer.Append(2001, RecordFor(9));
  EXPECT_EQ(RunArchive(path).size(), 3);
}

// Refused before anything changes: a torn tail stays for the run that made it.
TEST_F(RunArchiveTest, AppendingUnderOtherSettingsIsRefusedNamingTheFirstDifference) {
  // Under matching settings the constructor would cut these 4 extra bytes. That they are still
  // there after each refusal shows that the settings are compared before the cut.
  const std::string bytes = ReadFile(Written(2)) + "torn";
  WriteFile(Path(), bytes);
  auto changed = [](auto change) {
    ArchiveSettings s = kSettings;
    change(s);
    return s;
  };
  // The order of comparison is structure, law, brake, scale, time step; two cases change two
  // settings and expect the earlier one. The last case adds 2^-67 to the time step, one unit in
  // its last place, so even that counts as another setting.
  const struct {
    ArchiveSettings settings;
    ArchiveSetting first;
    const char* word;
  } cases[] = {
      {changed([](ArchiveSettings& s) { s.structure = Structure::System6; }), ArchiveSetting::Structure,
       "structure"},
      {changed([](ArchiveSettings& s) {
         s.structure = Structure::TableOfData;
         s.time_step = 1;
       }),
       ArchiveSetting::Structure, "structure"},
      {changed([](ArchiveSettings& s) {
         s.law = LawForm::PES;
         s.scale = Scale::Sc1;
       }),
       ArchiveSetting::Law, "law"},
      {changed([](ArchiveSettings& s) { s.brake = Brake::Brake1; }), ArchiveSetting::Brake, "brake"},
      {changed([](ArchiveSettings& s) { s.scale = Scale::Sc3; }), ArchiveSetting::Scale, "scale"},
      {changed([](ArchiveSettings& s) { s.time_step = 0.0625L * (1 + 0x1p-63L); }), ArchiveSetting::TimeStep,
       "time step"},
  };
  for (const auto& c : cases) {
    try {
      ArchiveWriter writer(Path(), c.settings);
      ADD_FAILURE() << c.word;
    } catch (const ArchiveError& e) {
      EXPECT_EQ(e.problem(), ArchiveProblem::OtherSettings);
      EXPECT_EQ(e.setting(), c.first);
      EXPECT_EQ(OneLine(e), std::string("it holds a run of another ") + c.word +
                                ": a run appends to an archive only under the archive's settings");
    }
    EXPECT_EQ(ReadFile(Path()), bytes);
  }
}

// Builds a header by hand, with a valid checksum for whatever version it is given, so that a
// refusal of another version is not owed to the checksum. One byte is written for the version, so
// it must be below 256. The time step is left at zero.
std::string HeaderOf(std::uint32_t version) {
  std::string h(64, '\0');
  std::memcpy(h.data(), "Quondel archive\n", 16);
  h[16] = static_cast<char>(version);
  h[20] = 64;
  h[22] = 0;
  h[24] = static_cast<char>(604 & 0xFF);
  h[25] = static_cast<char>(604 >> 8);
  h[28] = 7, h[29] = 1, h[30] = 2, h[31] = 5;
  const std::uint32_t crc =
      Crc32(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(h.data()), 60));
  // The checksum goes in low byte first, as the layout test reads it.
  for (int i = 0; i < 4; ++i) h[60 + i] = static_cast<char>(crc >> (8 * i));
  return h;
}

TEST_F(RunArchiveTest, AFileThatIsNoArchiveOfThisVersionIsRefusedInOneLineAndLeftAsItWas) {
  const std::string good = HeaderOf(1);
  // One flips a bit of the checksum itself, the other a byte that it covers without computing it
  // anew; both must fail in the same way.
  std::string bad_crc = good;
  bad_crc[61] ^= 0x01;
  std::string bad_brake = good;
  bad_brake[30] = 6;
  // The opening text is compared as far as the file goes before the length is judged: "Quondel"
  // matches for its 7 bytes and counts as a header cut short, while the 17 bytes of the
  // comma-separated text differ and are no archive at all.
  const struct {
    std::string bytes;
    ArchiveProblem problem;
    std::string message;
  } cases[] = {
      {"", ArchiveProblem::NotAnArchive, "it is empty, not a Quondel archive"},
      {"Quondel", ArchiveProblem::DamagedHeader, "its header is cut short: 7 of 64 bytes"},
      {good.substr(0, 63), ArchiveProblem::DamagedHeader, "its header is cut short: 63 of 64 bytes"},
      {"quondel archive\n" + good.substr(16), ArchiveProblem::NotAnArchive, "it is not a Quondel archive"},
      {std::string(576, '\0'), ArchiveProblem::NotAnArchive, "it is not a Quondel archive"},
      {"time,x1,y1\n0,1,2\n", ArchiveProblem::NotAnArchive, "it is not a Quondel archive"},
      {HeaderOf(2) + std::string(604, 'x'), ArchiveProblem::OtherVersion,
       "it is an archive of format version 2; this program reads version 1"},
      {HeaderOf(0), ArchiveProblem::OtherVersion,
       "it is an archive of format version 0; this program reads version 1"},
      {bad_crc, ArchiveProblem::DamagedHeader, "its header is damaged: its checksum does not match"},
      {bad_brake, ArchiveProblem::DamagedHeader, "its header is damaged: its checksum does not match"},
  };
  for (const auto& c : cases) {
    for (const bool appending : {false, true}) {
      if (c.bytes.empty() && appending) continue;  // an empty file is where a new archive starts
      WriteFile(Path(), c.bytes);
      try {
        // The reader needs a name here: RunArchive(Path()); would be taken as the declaration of a
        // function called Path, and nothing would be opened.
        if (appending)
          ArchiveWriter(Path(), kSettings);
        else
          RunArchive archive(Path());
        ADD_FAILURE() << c.message;
      } catch (const ArchiveError& e) {
        EXPECT_EQ(e.problem(), c.problem) << c.message;
        EXPECT_EQ(OneLine(e), c.message);
      }
      EXPECT_EQ(ReadFile(Path()), c.bytes);
    }
  }
  // The counterpart to the refusals: the unchanged header opens, so what was refused above was
  // refused for the part that was changed.
  WriteFile(Path(), good);
  EXPECT_EQ(RunArchive(Path()).size(), 0) << "the good header itself";
}

TEST_F(RunArchiveTest, AnEmptyFileBecomesANewArchive) {
  WriteFile(Path(), "");
  ArchiveWriter(Path(), kSettings).Append(5, RecordFor(5));
  EXPECT_EQ(RunArchive(Path()).At(0).step, 5);
}

TEST_F(RunArchiveTest, AFolderADeviceOrAMissingFileIsNoArchive) {
  fs::create_directory(Path("folder"));
  // Reading and appending must both refuse these by their kind. /dev/null also reads as empty, and
  // an empty regular file would be accepted by the writer as the start of a new archive.
  const std::pair<std::string, const char*> cases[] = {
      {Path("folder"), "it is a folder, not an archive"},
      {"/dev/null", "it is a device or a pipe, not an archive"},
  };
  for (const auto& [path, message] : cases) {
    for (const bool appending : {false, true}) {
      try {
        if (appending)
          ArchiveWriter(path, kSettings);
        else
          RunArchive archive(path);
        ADD_FAILURE() << path;
      } catch (const ArchiveError& e) {
        EXPECT_EQ(e.problem(), ArchiveProblem::NotAFile);
        EXPECT_EQ(OneLine(e), message);
      }
    }
  }
  // A missing file is a FileError with the usual code, not an ArchiveError, and opening it to read
  // must not create it.
  try {
    RunArchive archive(Path("missing.qarc"));
    ADD_FAILURE();
  } catch (const FileError& e) {
    EXPECT_EQ(e.code(), file_code::kFileNotFound);
  }
  EXPECT_FALSE(fs::exists(Path("missing.qarc")));
}

TEST_F(RunArchiveTest, OneWriterAtATime) {
  ArchiveWriter first(Path(), kSettings);
  try {
    // Both writers are in one process, so the exclusion has to hold there too; a lock owned by the
    // process as a whole would let the second one in.
    ArchiveWriter second(Path(), kSettings);
    ADD_FAILURE();
  } catch (const ArchiveError& e) {
    EXPECT_EQ(e.problem(), ArchiveProblem::InUse);
    EXPECT_EQ(OneLine(e), "another program is appending to it");
  }
  first.Append(1, RecordFor(1));
  EXPECT_EQ(RunArchive(Path()).size(), 1);
}

// A writer killed at any moment of its appends: what it leaves opens, holds only whole
// snapshots in order, and a new writer goes on after the last.
TEST_F(RunArchiveTest, AWriterKilledWhileAppendingLeavesAnArchiveThatOpensAndGoesOn) {
  const std::string path = Path();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, so it neither runs the rest of the tests nor destroys its copy
  // of the fixture, whose folder the parent still uses. Its loop has no end: it stops by itself
  // only if an append throws, and then with status 3.
  if (child == 0) {
    try {
      ArchiveWriter writer(path, kSettings);
      for (std::int64_t n = 1;; ++n) writer.Append(1000 * n, RecordFor(n));
    } catch (...) {
    }
    ::_exit(3);
  }
  // Killed once it has written a few snapshots; the wait is bounded so that a writer
  // that never starts fails the test instead of hanging it.
  for (int wait = 0; wait < 60000; ++wait) {
    struct stat st;
    // 64 + 30 * 604 = 18184 bytes. Until the child has created the file, stat fails and the wait
    // goes on, for 60000 pauses of 1 ms at most.
    if (::stat(path.c_str(), &st) == 0 && st.st_size >= kHeader + 30 * kSnapshot) break;
    ::usleep(1000);
  }
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // kill also succeeds on a child that has ended but has not been waited for, so the status is
  // what proves that the signal stopped it in the midst of its appends.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;

  std::int64_t count = 0;
  {
    const RunArchive archive(path);
    count = archive.size();
    // The child may have gone on past 30 before the signal came, so the count is taken from the
    // archive and the checks below build on it.
    ASSERT_GE(count, 30);
    for (std::int64_t i = 0; i < count; ++i) {
      const ArchiveSnapshot s = archive.At(i);
      ASSERT_EQ(s.step, 1000 * (i + 1));
      ASSERT_EQ(s.record, RecordFor(i + 1));
    }
  }
  // Opening it again also shows that the killed writer's hold on the file ended with its process.
  // If the kill tore a snapshot, the constructor cuts it, so the last reader finds no bytes to
  // skip.
  ArchiveWriter writer(path, kSettings);
  EXPECT_EQ(writer.size(), count);
  EXPECT_EQ(writer.last_step(), 1000 * count);
  writer.Append(1000 * (count + 1), RecordFor(count + 1));
  const RunArchive archive(path);
  EXPECT_EQ(archive.size(), count + 1);
  EXPECT_EQ(archive.skipped_bytes(), 0);
  EXPECT_EQ(archive.At(-1).record, RecordFor(count + 1));
}

// A write that the file's size limit stops part way: the error reaches the caller and
// the archive holds none of the snapshot. Run in a child, which alone gets the limit.
TEST_F(RunArchiveTest, AnAppendThatFailsPartWayLeavesNothingOfItsSnapshot) {
  const std::string path = Written(2);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // The limit leaves room for 100 of the next snapshot's 604 bytes, so its write can get part
    // way. SIGXFSZ is ignored because it would otherwise end the child; the write then fails with
    // an error that the writer can report.
    const rlimit limit{static_cast<rlim_t>(kHeader + 2 * kSnapshot + 100),
                       static_cast<rlim_t>(kHeader + 2 * kSnapshot + 100)};
    // The exit status carries the outcome to the parent: 0 for the expected FileError, 2 when the
    // append claimed success, 1 for any other exception.
    int code = 1;
    try {
      ArchiveWriter writer(path, kSettings);
      ::setrlimit(RLIMIT_FSIZE, &limit);
      writer.Append(3000, RecordFor(3));
      code = 2;  // reported as written
    } catch (const FileError&) {
      code = 0;
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The size itself is checked, not just what a reader makes of it: the part that was written must
  // be gone from the file, with no later writer needed to cut it.
  EXPECT_EQ(fs::file_size(path), static_cast<std::uintmax_t>(kHeader + 2 * kSnapshot));
  const RunArchive archive(path);
  EXPECT_EQ(archive.size(), 2);
  EXPECT_EQ(archive.skipped_bytes(), 0);
}

}  // namespace
}  // namespace quondel
