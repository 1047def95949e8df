// The archive of a run from the command line: a run that goes on from a snapshot is the
// run that never stopped, an archive goes on after its last whole snapshot under the
// same settings only, and every bad input is one line and status 2 with nothing written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "cli/exit_status.h"

namespace quondel::cli {
namespace {

// Drives the command line on files in a test folder and compares what it leaves there, states and
// traces byte for byte. The pattern is to write an archive with --archive and --archive-every,
// name one of its snapshots as the scenario, as in "@a.qarc@600", and set the result against a run
// that had no stop. A leading "@" in an argument stands for the test's folder, while a second one
// parts the file name from the word for the snapshot. Some tests hand their arguments to Run;
// others build the list and call RunCommandLine themselves, with a capture of stderr around it.
class ArchiveCliTest : public CliTest {
 protected:
  // The lines that --archive-list prints, and its status.
  std::pair<int, std::string> List(const std::string& archive) {
    ::testing::internal::CaptureStdout();
    // The list goes to stdout, so a capture is put around the run. GoogleTest allows one capture
    // of a stream at a time, so a caller must not hold one of stdout already.
    const Outcome outcome = Run({"--archive-list", "@" + archive});
    return {outcome.status, ::testing::internal::GetCapturedStdout()};
  }

  // The rows of a trace from the one of step on, its header first.
  std::string TraceFrom(const std::string& name, std::int64_t step) {
    const std::string text = Read(name);
    const std::size_t header = text.find('\n') + 1;
    // The newline before and the comma after make the number match as a whole first column: step
    // 600 finds neither the row of 1600 nor that of 6000.
    const std::size_t at = text.find("\n" + std::to_string(step) + ",");
    EXPECT_NE(at, std::string::npos) << name << " has no row of step " << step;
    // at points to the newline that ends the row before, and at + 1 drops it, since the header
    // keeps its own. With no such row, npos + 1 wraps to 0 and the whole text follows the header,
    // so nothing throws.
    return text.substr(0, header) + text.substr(at + 1);
  }
};

// One way to name the snapshot a run goes on from, with the run that made it.
struct GoOnCase {
  const char* what;
  std::vector<std::string> scenario;  // the SCENARIO and the settings of the first run
  const char* snapshot;               // the word after "@"
};

// Settings other than the defaults are given to the first run only: the run that goes
// on must take them from the archive.
TEST_F(ArchiveCliTest, ARunFromASnapshotIsTheRunThatNeverStopped) {
  // The first run makes 600 steps with a snapshot at each 200, so "600", "last" and "-1" all name
  // the same one, reached by step, by word and by count from the end.
  const GoOnCase cases[] = {
      {"a preset at its step", {"System7"}, "600"},
      {"the last snapshot", {"System3", "--brake", "3", "--scale", "5"}, "last"},
      {"the last counted from the end", {"System1", "--structure", "System1"}, "-1"},
      {"a file of the table of data under another law and time step",
       {"start-up", "--law", "PE", "--time-step", "0.0004"},
       "600"},
  };
  for (const GoOnCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto with = [&](std::vector<std::string> extra) {
      std::vector<std::string> args = c.scenario;
      args.insert(args.end(), extra.begin(), extra.end());
      return args;
    };
    // Strips only the leading "@", so "@a.qarc@600" becomes the folder's path to a.qarc@600 and
    // the second "@" still reaches the program. The captured stderr is shown only when the status
    // is wrong.
    const auto run = [&](const std::vector<std::string>& args) {
      std::vector<std::string> list{"quondel-run"};
      for (const std::string& a : args) list.push_back(a.starts_with("@") ? Path(a.substr(1)) : a);
      ::testing::internal::CaptureStderr();
      const int status = RunCommandLine(list);
      const std::string err = ::testing::internal::GetCapturedStderr();
      EXPECT_EQ(status, exit_status::kOk) << err;
    };
    // The cases share one folder. An archive left by the case before holds other settings, and the
    // next append to it would be refused.
    fs::remove(Path("a.qarc"));
    run(with(
        {"--steps", "1200", "--save", "@whole.elec", "--trace", "@whole.csv", "--every", "50", "--quiet"}));
    // Stops halfway: 600 steps here and 600 from the snapshot make the 1200 of the whole run.
    run(with({"--steps", "600", "--archive", "@a.qarc", "--archive-every", "200", "--save", "@first.elec",
              "--trace", "@first.csv", "--every", "50", "--quiet"}));
    // The appends change no bit of the run that makes them.
    EXPECT_EQ(Read("first.csv"), Read("whole.csv").substr(0, Read("first.csv").size()));
    // Gives no structure, law, brake, scale or time step, so a setting lost from the archive would
    // show as a difference in the files below.
    run({"@a.qarc@" + std::string(c.snapshot), "--steps", "600", "--save", "@goes_on.elec", "--trace",
         "@goes_on.csv", "--every", "50", "--quiet"});
    EXPECT_EQ(Read("goes_on.elec"), Read("whole.elec"));
    // The trace that goes on has a header of its own and begins with the row of step 600, the
    // state it started from, so that row stands in both halves.
    EXPECT_EQ(Read("goes_on.csv"), TraceFrom("whole.csv", 600));
  }
}

TEST_F(ArchiveCliTest, TheListHoldsEverySnapshotAndTheSettingsOnce) {
  // 1000 is no multiple of 300: the snapshots fall at 300, 600 and 900, and the end of the run
  // adds one at 1000.
  ASSERT_EQ(
      Run({"System7", "--steps", "1000", "--brake", "2", "--archive", "@a.qarc", "--archive-every", "300"})
          .status,
      exit_status::kOk);
  const auto [status, text] = List("a.qarc");
  EXPECT_EQ(status, exit_status::kOk);
  // A row is the snapshot's index from 0, a tab and its step. Law, scale and time step were not
  // given, so the first line also pins their defaults.
  EXPECT_EQ(text,
            "structure System7, law PES, brake 2, scale 3, time step 5e-4\n"
            "0\t300\n1\t600\n2\t900\n3\t1000\n");
}

TEST_F(ArchiveCliTest, AnArchiveGoesOnAfterItsLastWholeSnapshotAndCutsATornOne) {
  ASSERT_EQ(Run({"System7", "--steps", "600", "--archive", "@a.qarc", "--archive-every", "200"}).status,
            exit_status::kOk);
  // The 100 bytes follow the whole snapshot at 600, so cutting them must bring back exactly the
  // three written before.
  WriteFile(Path("a.qarc"), Read("a.qarc") + std::string(100, '\x5a'));  // a snapshot torn by a crash
  // The same settings with a higher step count: 200, 400 and 600 must stay single in the list, and
  // only 800 and 1000 are added.
  const Outcome again = Run({"System7", "--steps", "1000", "--archive", "@a.qarc", "--archive-every", "200"});
  EXPECT_EQ(again.status, exit_status::kOk);
  EXPECT_NE(again.stderr_text.find("100 bytes"), std::string::npos) << again.stderr_text;
  EXPECT_EQ(List("a.qarc").second,
            "structure System7, law PES, brake 1, scale 3, time step 5e-4\n"
            "0\t200\n1\t400\n2\t600\n3\t800\n4\t1000\n");

  // The same run of the archive from the snapshot at 1000 and from a run of 1000 steps
  // in one go.
  const Outcome from = Run({"@a.qarc@1000", "--steps", "1", "--save", "@from_archive.elec"});
  ASSERT_EQ(from.status, exit_status::kOk);
  // 1001 is the step of the snapshot plus the one step made from it.
  ASSERT_EQ(Run({"System7", "--steps", "1001", "--save", "@in_one_go.elec"}).status, exit_status::kOk);
  EXPECT_EQ(Read("from_archive.elec"), Read("in_one_go.elec"));
  // Its line tells the one step it made, not the count it went on from.
  EXPECT_NE(from.stderr_text.find(": 1 step of System7 from step 1000 in "), std::string::npos)
      << from.stderr_text;
}

TEST_F(ArchiveCliTest, AnArchiveOfOtherSettingsIsRefusedBeforeTheRun) {
  ASSERT_EQ(Run({"System7", "--steps", "400", "--archive", "@a.qarc", "--archive-every", "200"}).status,
            exit_status::kOk);
  // Kept to show that a refusal leaves the archive's bytes alone, not merely its list.
  const std::string before = Read("a.qarc");
  const struct {
    std::vector<std::string> settings;
    const char* message;
  } cases[] = {
      {{"--brake", "2"}, "holds a run of brake 1, not 2"},
      {{"--scale", "4"}, "holds a run of scale 3, not 4"},
      {{"--structure", "TableOfData"}, "holds a run of structure System7, not TableOfData"},
      {{"--time-step", "0.001"}, "holds a run of time step 5e-4, not 0.001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Asks for 800 steps where the archive ends at 400, so a run let through by mistake would
    // append snapshots and write s.elec, and both are checked below.
    std::vector<std::string> list{"quondel-run", "System7",      "--steps", "800",
                                  "--archive",   Path("a.qarc"), "--save",  Path("s.elec")};
    list.insert(list.end(), c.settings.begin(), c.settings.end());
    ::testing::internal::CaptureStderr();
    const int status = RunCommandLine(list);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, exit_status::kBadInput);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // The first newline is also the last character, which proves exactly one line. An empty text
    // would pass this check, since npos equals 0 - 1, but not the search for the message before
    // it.
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_EQ(Read("a.qarc"), before);
    EXPECT_FALSE(fs::exists(Path("s.elec")));
  }
}

TEST_F(ArchiveCliTest, BadInputIsOneLineAndNothingIsWritten) {
  ASSERT_EQ(Run({"System7", "--steps", "400", "--archive", "@a.qarc", "--archive-every", "200"}).status,
            exit_status::kOk);
  WriteFile(Path("text.qarc"), "no archive\n");
  std::string other_version = Read("a.qarc");
  // Changes the one byte at offset 16 and leaves the rest a real archive, so the refusal must come
  // from the version and not from the kind of file.
  other_version[16] = 2;
  WriteFile(Path("v2.qarc"), other_version);
  // The archive holds the steps 200 and 400, so -1 and -2 exist and -3 is the first count past its
  // beginning, while -0 counts nothing and is refused as a word.
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"@text.qarc@last"}, "it is not a Quondel archive"},
      {{"@v2.qarc@last"}, "version"},
      {{"@missing.qarc@last"}, "File not found"},
      {{"@a.qarc@300"}, "it holds no snapshot at step 300"},
      {{"@a.qarc@-3"}, "there is no snapshot -3"},
      {{"@a.qarc@-0"}, "is no snapshot"},
      {{"@a.qarc@first"}, "is no snapshot"},
      {{"System7", "--archive-every", "10"}, "--archive-every needs --archive"},
      {{"System7", "--archive", "@b.qarc", "--archive-every", "0"}, "--archive-every: '0'"},
      {{"System7", "--archive", "@b.qarc", "--archive-every", "2.5"}, "--archive-every: '2.5'"},
      {{"@a.qarc@last", "--archive", "@a.qarc"}, "is the scenario"},
      {{"System7", "--archive", "@text.qarc"}, "it is not a Quondel archive"},
      {{"System7", "--archive", "@o.elec", "--save", "@o.elec"}, "one file written twice"},
      {{"System7", "System3", "--archive", "@b.qarc"}, "needs {name}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Each case also asks for a saved state, so a run that started would leave a file. The {name}
    // keeps two scenarios from clashing there, which leaves --archive as the option at fault in
    // the last case.
    std::vector<std::string> list{"quondel-run", "--steps", "10", "--save", Path("{name}.elec")};
    for (const std::string& a : c.arguments) list.push_back(a.starts_with("@") ? Path(a.substr(1)) : a);
    // Taken after the inputs are written and before the run, so a new file of whatever name shows
    // as a difference.
    const auto listing = test::Listing(dir_);
    ::testing::internal::CaptureStderr();
    const int status = RunCommandLine(list);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, exit_status::kBadInput);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_EQ(test::Listing(dir_), listing);
  }
  // Listing an archive must refuse the same files as running from one.
  for (const char* bad : {"text.qarc", "v2.qarc", "missing.qarc"})
    EXPECT_EQ(List(bad).first, exit_status::kBadInput);
}

