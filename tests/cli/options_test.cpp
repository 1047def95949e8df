// Bad input: one clear line on stderr and exit status 2, before any run starts; and the
// values that a good command line gives.
#include "cli/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <clocale>

#include "cli/cli_fixture.h"
#include "cli/exit_status.h"
#include "environment_variable.h"
#include "motion/cores.h"

namespace quondel::cli {
namespace {

// Gives each test three inputs in its own folder, and one check that a command line is refused
// without leaving anything new there.
class BadInputTest : public CliTest {
 protected:
  // The base class is set up first, since the files go into its dir_.
  void SetUp() override {
    CliTest::SetUp();
    // 576 bytes are enough for a scenario to be read and 575 are one too few: short.elec is
    // refused with "Read beyond end of file", while whole.elec serves as a good input in the tests
    // below.
    WriteFile(dir_ / "short.elec", std::string(575, '\0'));
    WriteFile(dir_ / "whole.elec", std::string(576, '\0'));
    // A folder with a scenario's extension: as an input it is refused as a folder, as an output
    // with "File access denied".
    fs::create_directory(dir_ / "folder.elec");
  }
  // "@" in an expected message stands for the test's folder and a slash.
  std::string Expand(std::string text) const {
    for (std::size_t at; (at = text.find('@')) != std::string::npos;)
      text.replace(at, 1, dir_.string() + "/");
    return text;
  }
  // A bad command line: status 2, its one line, and no new file in the folder.
  void ExpectBadInput(std::initializer_list<std::string> arguments, const char* message) {
    // Entries are counted, not compared, and only those directly in the folder. A changed file or
    // a new one in a subfolder does not show here, so a test that cares has to look for itself.
    // Counting uses up a directory iterator, hence a new one each time.
    const auto before = std::distance(fs::directory_iterator(dir_), fs::directory_iterator());
    // The arguments are passed on with their "@" still in them; only the expected message is
    // expanded here.
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(outcome.status, exit_status::kBadInput) << message;
    // The whole of stderr is compared, so a second line or a warning beside the message fails too.
    EXPECT_EQ(outcome.stderr_text, "quondel-run: " + Expand(message) + "\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), before)
        << message << ": a file was written";
  }
};

// The cases go from options that cannot be parsed, through missing and out-of-range values, to
// files that cannot be read or written and names that clash. For example, "@{name}.out" clashes
// for @whole.elec and @folder.elec/../whole.elec, because both give whole.out.
TEST_F(BadInputTest, EachBadCommandLineGetsOneLineAndStatusTwoAndWritesNothing) {
  const struct {
    std::initializer_list<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"System1", "--steps", "10", "--bogus"}, "Unknown option 'bogus'."},
      {{"System1", "--steps"}, "Missing value after '--steps'."},
      {{"System1", "--steps", "10", "--help-all"}, "Unknown option 'help-all'."},
      {{"System1"}, "--steps N is required"},
      {{"--steps", "10"}, "no SCENARIO given: a scenario file, start-up, or System1 to System9"},
      {{"System1", "--steps", "1.5"}, "--steps: '1.5' is not a whole number from 0 to 9223372036854775807"},
      {{"System1", "--steps", "-1"}, "--steps: '-1' is not a whole number from 0 to 9223372036854775807"},
      {{"System1", "--steps", "99999999999999999999"},
       "--steps: '99999999999999999999' is not a whole number from 0 to 9223372036854775807"},
      {{"System1", "--steps", "10", "--brake", "6"}, "--brake: '6' is not a whole number from 1 to 5"},
      {{"System1", "--steps", "10", "--scale", "0"}, "--scale: '0' is not a whole number from 1 to 7"},
      {{"System1", "--steps", "10", "--jobs", "0"}, "--jobs: '0' is not a whole number from 1 to 4096"},
      {{"System1", "--steps", "10", "--threads", "0"}, "--threads: '0' is not a whole number from 1 to 64"},
      {{"System1", "--steps", "10", "--law", "pes"}, "--law: 'pes' is not E, PE, PES or PESE"},
      {{"System1", "--steps", "10", "--structure", "System10"},
       "--structure: 'System10' is not TableOfData or System1 to System9"},
      {{"System1", "--steps", "10", "--time-step", "0,001"},
       "--time-step: '0,001' is not a valid floating point value"},
      {{"System1", "--steps", "10", "--time-step", "1e5000"},
       "--time-step: '1e5000' is beyond the range of the numbers (\u00b11.19e4932)"},
      {{"System1", "--steps", "10", "--every", "5"}, "--every needs --trace"},
      {{"System1", "--steps", "10", "--trace", "@t.csv", "--every", "0"},
       "--every: '0' is not a whole number from 1 to 9223372036854775807"},
      {{"@missing.elec", "--steps", "10"}, "@missing.elec: File not found"},
      {{"@short.elec", "--steps", "10"}, "@short.elec: Read beyond end of file"},
      {{"@folder.elec", "--steps", "10"}, "@folder.elec: is a folder, not a scenario file"},
      {{"System1", "--steps", "10", "--picture", "@none/p.png"}, "--picture @none/p.png: Invalid filename"},
      {{"System1", "--steps", "10", "--save", "@folder.elec"}, "--save @folder.elec: File access denied"},
      {{"System1", "--steps", "10", "--picture", "-"},
       "--picture -: only --trace writes to the standard output; a file named - is ./-"},
      {{"System1", "--steps", "10", "--save", "-"},
       "--save -: only --trace writes to the standard output; a file named - is ./-"},
      {{"System1", "System2", "--steps", "10", "--picture", "@p.png"},
       "--picture @p.png: with several SCENARIOs the name needs {name}, or the runs would write one file"},
      {{"System1", "--steps", "10", "--picture", "@same", "--trace", "@same"},
       "one file written twice: --picture @same of System1 and --trace @same of System1"},
      {{"System1", "@whole.elec", "@folder.elec/../whole.elec", "--steps", "10", "--save", "@{name}.out"},
       "one file written twice: --save @whole.out of @whole.elec and --save @whole.out of "
       "@folder.elec/../whole.elec"},
      {{"System1", "--steps", "5", "--save", "@s{step}.elec"},
       "--save @s{step}.elec: only the names of --picture take {step}, the step of each picture"},
      {{"System1", "--steps", "5", "--trace", "@o{step}.csv", "--summary", "@o{step}.csv"},
       "--trace @o{step}.csv: only the names of --picture take {step}, the step of each picture"},
      {{"System1", "--steps", "5", "--summary", "@{step}.csv"},
       "--summary @{step}.csv: only the names of --picture take {step}, the step of each picture"},
      {{"System1", "--steps", "5", "--sheet", "@{step}.png"},
       "--sheet @{step}.png: only the names of --picture take {step}, the step of each picture"},
      {{"System1", "--steps", "6000000", "--picture", "@f{step}.png", "--picture-every", "1"},
       "the 1 run would write 6000000 files (6000000 pictures each); at most 5000000 names are checked "
       "before "
       "a run starts: give a larger --picture-every"},
  };
  // A failed case does not stop the loop; the message that ExpectBadInput adds to its checks tells
  // which one it was.
  for (const auto& c : cases) ExpectBadInput(c.arguments, c.message);
}

TEST_F(BadInputTest, NoOutputWritesOverAnInputOrAnotherOutputByAnyPath) {
  WriteFile(dir_ / "other.elec", std::string(576, '\1'));
  // The folder that the links below lead into. It stays empty throughout, which is checked after
  // every case.
  fs::create_directory(dir_ / "real");
  fs::create_directory_symlink(dir_ / "real", dir_ / "link");
  // A link to the test's folder itself, so that @here/whole.elec is whole.elec by another path.
  fs::create_directory_symlink(dir_, dir_ / "here");
  // A relative target is resolved from the link's own folder, so this leads to whole.elec beside
  // it.
  fs::create_symlink("whole.elec", dir_ / "link.csv");
  // The target does not exist yet. Two outputs can still meet in it, @dangling and @link/new.out,
  // so comparing only files that are already there would not find the clash.
  fs::create_symlink("real/new.out", dir_ / "dangling");
  // A hard link has a path of its own with no link to follow; only the identity of the file shows
  // that it is whole.elec.
  fs::create_hard_link(dir_ / "whole.elec", dir_ / "hard.elec");
  WriteFile(dir_ / "list.txt", "System1\nSystem2\n");
  fs::create_symlink("list.txt", dir_ / "list-link.txt");
  // Names that the patterns below will produce: f{step} at step 10, {index} at run 5000, {name}
  // for s with A1=1, and the two files that go with the summary s.csv. Each is a readable
  // scenario, so the clash is the only thing wrong.
  for (const char* name : {"f10.elec", "5000.elec", "s.elec", "s_A1=1.elec", ".s.csv.lock", ".s.csv.sheet"})
    WriteFile(dir_ / name, Read("whole.elec"));
  // A folder in the place of the last of 10001 runs' outputs, so the check has to reach the end of
  // the family to find it.
  fs::create_directory(dir_ / "10001.elec");
  // A1=0:1:10001 gives 10001 values from 0 to 1 in steps of 1e-4, and {index} counts from 1: run 7
  // has A1 = 6 * 1e-4 = 6e-4, as its message says. Pictures are due at every multiple of
  // --picture-every and at the last step, so 25 steps with 10 give f10, f20 and f25.
  const struct {
    std::initializer_list<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"@whole.elec", "--steps", "10", "--picture", "@whole.elec"},
       "--picture @whole.elec: is the scenario @whole.elec, which no run writes over"},
      {{"@whole.elec", "--steps", "10", "--trace", "@./real/../whole.elec"},
       "--trace @./real/../whole.elec: is the scenario @whole.elec, which no run writes over"},
      {{"@whole.elec", "--steps", "10", "--trace", "@link.csv"},
       "--trace @link.csv: is the scenario @whole.elec, which no run writes over"},
      {{"@whole.elec", "--steps", "10", "--save", "@here/whole.elec"},
       "--save @here/whole.elec: is the scenario @whole.elec, which no run writes over"},
      {{"@whole.elec", "--steps", "10", "--save", "@hard.elec"},
       "--save @hard.elec: is the scenario @whole.elec, which no run writes over"},
      {{"@other.elec", "@whole.elec", "--steps", "10", "--save", "@{name}.elec"},
       "--save @other.elec: is the scenario @other.elec, which no run writes over"},
      {{"System1", "--steps", "10", "--trace", "@real/x.out", "--picture", "@link/x.out"},
       "one file written twice: --picture @link/x.out of System1 and --trace @real/x.out of System1"},
      {{"System1", "--steps", "10", "--trace", "@dangling", "--picture", "@link/new.out"},
       "one file written twice: --picture @link/new.out of System1 and --trace @dangling of System1"},
      // The list of scenarios is an input as they are.
      {{"--scenarios", "@list.txt", "--steps", "5", "--summary", "@list.txt"},
       "--summary @list.txt: is the --scenarios list @list.txt, which no run writes over"},
      {{"--scenarios", "@list.txt", "--steps", "5", "--summary", "@list-link.txt"},
       "--summary @list-link.txt: is the --scenarios list @list.txt, which no run writes over"},
      {{"--scenarios", "@list.txt", "--steps", "5", "--sheet", "@real/../list.txt"},
       "--sheet @real/../list.txt: is the --scenarios list @list.txt, which no run writes over"},
      // Every picture step, not only the last.
      {{"@f10.elec", "--steps", "20", "--picture", "@f{step}.elec", "--picture-every", "10"},
       "--picture @f10.elec: is the scenario @f10.elec, which no run writes over"},
      {{"System1", "--steps", "20", "--picture", "@f{step}.png", "--picture-every", "10", "--summary",
        "@f10.png"},
       "one file written twice: --summary @f10.png and --picture @f10.png of System1"},
      {{"System1", "--steps", "20", "--picture", "@f{step}.png", "--picture-every", "10", "--save",
        "@f10.png"},
       "one file written twice: --picture @f10.png of System1 and --save @f10.png of System1"},
      {{"System1", "--steps", "25", "--picture", "@f{step}.png", "--picture-every", "10", "--trace",
        "@real/../f25.png"},
       "one file written twice: --picture @f25.png of System1 and --trace @real/../f25.png of System1"},
      // Every run of a large family, not only the first.
      {{"@5000.elec", "--steps", "1", "--vary", "A1=0:1:10001", "--save", "@{index}.elec"},
       "--save @5000.elec: is the scenario @5000.elec, which no run writes over"},
      {{"System1", "--steps", "1", "--vary", "A1=0:1:10001", "--save", "@{index}.elec", "--summary",
        "@7.elec"},
       "one file written twice: --summary @7.elec and --save @7.elec of System1 A1=6e-4"},
      {{"@s.elec", "@s_A1=1.elec", "--steps", "1", "--vary", "A1=0:1:10001", "--save", "@{name}.elec"},
       "--save @s_A1=1.elec: is the scenario @s_A1=1.elec, which no run writes over"},
      {{"@whole.elec", "@folder.elec/../whole.elec", "--steps", "1", "--vary", "A1=0:1:5001", "--trace",
        "@{name}.csv"},
       "one file written twice: --trace @whole_A1=0.csv of @whole.elec A1=0 and --trace @whole_A1=0.csv of "
       "@folder.elec/../whole.elec A1=0"},
      {{"System1", "--steps", "0", "--vary", "A1=0:1:10001", "--save", "@{index}.elec"},
       "--save @10001.elec: File access denied"},
      // The files a summary keeps beside it are outputs too: its lock, a sheet's pictures.
      {{"@.s.csv.lock", "--steps", "1", "--summary", "@s.csv"},
       "--summary @.s.csv.lock: is the scenario @.s.csv.lock, which no run writes over"},
      {{"@.s.csv.sheet", "--steps", "1", "--summary", "@s.csv", "--sheet", "@s.png"},
       "--summary @.s.csv.sheet: is the scenario @.s.csv.sheet, which no run writes over"},
  };
  const std::vector<std::string> inputs = {"whole.elec",  "other.elec",  "list.txt",
                                           "f10.elec",    "5000.elec",   "s.elec",
                                           "s_A1=1.elec", ".s.csv.lock", ".s.csv.sheet"};
  // Read once, before the first case, so that damage done by one case cannot become the expected
  // content of the next.
  std::vector<std::string> before;
  for (const std::string& name : inputs) before.push_back(Read(name));
  for (const auto& c : cases) {
    ExpectBadInput(c.arguments, c.message);
    // ExpectBadInput counts only the top folder, so a file written through link or dangling would
    // escape it.
    EXPECT_TRUE(fs::is_empty(dir_ / "real")) << c.message;
    // An input that was written over leaves the number of files as it was; only its bytes give it
    // away.
    for (std::size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(Read(inputs[i]), before[i]) << c.message;
  }
}

