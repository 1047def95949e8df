// The counts of a command line bounded before any arithmetic on them, a share of the
// family that holds no run, and names with control characters shown escaped in every
// line while the system gets them byte for byte.
#include <sys/stat.h>

#include "cli/exit_status.h"
#include "cli/family_fixture.h"
#include "cli/message_line.h"
#include "cli/terminal_report.h"

namespace quondel::cli {
namespace {

// Runs the command line with arguments at and just past their limits and compares the exit status
// and the exact text of both streams, and where files matter the listing of the folder. Expected
// messages are written with "@" for the folder and go through Expand before they are compared.
// RunList gives back the status, out and err of a run. The tests of ShownText, BoardLines and
// Duration need no folder and call those functions directly, for they form the text that the
// command line prints.
class ArgumentBoundsTest : public FamilyTest {
 protected:
  // "@" in a message stands for the test's folder and a slash.
  std::string Expand(std::string text) const {
    // Replaces one "@" a pass until none is left, so "--scenarios @nul.txt" names the file by the
    // full path the program was given.
    for (std::size_t at; (at = text.find('@')) != std::string::npos;)
      text.replace(at, 1, dir_.string() + "/");
    return text;
  }
};

TEST_F(ArgumentBoundsTest, EachCountOutOfBoundsIsOneLineOfBadInputAndWritesNothing) {
  // The length is given because a string built from the bare literal would end at its NUL: 8
  // bytes, the NUL and 8 more make 17.
  WriteFile(dir_ / "nul.txt", std::string("System1\n\0System2\n", 17));
  WriteFile(dir_ / "long.txt", "System1\n" + std::string(4097, 'n') + "\n");
  std::string many;
  // The <= makes 1,000,001 lines, one more than a family may hold.
  for (int i = 0; i <= 1'000'000; ++i) many += "System1\n";
  WriteFile(dir_ / "many.txt", many);
  const std::string part = " is not K/N with N from 1 to 1000000 and K from 1 to N";
  const std::string whole = " is not a whole number from 1 to 9223372036854775807";
  // The numbers sit at the edges of 64 bits: 18446744073709551615 is the largest unsigned value,
  // and one more no longer fits; 9223372036854775808 is one past the largest signed value. Three
  // scenarios by 1000 by 334 values make 1,002,000 runs, just over the limit, where 333 would make
  // 999,000. /dev/zero never ends and has no newline, so it must be refused at its first NUL
  // instead of being read to the end of a line.
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--part", "1/18446744073709551615"}, "--part: '1/18446744073709551615'" + part},
      {{"--part", "2/18446744073709551614"}, "--part: '2/18446744073709551614'" + part},
      {{"--part", "18446744073709551615/18446744073709551615"},
       "--part: '18446744073709551615/18446744073709551615'" + part},
      {{"--part", "1/18446744073709551616"}, "--part: '1/18446744073709551616'" + part},
      {{"--part", "1/1000001"}, "--part: '1/1000001'" + part},
      {{"--part", "0/3"}, "--part: '0/3'" + part},
      {{"--part", "1/0"}, "--part: '1/0'" + part},
      {{"--part", "-1/2"}, "--part: '-1/2'" + part},
      {{"--part", "+1/2"}, "--part: '+1/2'" + part},
      {{"--part", "1/2 "}, "--part: '1/2 '" + part},
      {{"--part", "1/2/3"}, "--part: '1/2/3'" + part},
      {{"--part", "/"}, "--part: '/'" + part},
      {{"--part", ""}, "--part: ''" + part},
      {{"--save", "@s.elec", "--checkpoint", "9223372036854775808"},
       "--checkpoint: '9223372036854775808'" + whole},
      {{"--save", "@s.elec", "--checkpoint", "0"}, "--checkpoint: '0'" + whole},
      {{"--save", "@s.elec", "--checkpoint", "+5"}, "--checkpoint: '+5'" + whole},
      {{"--picture", "@{step}.png", "--picture-every", "-9223372036854775808"},
       "--picture-every: '-9223372036854775808'" + whole},
      {{"--picture", "@{step}.png", "--picture-every", "1e3"}, "--picture-every: '1e3'" + whole},
      {{"--vary", "A1=0:1:18446744073709551616"},
       "--vary A1=0:1:18446744073709551616: COUNT '18446744073709551616' is not a whole number from 2 to "
       "1000000"},
      {{"--vary", "A1=0:1:-2"}, "--vary A1=0:1:-2: COUNT '-2' is not a whole number from 2 to 1000000"},
      {{"--vary", "A1=:::"}, "--vary A1=:::: not NAME=FROM:TO:COUNT"},
      // The family's size counted before any of its values is made, however many there are.
      {{"--vary", "A1=0:1:1000000", "--vary", "A2=0:1:1000000", "--vary", "A3=0:1:1000000"},
       "a family of 1000000000000000000 runs: at most 1000000"},
      {{"System2", "System3", "--vary", "A1=0:1:1000", "--vary", "A2=0:1:334"},
       "a family of 1002000 runs: at most 1000000"},
      {{"--scenarios", "@nul.txt"},
       "--scenarios @nul.txt: line 2 holds a NUL byte, which no file name holds"},
      {{"--scenarios", "/dev/zero"},
       "--scenarios /dev/zero: line 1 holds a NUL byte, which no file name holds"},
      {{"--scenarios", "@long.txt"},
       "--scenarios @long.txt: line 2 is longer than 4096 bytes, the longest file name"},
      {{"--scenarios", "@many.txt"},
       "--scenarios @many.txt: line 1000001 is past the 1000000 scenarios a family may hold"},
  };
  for (const auto& c : cases) {
    // The first words are valid by themselves, so the status can only come from what a case adds.
    std::vector<std::string> arguments = {"System1", "--steps", "10"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const auto before = test::Listing(dir_);
    const FullOutcome outcome = RunList(arguments);
    EXPECT_EQ(outcome.status, exit_status::kBadInput) << c.message;
    // Compares the whole of stderr, so a second line or a warning beside the message fails as
    // well.
    EXPECT_EQ(outcome.err, "quondel-run: " + Expand(c.message) + "\n");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(test::Listing(dir_), before) << c.message;
  }
  // The longest name a list takes is a name, not an error of the list.
  WriteFile(dir_ / "longest.txt", std::string(4096, 'n') + "\n");
  // The 4096 bytes pass the check of the list and are refused only when taken as a scenario: the
  // message begins with the name, not with --scenarios.
  EXPECT_EQ(RunList({"--scenarios", "@longest.txt", "--steps", "1"}).err,
            "quondel-run: " + std::string(4096, 'n') + ": Invalid filename\n");
}

TEST_F(ArgumentBoundsTest, AShareReachesTheLastRunOfTheLargestFamilyAndNoFurther) {
  // Share K/N holds the runs K, K + N, K + 2N and so on, counted from 1. Of five runs 2/2 holds 2
  // and 4; of a million, 1/999999 holds the first and, 999,999 later, the last. The values run
  // evenly from FROM to TO with both ends in, so 0:1:5 goes by 0.25 and its run 2 has A1=0.25.
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> lines;
  } cases[] = {
      {{"--vary", "A1=0:1:3", "--part", "2/1000000"}, {"2\tSystem1 A1=0.5\tA1=0.5"}},
      {{"--vary", "A1=0:1:3", "--part", "3/3"}, {"3\tSystem1 A1=1\tA1=1"}},
      {{"--vary", "A1=0:1:5", "--part", "2/2"},
       {"2\tSystem1 A1=0.25\tA1=0.25", "4\tSystem1 A1=0.75\tA1=0.75"}},
      {{"--vary", "A1=0:1:1000", "--vary", "A2=0:1:1000", "--part", "1000000/1000000"},
       {"1000000\tSystem1 A1=1 A2=1\tA1=1 A2=1"}},
      {{"--vary", "A1=0:1:1000", "--vary", "A2=0:1:1000", "--part", "1/999999"},
       {"1\tSystem1 A1=0 A2=0\tA1=0 A2=0", "1000000\tSystem1 A1=1 A2=1\tA1=1 A2=1"}},
  };
  for (const auto& c : cases) {
    // With --dry-run the runs are only listed, which keeps a family of a million cheap to test. A
    // row gives the index in the whole family, not in the share, then the name and the varied
    // values.
    std::vector<std::string> arguments = {"System1", "--steps", "10", "--dry-run"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const FullOutcome outcome = RunList(arguments);
    // The first expected line names the case in a failure, so a case needs at least one line.
    EXPECT_EQ(outcome.status, exit_status::kOk) << c.lines[0];
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(Lines(outcome.out), c.lines);
  }
}

// A scheduler may give a family fewer runs than it has machines: the share past the
// family's size runs nothing, says so, and leaves a summary of no rows to be put together
// with the others.
TEST_F(ArgumentBoundsTest, AShareBeyondTheFamilyRunsNothingAndSaysSo) {
  const std::vector<std::string> three = {"System1", "--steps", "1", "--vary", "A1=1,2,3"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> arguments = three;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return RunList(arguments);
  };
  const std::string told = "quondel-run: --part 4/5: the family has 3 runs, so this share holds none\n";

  // A listing of no runs is empty on stdout, and the notice goes to stderr, so a script that reads
  // the list sees no row.
  FullOutcome outcome = with({"--part", "4/5", "--dry-run"});
  EXPECT_EQ(outcome.status, exit_status::kOk);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, told);

