// Save and Open of scenario files, each test in a fresh folder of its own.
#include "state/scenario_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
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

namespace quondel {
namespace {

namespace fs = std::filesystem;

using Bytes = std::string;

Bytes Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Bytes BytesOf(const TaonRecordBytes& record) { return Bytes(record.begin(), record.end()); }

// Every name under folder, however deep.
std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    names.insert(fs::relative(entry.path(), folder).string());
  return names;
}

int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

bool IsRoot() { return ::geteuid() == 0; }

class ScenarioFileTest : public ::testing::Test {
 protected:
  void SetUp() override { LoadStartupScenario(table_, controls_); }

  // A valid scenario unlike the start-up one, with padding bytes of its own.
  Bytes ScenarioBytes() {
    TaonTable t;
    FakeControls c;
    c.structure = Structure::System1;
    RefreshClick(t, c);
    const std::uint8_t padding[] = {0xDE, 0xAD, 0xBE, 0xEF, 0x01, 0x02};
    std::copy(std::begin(padding), std::end(padding), t.TaonRecord.begin() + kPaddingOffset);
    return BytesOf(t.TaonRecord);
  }

  std::string ScenarioHex() {
    return HexOf(reinterpret_cast<const std::uint8_t*>(ScenarioBytes().data()), kTaonRecordSize);
  }

  // Everything an Open may change.
  std::string Snapshot() {
    std::string s = TableBits(table_) + HexOf(table_.TaonRecord) + "\n" + controls_.different_text + "\n";
    for (const auto& [key, text] : controls_.boxes)
      s += std::to_string(static_cast<int>(key.first)) + "/" + std::to_string(key.second) + " " + text + "\n";
    return s + "clears " + std::to_string(controls_.clears) + " pixels " +
           std::to_string(controls_.pixels.size());
  }