TEST_F(ArchiveCliTest, TheNullDeviceTakesAnArchiveAsItTakesAnyOutput) {
  // Two scenarios with one output name would need {name}, as the case of b.qarc above shows; the
  // null device is exempt, since nothing written there can be overwritten.
  const Outcome outcome = Run(
      {"System7", "System3", "--steps", "100", "--archive", "/dev/null", "--archive-every", "10", "--quiet"});
  EXPECT_EQ(outcome.status, exit_status::kOk) << outcome.stderr_text;
  EXPECT_EQ(outcome.stderr_text, "");
}

TEST_F(ArchiveCliTest, EachRunOfAFamilyHasAnArchiveOfItsOwn) {
  ASSERT_EQ(Run({"System7", "--steps", "300", "--vary", "A3=0.2,0.3", "--archive", "@{index}.qarc",
                 "--archive-every", "100", "--save", "@{index}.elec", "--quiet"})
                .status,
            exit_status::kOk);
  for (const char* run : {"1", "2"}) {
    SCOPED_TRACE(run);
    EXPECT_EQ(List(std::string(run) + ".qarc").second,
              "structure System7, law PES, brake 1, scale 3, time step 5e-4\n0\t100\n1\t200\n2\t300\n");
    // From 200, 100 steps reach 300, where the family's run ended. A3 is not given again, so its
    // value must come from the snapshot.
    ASSERT_EQ(Run({"@" + std::string(run) + ".qarc@200", "--steps", "100", "--save", "@again.elec"}).status,
              exit_status::kOk);
    EXPECT_EQ(Read("again.elec"), Read(std::string(run) + ".elec"));
  }
  // Without this, two runs that ignored A3 would agree, and archives swapped between them would go
  // unnoticed.
  EXPECT_NE(Read("1.elec"), Read("2.elec"));
}