  outcome = with({"--part", "4/5", "--summary", "@s.csv", "--picture", "@{index}.png"});
  EXPECT_EQ(outcome.status, exit_status::kOk);
  EXPECT_EQ(outcome.err, told);
  EXPECT_EQ(Lines(Read("s.csv")).size(), 1u) << "the summary's header alone";
  // The summary is the only file: no picture is made for a run that does not exist.
  EXPECT_EQ(test::Listing(dir_), (std::set<std::string>{"s.csv"}));

  // A summary with a header and no rows must be taken by --resume, so that a scheduler can repeat
  // the same command. --quiet silences the notice too.
  outcome = with({"--part", "4/5", "--summary", "@s.csv", "--resume", "--quiet"});
  EXPECT_EQ(outcome.status, exit_status::kOk);
  EXPECT_EQ(outcome.err, "");

  // Bad input is its one line alone.
  WriteFile(dir_ / "other.csv", "name,index\nx,1\n");
  // The share is empty here as well, yet the foreign summary is still checked, and its error comes
  // without the notice.
  outcome = with({"--part", "4/5", "--summary", "@other.csv", "--resume"});
  EXPECT_EQ(outcome.status, exit_status::kBadInput);
  EXPECT_EQ(outcome.err,
            Expand("quondel-run: --resume @other.csv: not a summary of this family: not the columns "
                   "of this family\n"));