  test::TempFolder folder_{"quondel-scenario"};
  fs::path dir_ = folder_.path();
  TaonTable table_;
  FakeControls controls_;
};

TEST_F(ScenarioFileTest, OpenLoadsTheRecordAndSaveWritesItBackWithItsPadding) {
  const Bytes scenario = ScenarioBytes();
  Write(dir_ / "in.elec", scenario);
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
  EXPECT_EQ(controls_.clears, 1);
  EXPECT_EQ(controls_.pixels.size(), 7u);

  SaveScenarioFile(table_, (dir_ / "out.elec").string());
  EXPECT_EQ(HexOf(reinterpret_cast<const std::uint8_t*>(Read(dir_ / "out.elec").data()), kTaonRecordSize),
            HexOf(reinterpret_cast<const std::uint8_t*>(scenario.data()), kTaonRecordSize));
}

TEST_F(ScenarioFileTest, ALongerFileOpensByItsFirstRecord) {
  const Bytes scenario = ScenarioBytes();
  Write(dir_ / "long.elec", scenario + Bytes(1000, '\x7F'));
  OpenScenarioFile(table_, controls_, (dir_ / "long.elec").string());
  EXPECT_EQ(BytesOf(table_.TaonRecord), scenario);
}

TEST_F(ScenarioFileTest, AReadOnlyFileOpens) {
  Write(dir_ / "ro.elec", ScenarioBytes());
  fs::permissions(dir_ / "ro.elec", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_NO_THROW(OpenScenarioFile(table_, controls_, (dir_ / "ro.elec").string()));
  EXPECT_EQ(BytesOf(table_.TaonRecord), ScenarioBytes());
}

TEST_F(ScenarioFileTest, AFailedOpenChangesNothingAndClosesTheFile) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* message;
    bool needs_non_root;
  } cases[] = {
      {"missing", [](const fs::path&) {}, "File not found", false},
      {"missing folder", [](const fs::path&) {}, "File not found", false},
      {"empty", [](const fs::path& p) { Write(p, ""); }, "Read beyond end of file", false},
      {"one byte short", [&](const fs::path& p) { Write(p, ScenarioBytes().substr(0, 575)); },
       "Read beyond end of file", false},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "File access denied", false},
      {"mode 000",
       [&](const fs::path& p) {
         Write(p, ScenarioBytes());
         fs::permissions(p, fs::perms::none);
       },
       "File access denied", true},
  };
  for (const auto& c : cases) {
    if (c.needs_non_root && IsRoot()) continue;  // root reads whatever the mode says
    const fs::path path = std::string(c.name) == "missing folder" ? dir_ / "none" / "x.elec" : dir_ / c.name;
    c.make(path);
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
  for (const auto& c : cases) {
    TaonRecordBytes record = RecordFromHex(ScenarioHex());
    const TaonRecordBytes value = RecordFromHex(c.bytes);
    std::copy(value.begin(), value.begin() + kExtendedBytes, record.begin() + RecordOffset(c.block, c.taon));
    Write(dir_ / c.name, BytesOf(record));
    controls_.scale = c.scale;
    try {
      OpenScenarioFile(table_, controls_, (dir_ / c.name).string());
      EXPECT_STREQ("", c.message) << c.name;
    } catch (const QuondelError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
    EXPECT_EQ(BytesOf(table_.TaonRecord), BytesOf(record)) << c.name;
    const ExtendedPerTaon& loaded = c.block == Box::A   ? table_.ParamA
                                    : c.block == Box::C ? table_.ParamC
                                                        : table_.CurY;
    EXPECT_EQ(HexOf(loaded[c.taon]), c.bytes) << c.name;
  }
}

TEST_F(ScenarioFileTest, SaveKeepsTheModeOfTheFileItReplacesAndGivesANewOneTheUmasksMode) {
  const struct {
    const char* name;
    std::optional<fs::perms> existing;
    mode_t umask;
    fs::perms expected;
  } cases[] = {
      {"replaces 0640", fs::perms(0640), 022, fs::perms(0640)},
      {"replaces 0604", fs::perms(0604), 077, fs::perms(0604)},
      {"new under 022", std::nullopt, 022, fs::perms(0644)},
      {"new under 027", std::nullopt, 027, fs::perms(0640)},
  };
  for (const auto& c : cases) {
    const fs::path path = dir_ / c.name;
    if (c.existing) {
      Write(path, Bytes(1000, 'x'));
      fs::permissions(path, *c.existing);
    }
    const mode_t old_umask = ::umask(c.umask);
    SaveScenarioFile(table_, path.string());
    ::umask(old_umask);
    EXPECT_EQ(fs::status(path).permissions(), c.expected) << c.name;
    EXPECT_EQ(Read(path), BytesOf(table_.TaonRecord)) << c.name;
  }
  EXPECT_EQ(Listing(dir_).size(), std::size(cases));  // no temporary file left behind
}

TEST_F(ScenarioFileTest, SavingAsRootKeepsTheOwnerOfTheFileItReplaces) {
  if (!IsRoot()) GTEST_SKIP() << "only root can give a file away";
  const fs::path path = dir_ / "theirs.elec";
  Write(path, "old");
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  SaveScenarioFile(table_, path.string());
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
}

TEST_F(ScenarioFileTest, SavingThroughALinkReplacesTheFileItPointsTo) {
  fs::create_directory(dir_ / "sub");
  const struct {
    const char* link;
    fs::path points_to;  // as the link holds it
    fs::path file;
  } cases[] = {
      {"absolute", dir_ / "sub" / "a.elec", dir_ / "sub" / "a.elec"},
      {"relative", "sub/b.elec", dir_ / "sub" / "b.elec"},
      {"dangling", "sub/new.elec", dir_ / "sub" / "new.elec"},
      {"chained", "relative", dir_ / "sub" / "b.elec"},
  };
  for (const auto& c : cases) {
    if (std::string(c.link) != "dangling" && !fs::exists(c.file)) Write(c.file, "old");
    fs::create_symlink(c.points_to, dir_ / c.link);
    SaveScenarioFile(table_, (dir_ / c.link).string());
    EXPECT_TRUE(fs::is_symlink(dir_ / c.link)) << c.link;
    EXPECT_EQ(fs::read_symlink(dir_ / c.link), c.points_to) << c.link;
    EXPECT_EQ(Read(c.file), BytesOf(table_.TaonRecord)) << c.link;
  }
}

TEST_F(ScenarioFileTest, AFailedSaveLeavesTheOldFileAndNoStrayFile) {
  const Bytes old = ScenarioBytes();
  const struct {
    const char* name;
    std::function<fs::path()> make;  // returns the path to save to
    const char* message;
    bool needs_non_root;
  } cases[] = {
      {"new file in a folder not writable",
       [&] {
         fs::create_directory(dir_ / "ro");
         fs::permissions(dir_ / "ro", fs::perms(0555));
         return dir_ / "ro" / "s.elec";
       },
       "File access denied", true},
      {"folder missing", [&] { return dir_ / "none" / "s.elec"; }, "Invalid filename", false},
      {"folder is a file",
       [&] {
         Write(dir_ / "plain", old);
         return dir_ / "plain" / "s.elec";
       },
       "Invalid filename", false},
      {"target is a folder",
       [&] {
         fs::create_directory(dir_ / "folder.elec");
         return dir_ / "folder.elec";
       },
       "File access denied", false},
  };
  for (const auto& c : cases) {
    if (c.needs_non_root && IsRoot()) continue;  // root writes into any folder
    const fs::path path = c.make();
    const std::set<std::string> listing = Listing(dir_);
    try {
      SaveScenarioFile(table_, path.string());
      ADD_FAILURE() << c.name << " saved";
    } catch (const FileError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
    EXPECT_EQ(Listing(dir_), listing) << c.name;
    if (fs::is_directory(path.parent_path()) && fs::is_regular_file(path)) {
      EXPECT_EQ(Read(path), old) << c.name;
    }
  }
  EXPECT_EQ(Read(dir_ / "plain"), old);
}

TEST_F(ScenarioFileTest, ASaveThatFailsWhileWritingLeavesTheOldFileWhole) {
  // A file size limit makes the write of the new content stop short, as a full disk would.
  const Bytes old = ScenarioBytes();
  Write(dir_ / "s.elec", old);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  rlimit small = old_limit;
  small.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(SaveScenarioFile(table_, (dir_ / "s.elec").string()), FileError);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(Read(dir_ / "s.elec"), old);
  EXPECT_EQ(Listing(dir_), std::set<std::string>{"s.elec"});
}

TEST_F(ScenarioFileTest, SavingToADeviceWritesIntoItAndLeavesItInPlace) {
  if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
  try {
    SaveScenarioFile(table_, "/dev/full");
    ADD_FAILURE() << "a full device took the record";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "Disk full");
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(ScenarioFileTest, SaveWritesTheScenarioOfTheLastLoadNotTheStateARunReached) {
  // Start-up, a preset, and an opened file each set what a later Save writes.
  SaveScenarioFile(table_, (dir_ / "startup.elec").string());
  TaonTable refreshed;
  FakeControls fresh;
  LoadStartupScenario(refreshed, fresh);
  RefreshClick(refreshed, fresh);
  EXPECT_EQ(Read(dir_ / "startup.elec"), BytesOf(refreshed.TaonRecord));

  controls_.structure = Structure::System3;
  controls_.scale = std::nullopt;
  RefreshClick(table_, controls_);
  const Bytes system3 = BytesOf(table_.TaonRecord);
  for (int step = 0; step < 50; ++step) MakeStep(table_, controls_);
  ASSERT_NE(table_.PosY[1], 25.0L);  // the run has moved taon 1
  SaveScenarioFile(table_, (dir_ / "system3.elec").string());
  EXPECT_EQ(Read(dir_ / "system3.elec"), system3);

  const Bytes opened = ScenarioBytes();
  Write(dir_ / "in.elec", opened);
  OpenScenarioFile(table_, controls_, (dir_ / "in.elec").string());
  for (int step = 0; step < 50; ++step) MakeStep(table_, controls_);
  SaveScenarioFile(table_, (dir_ / "opened.elec").string());
  EXPECT_EQ(Read(dir_ / "opened.elec"), opened);
}

}  // namespace
}  // namespace quondel
