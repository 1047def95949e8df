// Runs as quondel-run makes them: a run continued from its saved state, a fault, runs
// side by side, the trace, an interruption, an output that cannot be written.
#include "cli/run.h"

#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

#include "cli/cli_fixture.h"
#include "cli/exit_status.h"
#include "cli/side_by_side.h"
#include "cli/terminal_report.h"
#include "cli/trace_writer.h"
#include "common/number_text.h"
#include "state/taon_record.h"

namespace quondel::cli {
namespace {

// Drives whole runs through the command line within the test process and compares the files they
// leave byte for byte, often with those of a second run that must give the same. Arguments that
// begin with @ stand for paths in the test's directory, and the helpers here cut traces and saved
// states into rows and values. Some tests go below the command line: they build a plan, a report
// or a list of runs by hand to check an interruption, the closing lines, the progress lines and
// the stop of runs side by side.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A trace row without its step number: what a continued run, which counts its steps
// afresh, must have too.
std::string WithoutStep(const std::string& row) { return row.substr(row.find(',')); }

// A wrong size is reported but does not end the test, so the copy is held to the shorter of the
// two lengths; bytes that the text lacks stay zero.
TaonRecordBytes RecordOf(const std::string& bytes) {
  TaonRecordBytes record{};
  EXPECT_EQ(bytes.size(), record.size());
  std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
  return record;
}

using RunTest = CliTest;

TEST_F(RunTest, ARunContinuedFromItsSavedStateIsTheRunThatNeverStopped) {
  const struct {
    std::string scenario, structure;
    std::vector<std::string> settings;
  } cases[] = {
      {"System7", "System7", {}},
      {"start-up", "TableOfData", {"--law", "PESE", "--brake", "3", "--time-step", "0.001"}},
  };
  for (const auto& c : cases) {
    auto run = [&](std::vector<std::string> arguments) {
      // The settings follow all three command lines below, so that the continued run goes under
      // the same law, brake and time step as the run it is compared with.
      arguments.insert(arguments.end(), c.settings.begin(), c.settings.end());
      arguments.insert(arguments.begin(), "quondel-run");
      ::testing::internal::CaptureStderr();
      const int status = RunCommandLine(arguments);
      ::testing::internal::GetCapturedStderr();
      return status;
    };
    ASSERT_EQ(run({c.scenario, "--steps", "300", "--save", Path("first.elec")}), 0);
    // The structure is named again for the saved state: the --show tests list a state saved from
    // System1 under TableOfData, so the file alone does not bring the preset's structure back.
    ASSERT_EQ(run({Path("first.elec"), "--structure", c.structure, "--steps", "200", "--save",
                   Path("then.elec"), "--trace", Path("then.csv")}),
              0);
    // 500 steps are the 300 and the 200 above in one go.
    ASSERT_EQ(run({c.scenario, "--steps", "500", "--save", Path("whole.elec"), "--trace", Path("whole.csv")}),
              0);
    EXPECT_EQ(Read("then.elec"), Read("whole.elec")) << c.scenario;
    const auto then = Lines(Read("then.csv")), whole = Lines(Read("whole.csv"));
    // Each trace begins with the state its run starts from: the continued run's with the
    // state saved at step 300.
    ASSERT_EQ(then.size(), 1 + 201 * 7u);
    ASSERT_EQ(whole.size(), 1 + 501 * 7u);
    // Skips the 300 * 7 rows of steps 0 to 299 in the whole trace. Row 1 of the continued trace
    // then meets row 2101, taon 1 at step 300, and its last row, 1407, meets row 3507, the last of
    // the whole trace.
    for (std::size_t row = 1; row <= 201 * 7; ++row)
      ASSERT_EQ(WithoutStep(then[row]), WithoutStep(whole[300 * 7 + row])) << c.scenario << " row " << row;
  }
}

TEST_F(RunTest, TheTraceHasEveryKthStepAndTheLastAndReadsBackToTheSavedState) {
  ASSERT_EQ(
      Run({"System3", "--steps", "25", "--trace", "@t.csv", "--every", "10", "--save", "@s.elec"}).status, 0);
  const auto rows = Lines(Read("t.csv"));
  // The state before the first step, every 10th step and the last; System3 moves taons 1 to 3.
  const int steps[] = {0, 10, 20, 25};
  ASSERT_EQ(rows.size(), 1 + std::size(steps) * 3);
  EXPECT_EQ(rows[0], "step,taon,x,y,speed_x,speed_y");
  // The second comma ends the step and taon fields. Row 8, for example, has (8 - 1) / 3 = 2, which
  // picks step 20, and (8 - 1) % 3 + 1 = 2, so it must begin with "20,2".
  for (std::size_t r = 1; r < rows.size(); ++r)
    EXPECT_EQ(rows[r].substr(0, rows[r].find(',', rows[r].find(',') + 1)),
              std::to_string(steps[(r - 1) / 3]) + "," + std::to_string((r - 1) % 3 + 1));
  // The last rows hold the saved state's positions and speeds bit for bit.
  const TaonRecordBytes saved = RecordOf(Read("s.elec"));
  for (int taon = 1; taon <= 3; ++taon) {
    // Row 0 is the header and rows 1 to 9 hold steps 0, 10 and 20, so taon 1 to 3 of step 25 are
    // in rows 10 to 12.
    std::istringstream row(rows[9 + static_cast<std::size_t>(taon)]);
    std::string field;
    // Reads past the step and the taon, so that the next field is x.
    std::getline(row, field, ',');
    std::getline(row, field, ',');
    // The boxes stand in the order of the trace's columns; another order would compare a position
    // with a speed.
    for (const Box box : {Box::X, Box::Y, Box::SpeedX, Box::SpeedY}) {
      std::getline(row, field, ',');
      const Extended read = TextToValue(field, ".");
      const Extended stored = RecordValue(saved, RecordOffset(box, taon));
      // Compares bits because == takes -0 for 0 and would let a lost sign pass.
      EXPECT_TRUE(SameBits(read, stored)) << "taon " << taon << ": " << field;
    }
  }
}

TEST(ShortestText, EveryFiniteValueReadsBackToItsBits) {
  // The edges come first: both zeros, values below the smallest normal number, the largest finite
  // one and a third, which has no finite decimal form.
  std::vector<Extended> values = {0.0L,     -0.0L,    0.0005L,       -12.3L,         1e-4940L, 1.18e4932L,
                                  LDBL_MIN, LDBL_MAX, LDBL_TRUE_MIN, -LDBL_TRUE_MIN, 1.0L / 3};
  // A fixed start gives the same 20000 values in each run of the test, so a failure can be
  // repeated.
  std::uint64_t state = 12345;
  for (int n = 0; n < 20000; ++n) {  // random significands over every exponent
    std::uint8_t bytes[kExtendedBytes];
    // The state wraps at 64 bits, as unsigned arithmetic does, and the byte is taken from its top,
    // since the low bits of such a generator repeat after short periods.
    for (std::uint8_t& b : bytes)
      b = static_cast<std::uint8_t>((state = state * 6364136223846793005u + 1) >> 56);
    bytes[7] |= 0x80;                                                    // a normal number: integer bit set
    // The top bit of byte 9 is the sign, so it is masked off. An exponent of all ones, 0x7FFF,
    // becomes 0x7FFE, the largest that a finite number has.
    if ((bytes[9] & 0x7F) == 0x7F && bytes[8] == 0xFF) bytes[8] = 0xFE;  // not infinite or NaN
    values.push_back(ExtendedFromBytes(bytes));
  }
  for (const Extended v : values) {
    const std::string text = ShortestText(v);
    const Extended read = TextToValue(text, ".");
    // ASSERT rather than EXPECT: the first value that fails ends the test, instead of thousands of
    // failures being listed.
    ASSERT_TRUE(SameBits(read, v)) << text;
    // The exponent as short as it reads: "e245", "e-4", never "e+245" or "e-04".
    ASSERT_EQ(text.find_first_of("+"), std::string::npos) << text;
    ASSERT_EQ(text.find("e0"), std::string::npos) << text;
    ASSERT_EQ(text.find("e-0"), std::string::npos) << text;
  }
}

TEST_F(RunTest, AFaultEndsTheRunWithItsStepAndMessageAndOutputsOfTheLastCompleteStep) {
  // With this time step the second step overflows.
  const Outcome faulted = Run({"System1", "--steps", "10", "--time-step", "1e200", "--picture", "@f.png",
                               "--trace", "@f.csv", "--save", "@f.elec"});
  EXPECT_EQ(faulted.status, exit_status::kRunFaulted);
  const auto lines = Lines(faulted.stderr_text);
  ASSERT_EQ(lines.size(), 2u) << faulted.stderr_text;
  EXPECT_EQ(lines[0], "System1: step 2: Floating point overflow");
  // The step that faulted is not counted: step 2 failed, so one step was made, and the word is in
  // the singular.
  EXPECT_TRUE(lines[1].starts_with("System1: 1 step of System1 in ")) << lines[1];
  EXPECT_TRUE(lines[1].ends_with("; wrote trace " + Path("f.csv") + ", picture " + Path("f.png") +
                                 ", state " + Path("f.elec")))
      << lines[1];

  // The run to compare with has the same time step but ends by itself after step 1, with status 0.
  // Equal files show that nothing of the broken second step got into the outputs.
  ASSERT_EQ(Run({"System1", "--steps", "1", "--time-step", "1e200", "--picture", "@one.png", "--trace",
                 "@one.csv", "--save", "@one.elec"})
                .status,
            0);
  EXPECT_EQ(Read("f.png"), Read("one.png"));
  EXPECT_EQ(Read("f.csv"), Read("one.csv"));
  EXPECT_EQ(Read("f.elec"), Read("one.elec"));
}

TEST_F(RunTest, AFaultInTheFirstStepLeavesTheLoadedState) {
  // Taon 2 put on taon 1: the law divides by their distance.
  ASSERT_EQ(Run({"System1", "--steps", "0", "--save", "@s.elec"}).status, 0);
  std::string bytes = Read("s.elec");
  // Copies the 80-bit X alone. The distance becomes zero because both taons have the same Y in
  // System1; a preset with different heights would not fault here.
  std::copy_n(bytes.begin() + RecordOffset(Box::X, 1), kExtendedBytes,
              bytes.begin() + RecordOffset(Box::X, 2));
  WriteFile(dir_ / "s.elec", bytes);
  // The {name} in the path keeps the two outputs apart: s.elec saves to s.out, System2 to
  // System2.out. Both runs take the structure System1.
  const Outcome outcome =
      Run({"@s.elec", "System2", "--structure", "System1", "--steps", "5", "--save", "@{name}.out"});
  // One faulted run is enough for this status, though the other completes its 5 steps.
  EXPECT_EQ(outcome.status, exit_status::kRunFaulted);
  EXPECT_NE(outcome.stderr_text.find(Path("s.elec") + ": step 1: Floating point division by zero\n"),
            std::string::npos)
      << outcome.stderr_text;
  EXPECT_NE(outcome.stderr_text.find("System2: 5 steps of System1 in "), std::string::npos)
      << "the other run goes on";
  // No step was completed, so the state written is the one loaded, with the changed X in it.
  EXPECT_EQ(Read("s.out"), bytes);
}

TEST_F(RunTest, RunsSideBySideGiveWhatEachGivesAlone) {
  const std::vector<std::string> scenarios = {"System1", "System5", "System7", "start-up"};
  ASSERT_EQ(
      Run({"System1", "System5", "System7", "start-up", "--jobs", "4", "--steps", "400", "--picture",
           "@all-{name}.png", "--trace", "@all-{name}.csv", "--every", "7", "--save", "@all-{name}.elec"})
          .status,
      0);
  for (const std::string& s : scenarios) {
    // The one.* files are written again for each scenario, so they must be compared before the
    // next turn of the loop. The trace interval has to match the first command's, or the rows
    // would differ.
    ASSERT_EQ(Run({s, "--steps", "400", "--picture", "@one.png", "--trace", "@one.csv", "--every", "7",
                   "--save", "@one.elec"})
                  .status,
              0);
    EXPECT_EQ(Read("all-" + s + ".png"), Read("one.png")) << s;
    EXPECT_EQ(Read("all-" + s + ".csv"), Read("one.csv")) << s;
    EXPECT_EQ(Read("all-" + s + ".elec"), Read("one.elec")) << s;
  }
}

TEST_F(RunTest, EveryNumberOfThreadsGivesTheOutputsOfOne) {
  for (const std::string s : {"System1", "System7", "start-up"}) {
    // One thread gives the files that the larger counts are held to. The comparison is of bytes,
    // so a change in the order of floating-point additions that moved a last bit would show up
    // here.
    ASSERT_EQ(Run({s, "--threads", "1", "--steps", "400", "--picture", "@one.png", "--trace", "@one.csv",
                   "--save", "@one.elec"})
                  .status,
              0);
    for (const std::string threads : {"2", "5", "8"}) {
      ASSERT_EQ(Run({s, "--threads", threads, "--steps", "400", "--picture", "@many.png", "--trace",
                     "@many.csv", "--save", "@many.elec"})
                    .status,
                0);
      EXPECT_EQ(Read("many.png"), Read("one.png")) << s << " on " << threads;
      EXPECT_EQ(Read("many.csv"), Read("one.csv")) << s << " on " << threads;
      EXPECT_EQ(Read("many.elec"), Read("one.elec")) << s << " on " << threads;
    }
  }
}

// A limit on the size of files, which the check before the runs cannot foresee, makes
// the trace fail when it grows past it; the state, smaller, is written.
class FileSizeLimit {
 public:
  // The order matters: SIGXFSZ is ignored before the limit is lowered, because its default action
  // ends the process, while an ignored one lets the write fail with an error that the program can
  // report. The limit holds for the whole process, so keep the object in a small scope around the
  // run.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    // Lowers the soft limit and keeps the hard one, since a process without privileges could not
    // raise a lowered hard limit again.
    const rlimit limit{bytes, old_.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undoes the constructor in reverse: the limit goes up first, so the old signal action is not in
  // force while the small limit still holds.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_signal_);
  }

