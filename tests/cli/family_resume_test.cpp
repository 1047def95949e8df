// --resume completes only the table of the very same command line: rows of other
// settings, of another version or not written by the program are refused with one
// line; the summary is read only from a regular file of a summary's size, and held by
// one command at a time.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <regex>
#include <span>

#include "cli/exit_status.h"
#include "cli/family_fixture.h"
#include "common/file_bytes.h"
#include "common/file_lock.h"
#include "common/version.h"

namespace quondel::cli {
namespace {

const std::vector<std::string> kFamily = {"System7",        "--steps", "200",         "--vary", "A3=0:1:4",
                                          "--stop-outside", "field",   "--time-step", "0.002"};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// family with its first argument from made to, and more after it.
std::vector<std::string> With(std::vector<std::string> family, const std::string& from, const std::string& to,
                              const std::vector<std::string>& more) {
  *std::find(family.begin(), family.end(), from) = to;
  family.insert(family.end(), more.begin(), more.end());
  return family;
}

class ResumeTest : public FamilyTest {
 protected:
  FullOutcome Family(std::vector<std::string> more) {
    std::vector<std::string> family = kFamily;
    family.insert(family.end(), more.begin(), more.end());
    family.push_back("--quiet");
    return RunList(family);
  }
};

TEST_F(ResumeTest, RefusesRowsOfOtherSettingsWithOneLineNamingTheFirstDifference) {
  ASSERT_EQ(Family({"--part", "1/2", "--summary", "@s.csv"}).status, 0);
  const std::string before = Read("s.csv");
  auto without = [](const std::string& option) {
    std::vector<std::string> family = kFamily;
    const auto at = std::find(family.begin(), family.end(), option);
    family.erase(at, at + 2);
    return family;
  };
  const struct {
    std::vector<std::string> family;
    std::string message;
  } cases[] = {
      {With(kFamily, "200", "500", {"--brake", "4", "--scale", "5"}),
       "its rows were made with --brake 1, this command line says --brake 4"},
      {With(kFamily, "200", "500", {}),
       "its rows were made with --steps 200, this command line says --steps 500"},
      {With(kFamily, "0.002", "0.001", {}),
       "its rows were made with time step 0.002, this command line says time step 0.001"},
      {With(kFamily, "200", "200", {"--law", "E"}),
       "its rows were made with --law PES, this command line says --law E"},
      {With(kFamily, "200", "200", {"--structure", "System1"}),
       "its rows were made with --structure System7, this command line says --structure System1"},
      {without("--stop-outside"),
       "its rows were made with --stop-outside 29.99988461582840066, this command line says no "
       "--stop-outside"},
      {With(kFamily, "200", "200", {"--stop-closer", "0.1"}),
       "its rows were made with no --stop-closer, this command line says --stop-closer 0.1"},
      {With(kFamily, "200", "200", {"--stop-apart", "1.50x"}),
       "its rows were made with no --stop-apart, this command line says --stop-apart 1.5x"},
      {With(kFamily, "200", "200", {"--stop-pair", "2,7=3x", "--stop-pair", "1,4=20"}),
       "its rows were made with no --stop-pair, this command line says --stop-pair 2,7=3x;1,4=20"},
      {With(kFamily, "200", "200", {"--set", "D1=2"}),
       "not a summary of this family: not the columns of this family"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.family;
    for (const char* a : {"--summary", "@s.csv", "--resume", "--quiet"}) arguments.push_back(a);
    const FullOutcome outcome = RunList(arguments);
    EXPECT_EQ(outcome.status, exit_status::kBadInput) << c.message;
    EXPECT_EQ(outcome.err, "quondel-run: --resume " + Path("s.csv") + ": " + c.message + "\n");
    EXPECT_EQ(Read("s.csv"), before);
  }
  // The same command line completes it.
  EXPECT_EQ(Family({"--summary", "@s.csv", "--resume"}).status, 0);
}

TEST_F(ResumeTest, RefusesARowThatTheProgramDoesNotWriteOrAnotherVersionWrote) {
  ASSERT_EQ(Family({"--part", "1/2", "--summary", "@s.csv"}).status, 0);
  ASSERT_EQ(Family({"--part", "1/2", "--summary", "@s.json"}).status, 0);
  const std::string csv = Read("s.csv"), json = Read("s.json");
  const std::string version = std::string(",") + kVersion + "\n";
  const std::string header = csv.substr(0, csv.find('\n') + 1);
  const struct {
    const char* file;
    std::string text;
    std::string message;
  } cases[] = {
      {"s.csv", Replaced(csv, ",completed,", ",banana,"),
       "row 1 is not a row that quondel-run writes: its end is 'banana'"},
      {"s.csv", Replaced(csv, version, ",0.9.0\n"),
       std::string("its rows were made by quondel-run 0.9.0, this is ") + kVersion +
           ": a summary of another version cannot be resumed"},
      // A summary of the version before, whose rows had no stop conditions.
      {"s.csv", Replaced(Replaced(csv, "stop_outside,stop_closer,stop_apart,", ""), "200,30,,,", "200,"),
       "not a summary of this family: its columns are those of another version of quondel-run, whose "
       "summaries this one cannot resume"},
      {"s.csv", csv + csv.substr(header.size(), csv.find('\n', header.size()) + 1 - header.size()),
       "row 1 is not a row that quondel-run writes: it is there twice"},
      {"s.csv", Replaced(csv, ",200,completed,", ",\"200\",completed,"),
       "row 1 is not a row that quondel-run writes: its text is not as quondel-run writes it"},
      {"s.json", Replaced(json, "\"steps_made\": 200", "\"steps_made\": \"200\""),
       "row 1 is not a row that quondel-run writes: its text is not as quondel-run writes it"},
      {"s.json", Replaced(json, "\"steps_made\": 200", "\"steps_made\": 2e2"),
       "row 1 is not a row that quondel-run writes: its steps_made is '2e2'"},
      {"s.json", Replaced(json, "\"end\": \"completed\"", "\"end\": null"),
       "row 1 is not a row that quondel-run writes: its end is empty"},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.text, c.file == std::string("s.csv") ? csv : json) << c.message;
    WriteFile(dir_ / c.file, c.text);
    const FullOutcome outcome = Family({"--summary", std::string("@") + c.file, "--resume"});
    EXPECT_EQ(outcome.status, exit_status::kBadInput) << c.message;
    EXPECT_EQ(outcome.err, "quondel-run: --resume " + Path(c.file) + ": " + c.message + "\n");
    EXPECT_EQ(Read(c.file), c.text);
  }
}

TEST_F(ResumeTest, ReadsOnlyARegularFileOfASummarysSize) {
  ASSERT_EQ(::mkfifo(Path("fifo.csv").c_str(), 0600), 0);
  {
    // A sparse file far longer than the rows of five runs could be.
    WriteFile(dir_ / "huge.csv", "");
    ASSERT_EQ(::truncate(Path("huge.csv").c_str(), off_t{1} << 40), 0);
  }
  const struct {
    std::string summary;
    std::string message;
  } cases[] = {
      // Pipes and devices are refused as outputs before the summary is read at all.
      {"/dev/zero", "--summary /dev/zero: is a pipe or a device"},
      {"/dev/urandom", "--summary /dev/urandom: is a pipe or a device"},
      {Path("fifo.csv"), "--summary " + Path("fifo.csv") + ": is a pipe or a device"},
      // The null device is a fine output, and no summary to read.
      {"/dev/null", "--resume /dev/null: not a regular file; a summary is read only from one"},
  };
  for (const auto& c : cases) {
    const FullOutcome outcome = Family({"--summary", c.summary, "--resume"});
    EXPECT_EQ(outcome.status, exit_status::kBadInput) << c.summary;
    EXPECT_EQ(outcome.err.substr(0, c.message.size() + 13), "quondel-run: " + c.message) << outcome.err;
  }
  const FullOutcome huge = Family({"--summary", "@huge.csv", "--resume"});
  EXPECT_EQ(huge.status, exit_status::kBadInput);
  EXPECT_TRUE(huge.err.starts_with("quondel-run: --resume " + Path("huge.csv") +
                                   ": longer than any summary of this family ("))
      << huge.err;
}

TEST_F(ResumeTest, ASecondCommandOnOneSummaryFailsAtOnce) {
  // Another share of the family holds the summary's lock.
  const std::optional<FileLock> other = FileLock::Take(Path("s.csv"));
  ASSERT_TRUE(other);
  for (const std::vector<std::string>& more :
       {std::vector<std::string>{"--part", "2/2", "--summary", "@s.csv"},
        {"--summary", "@s.csv", "--resume"}}) {
    const FullOutcome outcome = Family(more);
    EXPECT_EQ(outcome.status, exit_status::kBadInput);
    EXPECT_EQ(outcome.err,
              "quondel-run: --summary " + Path("s.csv") +
                  ": another quondel-run is writing this summary; give each share a summary of its "
                  "own\n");
    EXPECT_FALSE(fs::exists(dir_ / "s.csv"));
  }
}

// A replacement of path killed half-way, as under kill -9: its temporary file stays.
void KilledReplacement(const fs::path& path) {
  const pid_t child = ::fork();
  if (child == 0) {
    FileReplacement* file = new FileReplacement(path.string());
    file->Write(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("half"), 4));
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().ends_with(".tmp")) names.push_back(entry.path().filename().string());
  return names;
}

TEST_F(ResumeTest, RemovesTheTemporariesThatAKilledCommandLeftBesideItsOutputs) {
  ASSERT_EQ(Family({"--part", "1/2", "--summary", "@s.csv"}).status, 0);
  KilledReplacement(dir_ / "s.csv");
  KilledReplacement(dir_ / "System7_A3=0.333333333333333.csv");  // run 2's trace
  KilledReplacement(dir_ / "keep.csv");                          // no output of this family
  ASSERT_EQ(Temporaries(dir_).size(), 3u);
  ASSERT_EQ(Family({"--summary", "@s.csv", "--trace", "@{name}.csv", "--every", "100", "--resume"}).status,
            0);
  EXPECT_EQ(Temporaries(dir_).size(), 1u);
  EXPECT_TRUE(fs::exists(dir_ / "System7_A3=0.333333333333333.csv"));
}

std::string WithoutWallTime(const std::string& text) {
  static const std::regex csv(",[^,\n]*,[^,\n]*(,[^,\n]*\n)");
  static const std::regex json("\"wall_seconds\": [^,]*, \"wall_steps_per_second\": [^,]*, ");
  return std::regex_replace(std::regex_replace(text, json, ""), csv, "$1");
}

TEST_F(ResumeTest, CompletesASummaryWrittenBeforeItsRowsNamedTheFamilysSize) {
  for (const std::string ext : {".csv", ".json"}) {
    const std::string whole = "whole" + ext, old = "old" + ext;
    ASSERT_EQ(Family({"--summary", "@" + whole}).status, 0);
    ASSERT_EQ(Family({"--part", "1/2", "--summary", "@" + old}).status, 0);
    const std::string before = WithoutFamilyRuns(Read(old));
    ASSERT_NE(before, Read(old));
    WriteFile(dir_ / old, before);
    const FullOutcome resumed = Family({"--summary", "@" + old, "--resume"});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    // Every row, those read back included, in the columns of today.
    EXPECT_EQ(WithoutWallTime(Read(old)), WithoutWallTime(Read(whole))) << ext;
  }
}

TEST_F(ResumeTest, TheSheetOfAResumedFamilyHoldsEveryRunOrIsRefused) {
  ASSERT_EQ(Family({"--summary", "@whole.csv", "--sheet", "@whole.png"}).status, 0);
  ASSERT_EQ(Family({"--part", "1/2", "--summary", "@s.csv", "--sheet", "@part.png"}).status, 0);
  ASSERT_EQ(Family({"--summary", "@s.csv", "--resume", "--sheet", "@sheet.png"}).status, 0);
  EXPECT_EQ(Read("sheet.png"), Read("whole.png"));

  // Rows made without a sheet have no pictures kept; a store that is not the program's
  // is none.
  ASSERT_EQ(Family({"--part", "1/2", "--summary", "@bare.csv"}).status, 0);
  const FullOutcome bare = Family({"--summary", "@bare.csv", "--resume", "--sheet", "@bare.png"});
  EXPECT_EQ(bare.status, exit_status::kBadInput);
  EXPECT_EQ(bare.err,
            "quondel-run: --sheet " + Path("bare.png") + ": the picture of run 1 (System7 A3=0), which " +
                Path("bare.csv") +
                " holds, was not kept (its run was made without --sheet): draw the sheet with a command "
                "that runs the whole family\n");
  ASSERT_EQ(Family({"--part", "1/2", "--summary", "@cut.csv", "--sheet", "@cut.png"}).status, 0);
  const std::string store = Read(".cut.csv.sheet");
  WriteFile(dir_ / ".cut.csv.sheet", store.substr(0, store.size() - 1));
  const FullOutcome cut = Family({"--summary", "@cut.csv", "--resume", "--sheet", "@cut.png"});
  EXPECT_EQ(cut.status, exit_status::kBadInput);
  EXPECT_EQ(cut.err,
            "quondel-run: --sheet " + Path("cut.png") + ": the pictures that " + Path("cut.csv") +
                " keeps in " + Path(".cut.csv.sheet") +
                " are not as quondel-run writes them (cut short): draw the sheet with a command that runs "
                "the whole family\n");
  EXPECT_FALSE(fs::exists(dir_ / "bare.png"));
}

}  // namespace
}  // namespace quondel::cli