// A pipe or a device is refused before anything runs: a pipe without a reader would
// fail only after all the runs, a summary replaced as runs end would reach its reader
// several times over, and a device is no file to replace. /dev/null takes anything.
TEST_F(BadInputTest, NoOutputIsAPipeOrADeviceButTheNullDevice) {
  // A fatal check, since without the pipe @fifo would be a good name for a new file and the cases
  // would test nothing.
  ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
  // The pipe must be recognised through a link as well; the message still names the path that was
  // given.
  fs::create_symlink(dir_ / "fifo", dir_ / "fifo-link");
  // The advice depends on the option: --summary and --trace may also take "-", so their messages
  // offer the standard output, while those of --picture, --sheet and --save do not.
  const struct {
    std::initializer_list<std::string> arguments;
    const char* message;
  } cases[] = {
      {{"System1", "--steps", "5", "--summary", "@fifo"},
       "--summary @fifo: is a pipe or a device: give a file, /dev/null, or - for the standard output"},
      {{"System1", "--steps", "5", "--trace", "@fifo-link"},
       "--trace @fifo-link: is a pipe or a device: give a file, /dev/null, or - for the standard output"},
      {{"System1", "--steps", "5", "--picture", "@fifo"},
       "--picture @fifo: is a pipe or a device: give a file, /dev/null"},
      {{"System1", "--steps", "5", "--sheet", "/dev/full"},
       "--sheet /dev/full: is a pipe or a device: give a file, /dev/null"},
      {{"System1", "--steps", "5", "--save", "/dev/zero"},
       "--save /dev/zero: is a pipe or a device: give a file, /dev/null"},
  };
  for (const auto& c : cases) ExpectBadInput(c.arguments, c.message);
  // A standard output that is a file is a file like any other.
  struct stat out;
  // These cases need a standard output that is a pipe, a terminal or another device. When the
  // tests' output goes to a regular file, they are left out.
  if (::fstat(STDOUT_FILENO, &out) == 0 && !S_ISREG(out.st_mode)) {
    ExpectBadInput({"System1", "--steps", "5", "--save", "/dev/stdout"},
                   "--save /dev/stdout: is the standard output, which only --trace and --summary - write to");
    ExpectBadInput(
        {"System1", "--steps", "5", "--summary", "/dev/stdout"},
        "--summary /dev/stdout: is the standard output, which only --trace and --summary - write to");
    // "-" and /dev/stdout are two names for one place, so they clash as two paths to one file
    // would.
    ExpectBadInput({"System1", "--steps", "5", "--summary", "-", "--trace", "/dev/stdout"},
                   "--summary - and --trace /dev/stdout: both would write to the standard output");
  }
  // Three runs (A1 = 0, 0.5 and 1) and four kinds of output all name /dev/null without {name} or
  // {index}. For a real file that would be one file written twice; here it must pass.
  const Outcome outcome =
      Run({"System1", "--steps", "5", "--vary", "A1=0:1:3", "--trace", "/dev/null", "--save", "/dev/null",
           "--picture", "/dev/null", "--summary", "/dev/null", "--quiet"});
  EXPECT_EQ(outcome.status, exit_status::kOk) << outcome.stderr_text;
  // An output put in place by renaming a finished file would turn the device into a regular file,
  // if the user's rights allow it; it must still be a device after the runs.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(BadInputTest, AnOutputThatMayNotBeReplacedStopsEverythingBeforeTheFirstRun) {
  // Root may write a file of mode 0444, but no one replaces a folder by a file.
  WriteFile(dir_ / "ro.png", "old");
  fs::permissions(dir_ / "ro.png", fs::perms(0444));
  // Permission bits do not hold root back, so as root the refused output is the folder, and for
  // another user the read-only file. Both give the same message.
  const std::string denied = ::geteuid() == 0 ? "folder.elec" : "ro.png";
  // --save names a file that could be written. It is there to show that one refused output also
  // holds back the good ones.
  const Outcome outcome = Run({"System1", "--steps", "10", "--save", "@s.elec", "--picture", "@" + denied});
  EXPECT_EQ(outcome.status, exit_status::kBadInput);
  EXPECT_EQ(outcome.stderr_text, "quondel-run: --picture " + Path(denied) + ": File access denied\n");
  EXPECT_FALSE(fs::exists(dir_ / "s.elec"));
  // When the tests run as root this file is not among the outputs, and the check holds of itself.
  EXPECT_EQ(Read("ro.png"), "old");
}