 private:
  // Both limits as they were found, to be put back at the end.
  rlimit old_{};
  void (*old_signal_)(int) = nullptr;
};

TEST_F(RunTest, AnOutputThatFailsAtTheEndIsToldAndTheOthersAreWritten) {
  // Declared outside the block so that it outlives the limit, which is lifted before the checks.
  Outcome outcome;
  {
    // 16 << 10 is 16384 bytes.
    const FileSizeLimit limit(16 << 10);
    outcome = Run({"System1", "--steps", "400", "--trace", "@t.csv", "--save", "@s.elec"});
  }
  EXPECT_EQ(outcome.status, exit_status::kOutputFailed);
  // The message for a full disk also serves for a file that hit the size limit.
  EXPECT_TRUE(outcome.stderr_text.starts_with("System1: trace " + Path("t.csv") + ": Disk full\n"))
      << outcome.stderr_text;
  // The part of the trace that did fit must not be left behind under its name.
  EXPECT_FALSE(fs::exists(dir_ / "t.csv"));
  EXPECT_EQ(Read("s.elec").size(), kTaonRecordSize);
}

TEST_F(RunTest, AnInterruptedRunWritesNothingAndKeepsTheOldFiles) {
  WriteFile(dir_ / "t.csv", "old trace");
  RunPlan plan{ScenarioFromArgument("System1"), {Path("p.png"), Path("t.csv"), Path("s.elec")}, {}};
  RunSettings settings;
  settings.steps = 1000;
  RunWatch watch;
  // Set before the run begins, so the outcome does not depend on timing: the run finds the stop at
  // once and reports 0 of its 1000 steps.
  const std::atomic<bool> stop{true};
  const RunReport report = RunScenario(plan, settings, watch, stop);
  EXPECT_TRUE(report.interrupted);
  EXPECT_EQ(report.steps_done, 0);
  EXPECT_EQ(Read("t.csv"), "old trace");
  // Counts the directory's entries, so a temporary file under whatever name would be found too.
  // The one entry is the old trace.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1) << "a file was left";
}

// Linux names are bytes: a name that is not UTF-8 reaches the file as it was typed.
TEST_F(RunTest, FileNamesGoToTheSystemByteForByte) {
  // The escape ends at the n, which is no hexadecimal digit. A letter from a to f there would be
  // read as part of the escape, so take care when changing the name.
  const std::string scene = "sc\xE9ne";  // Latin-1, not UTF-8
  ASSERT_EQ(Run({"System3", "--steps", "20", "--save", "@" + scene + ".elec"}).status, 0);
  ASSERT_TRUE(fs::exists(dir_ / (scene + ".elec")));
  const Outcome outcome = Run(
      {"@" + scene + ".elec", "--structure", "System3", "--steps", "5", "--save", "@\xE9t\xE9-{name}.elec"});
  EXPECT_EQ(outcome.status, 0) << outcome.stderr_text;
  EXPECT_TRUE(fs::exists(dir_ / ("\xE9t\xE9-" + scene + ".elec")));
  EXPECT_TRUE(outcome.stderr_text.starts_with(Path(scene + ".elec") + ": 5 steps of System3 in "))
      << outcome.stderr_text;
  EXPECT_TRUE(outcome.stderr_text.ends_with("; wrote state " + Path("\xE9t\xE9-" + scene + ".elec") + "\n"));
  // The first run's state and the second's; a converted name would show as a file missing above or
  // as one too many here.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

// The family's last line names what the family wrote and what it could not write.
TEST_F(RunTest, TheFamilysLastLineNamesTheSheetItCouldNotWrite) {
  Outcome outcome;
  {
    // The summary (2.2 kB) fits, the sheet (2.8 kB) does not.
    const FileSizeLimit limit(2500);
    outcome = Run({"System5", "--steps", "5", "--vary", "A1=1,2", "--jobs", "1", "--summary", "@s.csv",
                   "--sheet", "@s.png"});
  }
  EXPECT_EQ(outcome.status, exit_status::kOutputFailed);
  const auto lines = Lines(outcome.stderr_text);
  ASSERT_EQ(lines.size(), 4u) << outcome.stderr_text;
  EXPECT_EQ(lines[2], "quondel-run: sheet " + Path("s.png") + ": Disk full");
  EXPECT_EQ(lines[3], "family: 2 of 2 runs done, 0 stopped, 0 faulted; wrote summary " + Path("s.csv") +
                          "; sheet " + Path("s.png") + " not written");
  EXPECT_FALSE(fs::exists(dir_ / "s.png"));
}

TEST_F(RunTest, TheTraceGoesToTheStandardOutputAsToAFile) {
  ::testing::internal::CaptureStdout();
  const Outcome outcome = Run({"System7", "--steps", "300", "--trace", "-", "--every", "7"});
  // Taken before the first ASSERT, because a failed one returns from the test and would leave the
  // standard output captured.
  const std::string written = ::testing::internal::GetCapturedStdout();
  ASSERT_EQ(outcome.status, 0) << outcome.stderr_text;
  EXPECT_TRUE(outcome.stderr_text.ends_with("; wrote trace -\n")) << outcome.stderr_text;
  ASSERT_EQ(Run({"System7", "--steps", "300", "--trace", "@t.csv", "--every", "7"}).status, 0);
  // Equal bytes also show that nothing else, such as a progress line, was mixed into the standard
  // output.
  EXPECT_EQ(written, Read("t.csv"));
  EXPECT_FALSE(fs::exists(dir_ / "-"));
}

TEST(EndLines, TheSummaryTellsWhatTheRunMoved) {
  // Filled by hand, without a run. The seconds are left as they are by default, which is what
  // gives the "0 ms" below.
  RunReport report;
  report.started = true;
  report.steps_done = 5;
  // The law is named beside TableOfData and left out for the preset System5. An interrupted run
  // gives no time and says that nothing was written.
  const struct {
    Structure structure;
    LawForm law;
    bool interrupted;
    const char* line;
  } cases[] = {
      {Structure::System5, LawForm::PES, false, "x: 5 steps of System5 in 0 ms; no output written"},
      {Structure::TableOfData, LawForm::PESE, false,
       "x: 5 steps of TableOfData under PESE in 0 ms; no output written"},
      {Structure::TableOfData, LawForm::E, true,
       "x: interrupted after 5 steps of TableOfData under E; nothing written"},
  };
  for (const auto& c : cases) {
    report.structure = c.structure;
    report.law = c.law;
    report.interrupted = c.interrupted;
    EXPECT_EQ(EndLines("x", report), std::vector<std::string>{c.line});
  }
}

// Runs that are told apart by their labels, each waiting, going or ended.
struct Board {
  // The letter comes from the place in the text, ended and waiting runs included: "eggww" gives
  // going runs b and c and 2 waiting. An e adds to neither count.
  explicit Board(const std::string& states) {
    for (std::size_t i = 0; i < states.size(); ++i) {
      if (states[i] == 'g') going.push_back({std::string(1, static_cast<char>('a' + i)), 0, 0});
      waiting += states[i] == 'w';
    }
  }
  std::vector<std::string> Lines(std::size_t rows) const {
    std::vector<std::string> labels;
    // A line such as "a: ..." is cut to its label, so the cases do not depend on how progress is
    // worded. Lines whose second character is no colon, such as "1 more waiting", are kept whole.
    for (const std::string& line : BoardLines(going, waiting, 10, rows, 200))
      labels.push_back(line.size() > 1 && line[1] == ':' ? line.substr(0, 1) : line);
    return labels;
  }
  std::vector<UnderWay> going;
  std::uint64_t waiting = 0;
};

TEST(BoardLines, TheProgressFitsTheTerminalsHeight) {
  // When the lines do not fit, the last row is given up to a count: "ggw" in 2 rows shows a and
  // counts the other going run with the waiting one. In "gge" the ended run needs no line, so 2
  // rows are enough. With one row the count stands alone, and with none nothing is shown.
  const struct {
    const char* states;  // g going, w waiting, e ended
    std::size_t rows;
    std::vector<std::string> lines;
  } cases[] = {
      {"ggw", 10, {"a", "b", "1 more waiting"}},
      {"gge", 2, {"a", "b"}},
      {"ggw", 3, {"a", "b", "1 more waiting"}},
      {"ggw", 2, {"a", "1 more going, 1 waiting"}},
      {"ggggg", 3, {"a", "b", "3 more going"}},
      {"eggww", 1, {"2 going, 2 waiting"}},
      {"gw", 0, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Board(c.states).Lines(c.rows), c.lines) << c.states << " in " << c.rows;
}

// Told as the runs go; the first tick stops them all.
class StopAtFirstTick : public SideBySideObserver {
 public:
  // Keeps a reference, so the flag must outlive the observer.
  explicit StopAtFirstTick(std::atomic<bool>& stop) : stop_(stop) {}
  void Tick(const std::vector<UnderWay>&) override { stop_.store(true); }
  void Ended(const RunPlan& plan, RunReport& report) override {
    // Takes 1 off to get places from 0, which the test compares with the order of the plans.
    ended.push_back({plan.run.index - 1, report.interrupted});
  }
  void NeverStarted(std::uint64_t count, std::uint64_t of) override { never.push_back({count, of}); }
  std::vector<std::pair<std::size_t, bool>> ended;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> never;

 private:
  std::atomic<bool>& stop_;
};

TEST(RunSideBySide, OnceStoppedNoRunStartsAndOneCallCountsThoseThatNeverDid) {
  std::vector<RunPlan> plans;
  for (int i = 0; i < 6; ++i) plans.push_back({ScenarioFromArgument("System1"), {}, {}});
  RunSettings settings;
  // No run can reach this many steps during the test, so the runs that started can end only
  // through the stop flag.
  settings.steps = std::numeric_limits<std::int64_t>::max();
  settings.threads = 1;
  std::atomic<bool> stop{false};
  StopAtFirstTick observer(stop);
  // Two at a time: the first two plans are under way when the first tick stops everything, and the
  // other four are left.
  const auto reports = RunSideBySide(plans, settings, 2, stop, observer);
  // An ASSERT, since the loop below would pass without checking a thing if no run had ended.
  ASSERT_EQ(observer.ended.size(), 2u);
  for (const auto& [index, interrupted] : observer.ended) {
    EXPECT_LT(index, 2u);
    EXPECT_TRUE(interrupted);
  }
  // One entry, not four: a single call tells that 4 of the 6 did not start.
  EXPECT_EQ(observer.never, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{4, 6}}));
  // The reports keep the order of the plans, and a run that did not start is marked by started
  // being false.
  for (std::size_t i = 0; i < reports.size(); ++i) EXPECT_EQ(reports[i].started, i < 2) << i;
}

}  // namespace
}  // namespace quondel::cli