  // The default family has one run, which the message tells in the singular.
  outcome = RunList({"System1", "--steps", "1", "--part", "1000000/1000000", "--dry-run"});
  EXPECT_EQ(outcome.err,
            "quondel-run: --part 1000000/1000000: the family has 1 run, so this share holds none\n");

  // A family too large for every output to be checked run by run checks the first run of
  // its share; this share has none.
  outcome = RunList({"System1", "--steps", "0", "--vary", "A1=0:1:10001", "--picture", "@{name}.png",
                     "--part", "10002/1000000"});
  // With 10001 runs, share 10002 is the first to hold none, so the check of outputs must not reach
  // for a first run.
  EXPECT_EQ(outcome.status, exit_status::kOk);
  EXPECT_EQ(outcome.err,
            "quondel-run: --part 10002/1000000: the family has 10001 runs, so this share holds none\n");
}

TEST(ShownText, ControlCharactersAreEscapedAndEveryOtherByteGoesThrough) {
  // Besides the bytes below 0x20 and 0x7f, the controls U+0080 to U+009F count, which UTF-8 writes
  // as c2 80 to c2 9f; c2 a0 is the first past them and stays. The same bytes outside a valid pair
  // stay too. The literal before "31m" is split because a hex escape takes in all the hex digits
  // that follow it.
  const struct {
    std::string text, shown;
  } cases[] = {
      {"System7", "System7"},
      {"a\nb", "a\\nb"},
      {"a\r\n", "a\\r\\n"},
      {"\t", "\\t"},
      {"\x1b[2J\x1b[1A", "\\x1b[2J\\x1b[1A"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x01\x1f\x7f", "\\x01\\x1f\\x7f"},
      {"\xc2\x9b"
       "31m",
       "\\u009b31m"},
      {"\xc2\x80\xc2\x9f", "\\u0080\\u009f"},
      {"\xc2\xa0\xc3\xa9", "\xc2\xa0\xc3\xa9"},  // no-break space, é: printable
      {"\xff\xfe\x80\xc2", "\xff\xfe\x80\xc2"},  // not UTF-8, not a control: as it is
      {"back\\slash", "back\\slash"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShownText(c.text), c.shown) << c.shown;
    // A shown text holds no control characters and its backslashes are left alone, so a name that
    // passes through twice looks the same as after one pass.
    EXPECT_EQ(ShownText(ShownText(c.text)), c.shown) << "shown twice: " << c.shown;
  }
}

TEST_F(ArgumentBoundsTest, ANameWithControlCharactersIsShownEscapedButGivenToTheSystemAsItIs) {
  // Makes a valid state, whose bytes are then stored under a name that holds a newline.
  ASSERT_EQ(RunList({"System7", "--steps", "0", "--save", "@ok.elec", "--quiet"}).status, 0);
  WriteFile(dir_ / "a\nb.elec", Read("ok.elec"));
  WriteFile(dir_ / "z\x1b[2J.elec", std::string(576, '\0'));  // faults at its first step

  // One job keeps the lines in the order of the scenarios, which the indices below rely on.
  FullOutcome outcome = RunList(
      {"@a\nb.elec", "@z\x1b[2J.elec", "--steps", "1", "--save", "@{name}-after.elec", "--jobs", "1"});
  // One faulted run decides the status, although the other completed.
  EXPECT_EQ(outcome.status, exit_status::kRunFaulted);
  const std::vector<std::string> lines = Lines(outcome.err);
  // A raw newline from the name would split a line and change this count. It stops the test here
  // because the lines are then read by index.
  ASSERT_EQ(lines.size(), 3u) << outcome.err;
  // Beginning and end are checked apart, since the time taken stands between them and differs from
  // run to run.
  EXPECT_TRUE(lines[0].starts_with(Expand("@a\\nb.elec: 1 step of TableOfData under PES in "))) << lines[0];
  EXPECT_TRUE(lines[0].ends_with(Expand("; wrote state @a\\nb-after.elec"))) << lines[0];
  EXPECT_EQ(lines[1], Expand("@z\\x1b[2J.elec: step 1: Floating point division by zero"));
  // The faulted run has two lines: the fault, and then the state that it still wrote.
  EXPECT_TRUE(lines[2].ends_with(Expand("; wrote state @z\\x1b[2J-after.elec"))) << lines[2];
  // The files are looked up by the raw bytes: escaping is for display and must not reach the names
  // on disk.
  EXPECT_TRUE(fs::exists(dir_ / "a\nb-after.elec"));
  EXPECT_TRUE(fs::exists(dir_ / "z\x1b[2J-after.elec"));

  outcome = RunList({"@a\nb.elec", "--steps", "1", "--vary", "A1=1,2", "--dry-run"});
  // The rows are split by tabs and newlines, so a newline in a name would break the listing for
  // whoever reads it.
  EXPECT_EQ(outcome.out, "1\ta\\nb A1=1\tA1=1\n2\ta\\nb A1=2\tA1=2\n");

  // The names and values come back by different ways: a scenario, a number, an unknown option, a
  // field to vary and an output path. Each must be escaped within its message.
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } bad[] = {
      {{"\x1b[2J\n", "--steps", "1"}, "\\x1b[2J\\n: File not found"},
      {{"System1", "--steps", "1\r"}, "--steps: '1\\r' is not a whole number from 0 to 9223372036854775807"},
      {{"System1", "--steps", "1", "--bogus\x1b"}, "Unknown option 'bogus\\x1b'."},
      {{"System1", "--steps", "1", "--vary", "A1\n=1,2"},
       "--vary A1\\n=1,2: 'A1\\n' is not a field: A1..A7, B1..B7, C1..C7, D1..D7, X1..X7, Y1..Y7, "
       "SpeedX1..SpeedX7, "
       "SpeedY1..SpeedY7 or Different"},
      {{"System1", "--steps", "1", "--picture", "@none\n/p.png"},
       "--picture @none\\n/p.png: Invalid filename"},
  };
  for (const auto& c : bad) {
    outcome = RunList(c.arguments);
    EXPECT_EQ(outcome.status, exit_status::kBadInput) << c.message;
    EXPECT_EQ(outcome.err, "quondel-run: " + Expand(c.message) + "\n");
  }
}

TEST(BoardLines, ANameIsShownEscapedBeforeItsLineIsCutToTheTerminal) {
  const std::vector<std::string> lines =
      BoardLines({{"a\nb\x1b[2J" + std::string(40, 'x'), 5, 0}}, 0, 10, 5, 20);
  ASSERT_EQ(lines.size(), 1u);
  // The last argument, 20, is the width. Escaped, the name begins with 11 characters, which leaves
  // room for 9 of the 40 x. Cut first and escaped after, 20 raw bytes would grow to 24 and overrun
  // the line.
  EXPECT_EQ(lines[0], "a\\nb\\x1b[2J" + std::string(9, 'x'));
}

// 2^63 steps at 100 steps a second, of a family of a million runs: more hours than a
// long long holds, told in their leading digits.
TEST(Duration, AnyTimeLeftIsToldWithoutWrapping) {
  // The argument is in seconds. 3725 is one hour and 125 seconds, told as two minutes with the
  // seconds dropped and the minutes padded to two digits.
  EXPECT_EQ(Duration(0.0421), "42 ms");
  EXPECT_EQ(Duration(3725), "1 h 02 min");
  // Divided by 3600 this is about 2.56e21 hours, where a long long ends near 9.2e18. Only the
  // leading digits are compared, as a double holds no more than about 17.
  const std::string hours = Duration(9.2233720368547758e24);
  EXPECT_TRUE(hours.starts_with("256204778801521") && hours.ends_with(" min")) << hours;
  // About 2.8e296 hours: the figure must be printed from the double itself, whose rounding shows
  // in the final 9.
  const std::string most = Duration(1e300);
  EXPECT_TRUE(most.starts_with("27777777777777779") && most.ends_with(" min")) << most;
}

}  // namespace
}  // namespace quondel::cli