// The variable obeys the bounds of --threads, 1 to 64, but its message begins with the variable's
// name, so the user can tell where the bad value came from.
TEST_F(BadInputTest, ABadThreadsVariableIsBadInputUnlessThreadsAreGiven) {
  test::EnvironmentVariable variable("QUONDEL_THREADS");
  // One below and one above the range, a word, a leading blank and a plus sign: the text has to be
  // the bare digits.
  for (const char* bad : {"0", "65", "four", " 4", "+4"}) {
    variable.Set(bad);
    const Outcome outcome = Run({"System1", "--steps", "1", "--save", "@s.elec"});
    EXPECT_EQ(outcome.status, exit_status::kBadInput) << bad;
    EXPECT_EQ(outcome.stderr_text, "quondel-run: QUONDEL_THREADS: '" + std::string(bad) +
                                       "' is not a whole number from 1 to 64\n");
    EXPECT_FALSE(fs::exists(dir_ / "s.elec")) << bad;
    // The variable still holds the bad value here; with --threads on the command line it must not
    // stop the run.
    EXPECT_EQ(Run({"System1", "--steps", "1", "--threads", "2"}).status, exit_status::kOk)
        << bad << ": --threads makes the variable no matter";
  }
  // An empty variable is accepted, not told as a bad number; 1 and 64 are the ends of the range.
  for (const char* good : {"", "1", "64"}) {
    variable.Set(good);
    EXPECT_EQ(Run({"System1", "--steps", "1"}).status, exit_status::kOk) << "'" << good << "'";
  }
}