// The summary counts the steps the run made, from the snapshot on, so that --resume
// takes the summary it wrote.
TEST_F(ArchiveCliTest, ASummaryOfRunsFromASnapshotIsResumed) {
  ASSERT_EQ(
      Run({"System7", "--steps", "400", "--brake", "3", "--archive", "@a.qarc", "--archive-every", "200"})
          .status,
      exit_status::kOk);
  // Share 1/2 of two runs is run 1 alone, so the summary is left with one row for --resume to
  // find.
  const Outcome first = Run({"@a.qarc@200", "--steps", "100", "--vary", "A3=0.2,0.3", "--part", "1/2",
                             "--summary", "@s.csv", "--quiet"});
  ASSERT_EQ(first.status, exit_status::kOk) << first.stderr_text;
  // 100 steps made, though the run ends at step 300.
  EXPECT_NE(Read("s.csv").find(",100,completed,"), std::string::npos) << Read("s.csv");
  // The row tells the brake the run moved under: the archive's.
  const std::string table = Read("s.csv");
  const std::string header = table.substr(0, table.find('\n'));
  EXPECT_NE(header.find(",structure,law,brake,scale,"), std::string::npos) << header;
  EXPECT_NE(table.find(",System7,PES,3,3,"), std::string::npos) << table;
  // Without --part the family is both runs, and the row of run 1 must be accepted as belonging to
  // it, although the run began at step 200.
  const Outcome resumed = Run({"@a.qarc@200", "--steps", "100", "--vary", "A3=0.2,0.3", "--summary", "@s.csv",
                               "--resume", "--quiet"});
  EXPECT_EQ(resumed.status, exit_status::kOk) << resumed.stderr_text;
}

}  // namespace
}  // namespace quondel::cli
