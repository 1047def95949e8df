// --show: a scenario's table of data as its exact values and as the window's boxes show
// them, for a preset, a file and several scenarios, and nothing run.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli_fixture.h"
#include "cli/exit_status.h"

namespace quondel::cli {
namespace {

class ShowTest : public CliTest {
 protected:
  // The status, and what went to stdout, line by line.
  std::pair<Outcome, std::vector<std::string>> Show(std::initializer_list<std::string> arguments) {
    ::testing::internal::CaptureStdout();
    const Outcome outcome = Run(arguments);
    std::istringstream out(::testing::internal::GetCapturedStdout());
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return {outcome, lines};
  }
};

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(ShowTest, PrintsAPresetsTableWithItsExactValuesAndItsBoxes) {
  const auto [outcome, lines] = Show({"System7", "--show"});
  EXPECT_EQ(outcome.status, exit_status::kOk);
  EXPECT_EQ(outcome.stderr_text, "");
  // A title, a head, 8 boxes of 7 taons and the time step.
  ASSERT_EQ(lines.size(), 2u + 56u + 1u);
  EXPECT_EQ(lines[0], "System7 (structure System7)");
  EXPECT_EQ(lines[1], "field      exact  box");
  EXPECT_EQ(lines[2].substr(0, 2), "A1");
  EXPECT_TRUE(Has(lines, "X1         -12    -12"));
  EXPECT_TRUE(Has(lines, "Y3         25.3   25.3"));
  EXPECT_TRUE(Has(lines, "SpeedY7    -2     -2"));
  // The exact text reads back to the 80 bits; the box is the window's text.
  EXPECT_EQ(lines.back(), "Different  5e-4   0.0005");
}

// A value held to 80 bits that a box shows to 15 digits shows both; --set acts as it
// acts on a run.
TEST_F(ShowTest, PrintsAFilesTableAndTheSetValuesAsTheyAct) {
  ASSERT_EQ(Run({"System1", "--steps", "0", "--set", "X1=1.2345678901234567891", "--set",
                 "A2=1.23456789012345678", "--save", "@s.elec", "--quiet"})
                .status,
            0);
  const auto [file, lines] = Show({"@s.elec", "--show"});
  EXPECT_EQ(file.status, exit_status::kOk);
  EXPECT_EQ(lines[0], Path("s.elec") + " (structure TableOfData)");
  EXPECT_TRUE(Has(lines, "X1         1.2345678901234567891  1.23456789012346"));
  EXPECT_TRUE(Has(lines, "A2         1.23456789012346       1.23456789012346"));

  const auto [set, set_lines] = Show({"@s.elec", "--show", "--set", "X1=0.5"});
  EXPECT_EQ(set.status, exit_status::kOk);
  EXPECT_TRUE(Has(set_lines, "X1         0.5               0.5"));
}

TEST_F(ShowTest, GivesOneTableForEachScenarioABlankLineBetween) {
  const auto [outcome, lines] = Show({"System1", "start-up", "--show"});
  EXPECT_EQ(outcome.status, exit_status::kOk);
  ASSERT_EQ(lines.size(), 2u * 59u + 1u);
  EXPECT_EQ(lines[0], "System1 (structure System1)");
  EXPECT_EQ(lines[59], "");
  EXPECT_EQ(lines[60], "start-up (structure TableOfData)");
}

TEST_F(ShowTest, RefusesWhatItCannotShowInOneLineWithStatusTwo) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"System1", "--show", "--steps", "5"},
       "--show prints the scenarios' tables of data and runs nothing: --steps has no place beside it"},
      {{"System1", "--show", "--vary", "A1=0:1:3"},
       "--show prints the scenarios' tables of data and runs nothing: --vary has no place beside it"},
      {{"--show"}, "no SCENARIO given: a scenario file, start-up, or System1 to System9"},
      {{"@none.elec", "--show"}, Path("none.elec") + ": File not found"},
      {{"System1", "--show", "--set", "X1=1", "--set", "X1=2"}, "--set X1: X1 is already given by --set"},
      {{"System1", "--show", "--set", "X9=1"},
       "--set X9=1: 'X9' is not a field: A1..A7, B1..B7, C1..C7, D1..D7, X1..X7, Y1..Y7, SpeedX1..SpeedX7, "
       "SpeedY1..SpeedY7 or Different"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> list{"quondel-run"};
    for (const std::string& a : c.arguments) list.push_back(a.starts_with("@") ? Path(a.substr(1)) : a);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int status = RunCommandLine(list);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << c.message;
    EXPECT_EQ(status, exit_status::kBadInput) << c.message;
    EXPECT_EQ(err, "quondel-run: " + c.message + "\n");
  }
}

}  // namespace
}  // namespace quondel::cli