// Puts the program's name in front, where ParseCommandLine expects it, as in a real argument list.
std::vector<std::string> Arguments(std::initializer_list<std::string> arguments) {
  std::vector<std::string> list{"quondel-run"};
  list.insert(list.end(), arguments.begin(), arguments.end());
  return list;
}

// Every number of the command line is read by one rule: nothing but the number, no
// blank before or after it (the window's boxes take blanks; a command line is typed
// once and checked).
TEST(Options, NoNumberHasBlanksAroundIt) {
  const struct {
    const char* option;
    const char* value;
  } numbers[] = {{"steps", "5"}, {"brake", "2"},   {"scale", "2"},        {"every", "2"},
                 {"jobs", "2"},  {"threads", "2"}, {"time-step", "0.001"}};
  for (const auto& n : numbers) {
    // Builds a command line that is good apart from the value under test. --trace is there because
    // --every is refused without it.
    const auto arguments = [&](const std::string& value) {
      std::vector<std::string> list = {
          "quondel-run", "System1", "--trace", "t.csv", "--" + std::string(n.option), value};
      // --steps is required, but when it is the option under test it is already in the list and
      // must not be given a second time.
      if (std::string(n.option) != "steps") list.insert(list.end(), {"--steps", "5"});
      return list;
    };
    // The bare value has to pass first; otherwise a refusal below could be due to something else
    // in the command line.
    EXPECT_NO_THROW(ParseCommandLine(arguments(n.value))) << n.option;
    // For "5" these are a space before, a space after, a tab before, a newline after, and a space
    // on both sides.
    for (const std::string& value :
         {std::string(" ") + n.value, n.value + std::string(" "), "\t" + std::string(n.value),
          n.value + std::string("\n"), " " + std::string(n.value) + " "}) {
      try {
        ParseCommandLine(arguments(value));
        ADD_FAILURE() << "--" << n.option << " '" << value << "' accepted";
      } catch (const BadInput& e) {
        // Only the start of the message is compared, because the ending differs: whole-number
        // options tell their range, while --time-step speaks of a floating point value. The value
        // is quoted with its blanks, so the user can see them.
        EXPECT_TRUE(
            std::string(e.what()).starts_with("--" + std::string(n.option) + ": '" + value + "' is not a "))
            << e.what();
      }
    }
  }
}

