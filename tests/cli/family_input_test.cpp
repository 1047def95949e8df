// Bad input of a family: one line naming the argument, status 2, nothing run or written.
#include "cli/exit_status.h"
#include "cli/family_fixture.h"

namespace quondel::cli {
namespace {

// Each case is added to a small valid command line, and its exact message is expected. The folder
// is compared before and after, so a refusal that comes too late, once an output is created, fails
// too.
TEST_F(FamilyTest, EachBadFamilyInputGetsOneLineAndStatusTwoAndWritesNothing) {
  fs::create_directory(dir_ / "locked");
  // Read and execute without write: the folder can be entered and listed, but no file can be
  // created in it. The cases that write to locked/ rely on this.
  fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  // Permission bits do not stop root, so access() is asked whether writing is possible after all.
  // If it is, the cases marked needs_permissions are skipped, as their refusal would not come.
  const bool root_writes_anyway = ::access((dir_ / "locked").c_str(), W_OK) == 0;
  // A table with other columns than a family's. The --resume case must refuse it, and its content
  // is checked after every case.
  WriteFile(dir_ / "other.csv", "name,index\nx,1\n");
  const char* fields =
      "A1..A7, B1..B7, C1..C7, D1..D7, X1..X7, Y1..Y7, SpeedX1..SpeedX7, SpeedY1..SpeedY7 or Different";
  // Some cases rest on arithmetic or on names: 1001 values of A1 times 1000 of A2 make 1001000
  // runs, over the limit of 1000000, and A1=1,1 gives two runs one name, so "@{name}.png" names
  // one file twice.
  const struct {
    std::vector<std::string> arguments;
    // An '@' stands for the test's folder here too, and is filled in before the comparison.
    std::string message;
    bool needs_permissions = false;
  } cases[] = {
      {{"--set", "Q1=2"}, std::string("--set Q1=2: 'Q1' is not a field: ") + fields},
      {{"--set", "A8=2"}, std::string("--set A8=2: 'A8' is not a field: ") + fields},
      {{"--vary", "X0=1,2"}, std::string("--vary X0=1,2: 'X0' is not a field: ") + fields},
      {{"--set", "A1=two"}, "--set A1=two: VALUE 'two' is not a number"},
      {{"--vary", "A1=a:1:3"}, "--vary A1=a:1:3: FROM 'a' is not a number"},
      {{"--vary", "A1=0:1,5:3"}, "--vary A1=0:1,5:3: TO '1,5' is not a number"},
      {{"--vary", "A1=0:1:1"}, "--vary A1=0:1:1: COUNT '1' is not a whole number from 2 to 1000000"},
      {{"--vary", "A1=0:1:x"}, "--vary A1=0:1:x: COUNT 'x' is not a whole number from 2 to 1000000"},
      {{"--vary", "A1="}, "--vary A1=: an empty list"},
      {{"--vary", "A1=0:1:1001", "--vary", "A2=0:1:1000"}, "a family of 1001000 runs: at most 1000000"},
      {{"--set", "A1=1", "--vary", "A1=1,2"}, "--vary A1: A1 is already given by --set"},
      {{"--set", "Different=0.001", "--time-step", "0.001"},
       "--set Different and --time-step: both give the time step"},
      {{"--stop-outside", "0"}, "--stop-outside: R '0' is not a positive finite number or field"},
      {{"--stop-outside", "inf"}, "--stop-outside: R 'inf' is not a positive finite number or field"},
      {{"--stop-closer", "-1"}, "--stop-closer: D '-1' is not a positive finite number"},
      {{"--stop-closer", "1e5000"},
       "--stop-closer: D '1e5000' is beyond the range of the numbers (\u00b11.19e4932)"},
      {{"--stop-apart", "near"},
       "--stop-apart: R 'near' is not a positive finite number, or one followed by x"},
      {{"--stop-apart", "1.5y"},
       "--stop-apart: R '1.5y' is not a positive finite number, or one followed by x"},
      {{"--stop-pair", "2,2=3"},
       "--stop-pair 2,2=3: '2,2=3' is not I,J=D or I,J=Dx with I and J two different taons from 1 to 7"},
      {{"--stop-pair", "1,2=-3x"},
       "--stop-pair 1,2=-3x: D '-3x' is not a positive finite number, or one followed by x"},
      {{"--stop-pair", "1,2=3", "--stop-pair", "2,1=4x"},
       "--stop-pair 2,1=4x: the pair '2,1' is already given"},
      // System1 moves taons 1 and 2 only: refused before anything runs, a dry run too.
      {{"--stop-pair", "1,3=3x", "--summary", "@s.csv"},
       "--stop-pair 1,3=3x: the pair '1,3' is not of the moving taons: System1 moves taons 1 to 2"},
      {{"--stop-pair", "3,1=3", "--dry-run"},
       "--stop-pair 3,1=3: the pair '3,1' is not of the moving taons: System1 moves taons 1 to 2"},
      {{"--vary", "A1=1,2", "--save", "@s.elec"},
       "--save @s.elec: a family of 2 runs needs {name} or {index} in the name, or the runs would write one "
       "file"},
      {{"--vary", "A1=1,1", "--picture", "@{name}.png"},
       "one file written twice: --picture @System1_A1=1.png of System1 A1=1 and --picture @System1_A1=1.png "
       "of "
       "System1 A1=1"},
      {{"--vary", "A1=1,2", "--summary", "@locked/s.csv"},
       "--summary @locked/s.csv: File access denied",
       true},
      {{"--vary", "A1=1,2", "--sheet", "@locked/s.png"}, "--sheet @locked/s.png: File access denied", true},
      {{"--vary", "A1=1,2", "--sheet", "@none/s.png"}, "--sheet @none/s.png: Invalid filename"},
      {{"--vary", "A1=1,2", "--summary", "@s.csv", "--sheet", "@s.csv"},
       "one file written twice: --summary @s.csv and --sheet @s.csv"},
      {{"--part", "3/2"}, "--part: '3/2' is not K/N with N from 1 to 1000000 and K from 1 to N"},
      {{"--part", "1"}, "--part: '1' is not K/N with N from 1 to 1000000 and K from 1 to N"},
      {{"--resume"}, "--resume needs --summary FILE, the table to complete"},
      {{"--vary", "A1=1,2", "--summary", "@other.csv", "--resume"},
       "--resume @other.csv: not a summary of this family: not the columns of this family"},
      {{"--checkpoint", "10"}, "--checkpoint needs --save"},
      {{"--picture", "@p.png", "--picture-every", "10"},
       "--picture-every needs --picture with {step} in its name"},
      {{"--scenarios", "@missing.txt"}, "--scenarios @missing.txt: File not found"},
      {{"--scenarios", "@locked"}, "--scenarios @locked: is a folder, not a list of scenarios"},
  };
  for (const auto& c : cases) {
    if (c.needs_permissions && root_writes_anyway) continue;
    // System1 is the scenario of every case, which is why a pair with taon 3 is refused: it moves
    // only taons 1 and 2.
    std::vector<std::string> arguments = {"System1", "--steps", "10"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    // Counts the entries directly in the test's folder, "locked" and other.csv among them. Taken
    // anew for each case, so a file left by one case is not blamed on the next.
    const auto before = std::distance(fs::directory_iterator(dir_), fs::directory_iterator());
    const FullOutcome outcome = RunList(arguments);
    std::string expected = c.message;
    // RunList expands an '@' only at the start of an argument, but a message can hold several, as
    // in "--summary @s.csv and --sheet @s.csv", so each one is replaced. The search starts again
    // from the beginning, so the loop needs a folder path without '@' to end.
    for (std::size_t at; (at = expected.find('@')) != std::string::npos;)
      expected.replace(at, 1, dir_.string() + "/");
    EXPECT_EQ(outcome.status, exit_status::kBadInput) << c.message;
    EXPECT_EQ(outcome.err, "quondel-run: " + expected + "\n");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), before) << c.message;
    // The count cannot show a file that was rewritten in place, so the bytes of other.csv are
    // compared as well.
    EXPECT_EQ(Read("other.csv"), "name,index\nx,1\n");
  }
}

TEST_F(FamilyTest, ScenariosComeFromAListOneALine) {
  // The empty line must give no scenario, and the "\r" of the last line must not become part of
  // its name.
  WriteFile(dir_ / "list.txt", "System1\n\nSystem2\r\n");
  // The scenario on the command line comes before those of the list. The dry run prints the runs
  // in their order.
  const FullOutcome outcome = RunList({"System3", "--scenarios", "@list.txt", "--steps", "10", "--dry-run"});
  EXPECT_EQ(outcome.status, 0);
  // Each line is the run's number, its name and a last field, which is empty here. Lines splits at
  // "\n" only, so a "\r" kept in the name would show up as a difference.
  EXPECT_EQ(Lines(outcome.out), (std::vector<std::string>{"1\tSystem3\t", "2\tSystem1\t", "3\tSystem2\t"}));
}

}  // namespace
}  // namespace quondel::cli