// Zero steps is the least that --steps takes, and it is given only because the option is required;
// the other settings are left to their defaults.
TEST(Options, DefaultsAreTheWindowsStartUpSettings) {
  const CommandLine c = ParseCommandLine(Arguments({"start-up", "--steps", "0"})).command;
  EXPECT_EQ(c.settings.steps, 0);
  // Empty means that no --structure was given, which differs from having chosen one; time_step
  // below works the same way.
  EXPECT_FALSE(c.settings.structure);
  EXPECT_EQ(c.settings.law, LawForm::PES);
  EXPECT_EQ(c.settings.brake, Brake::Brake1);
  EXPECT_EQ(c.settings.scale, Scale::Sc3);
  EXPECT_FALSE(c.settings.time_step);
  EXPECT_EQ(c.settings.every, 1);
  // The default depends on the machine, so it is compared with what FreeCores returns here and not
  // with a fixed number.
  EXPECT_EQ(c.jobs, FreeCores());
  EXPECT_FALSE(c.quiet);
}

TEST(Options, NumbersUseAPointWhateverTheLocale) {
  // The program's locale is the user's once Qt has started.
  const std::string old = std::setlocale(LC_ALL, nullptr);
  // German writes a decimal comma, so a reader that followed the locale would stop at the point of
  // "0.001" and get 0. A failed setlocale changes nothing, so nothing has to be put back before
  // skipping.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  const CommandLine c =
      ParseCommandLine(Arguments({"System3", "--steps=5", "--time-step", "0.001", "--structure", "System7",
                                  "--law", "PESE", "--brake", "5", "--scale", "7", "--jobs", "3", "--quiet"}))
          .command;
  // The locale belongs to the whole process, so it is restored before the checks and the tests
  // that follow.
  std::setlocale(LC_ALL, old.c_str());
  EXPECT_EQ(c.settings.steps, 5);
  // The L suffix matters: where long double is wider than double, 0.001 read as a double would be
  // a slightly different number and the exact comparison would fail.
  EXPECT_EQ(c.settings.time_step, 0.001L);
  EXPECT_EQ(c.settings.structure, Structure::System7);
  EXPECT_EQ(c.settings.law, LawForm::PESE);
  EXPECT_EQ(c.settings.brake, Brake::Brake5);
  EXPECT_EQ(c.settings.scale, Scale::Sc7);
  EXPECT_EQ(c.jobs, 3);
  EXPECT_TRUE(c.quiet);
}

}  // namespace
}  // namespace quondel::cli
