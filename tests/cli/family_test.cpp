// Families from the command line: --set as a saved file would hold the values, the
// names and values of a family, stop conditions, the summary read back as written,
// --resume and --part giving the whole family's table, the sheet, and every bad input.
#include <QImage>
#include <cmath>
#include <map>
#include <set>

#include "cli/exit_status.h"
#include "cli/family_fixture.h"
#include "cli/sheet.h"
#include "common/number_text.h"
#include "runs/field_names.h"
#include "runs/headless_controls.h"
#include "scenarios/refresh.h"
#include "state/scenario_file.h"

namespace quondel::cli {
namespace {

// Loads the preset, then types the boxes into the table of data and refreshes it, as a
// user would, and saves: a file that holds the preset with those values.
void SaveEditedPreset(Structure preset, const std::vector<std::pair<std::string, std::string>>& boxes,
                      const std::string& path) {
  TaonTable table;
  HeadlessControls controls(preset, LawForm::PES, Brake::Brake1, Scale::Sc3);
  RefreshClick(table, controls);
  controls.Check(Structure::TableOfData);
  for (const auto& [name, text] : boxes) {
    const ScenarioField field = *FieldNamed(name);
    controls.SetBoxText(field.box, field.taon, text);
  }
  RefreshClick(table, controls);
  SaveScenarioFile(table, path);
}

TEST_F(FamilyTest, SetGivesTheRunOfAFileSavedWithTheSameValuesBitForBit) {
  const struct {
    Structure preset;
    const char* structure;
    std::vector<std::pair<std::string, std::string>> boxes;
  } cases[] = {
      {Structure::System7, "System7", {{"A3", "0.25"}, {"SpeedY2", "-0.125"}}},
      {Structure::System7, "System7", {{"A5", "0"}, {"X1", "-2"}}},  // taon 5 drawn black
      {Structure::System1, "System1", {{"D2", "1.5"}, {"Y1", "0.3"}}},
  };
  for (const auto& c : cases) {
    SaveEditedPreset(c.preset, c.boxes, Path("saved.elec"));
    std::vector<std::string> set_run = {c.structure, "--steps", "300",    "--trace", "@b.csv",
                                        "--picture", "@b.png",  "--save", "@b.elec"};
    for (const auto& [name, text] : c.boxes) set_run.insert(set_run.end(), {"--set", name + "=" + text});
    ASSERT_EQ(RunList({"@saved.elec", "--structure", c.structure, "--steps", "300", "--trace", "@a.csv",
                       "--picture", "@a.png", "--save", "@a.elec"})
                  .status,
              0);
    ASSERT_EQ(RunList(set_run).status, 0);
    for (const char* ext : {"csv", "png", "elec"})
      EXPECT_EQ(Read(std::string("a.") + ext), Read(std::string("b.") + ext)) << c.structure << " " << ext;
  }
  // A taon whose A is 0 is drawn black: taon 5 of System7 leaves no trail.
  ASSERT_EQ(RunList({"System7", "--steps", "300", "--picture", "@lit.png"}).status, 0);
  const QImage lit(QString::fromStdString(Path("lit.png"))), dark(QString::fromStdString(Path("b.png")));
  EXPECT_NE(lit, dark);
}

TEST_F(FamilyTest, DryRunTellsEachRunsNameAndValuesAndRunsNothing) {
  const struct {
    std::vector<std::string> arguments;
    std::vector<std::string> lines;
    std::string err = "";
  } cases[] = {
      {{"System7", "--vary", "A3=0:1:3"},
       {"1\tSystem7 A3=0\tA3=0", "2\tSystem7 A3=0.5\tA3=0.5", "3\tSystem7 A3=1\tA3=1"}},
      {{"System7", "System1", "--set", "D1=2", "--vary", "X1=-2,1e-3", "--vary", "SpeedY7=5,6"},
       {"1\tSystem7 X1=-2 SpeedY7=5\tD1=2 X1=-2 SpeedY7=5",
        "2\tSystem7 X1=-2 SpeedY7=6\tD1=2 X1=-2 SpeedY7=6",
        "3\tSystem7 X1=0.001 SpeedY7=5\tD1=2 X1=0.001 SpeedY7=5",
        "4\tSystem7 X1=0.001 SpeedY7=6\tD1=2 X1=0.001 SpeedY7=6",
        "5\tSystem1 X1=-2 SpeedY7=5\tD1=2 X1=-2 SpeedY7=5",
        "6\tSystem1 X1=-2 SpeedY7=6\tD1=2 X1=-2 SpeedY7=6",
        "7\tSystem1 X1=0.001 SpeedY7=5\tD1=2 X1=0.001 SpeedY7=5",
        "8\tSystem1 X1=0.001 SpeedY7=6\tD1=2 X1=0.001 SpeedY7=6"}},
      {{"System2", "--vary", "Different=1,2,3,4,5", "--part", "2/2"},
       {"2\tSystem2 Different=2\tDifferent=2", "4\tSystem2 Different=4\tDifferent=4"}},
      {{"System2"}, {"1\tSystem2\t"}},
      // The value that acts: an A to 15 significant digits, FROM and TO as given, -0 included.
      {{"System7", "--set", "A1=0.055555555555555555555", "--vary", "X1=-0:0:2", "--vary", "Y1=1e245,4e-4"},
       {"1\tSystem7 X1=-0 Y1=1e245\tA1=0.0555555555555556 X1=-0 Y1=1e245",
        "2\tSystem7 X1=-0 Y1=4e-4\tA1=0.0555555555555556 X1=-0 Y1=4e-4",
        "3\tSystem7 X1=0 Y1=1e245\tA1=0.0555555555555556 X1=0 Y1=1e245",
        "4\tSystem7 X1=0 Y1=4e-4\tA1=0.0555555555555556 X1=0 Y1=4e-4"}},
      {{"System7", "--vary", "A3=0.1,0.1000000000000001"},
       {"1\tSystem7 A3=0.1\tA3=0.1", "2\tSystem7 A3=0.1\tA3=0.1"},
       "quondel-run: --vary A3: 0.1 and 0.1000000000000001 both act as 0.1 (an A acts to 15 significant "
       "digits); "
       "1 of its 2 values repeats another\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"--steps", "10", "--dry-run", "--picture", "@{name}.png"});
    const FullOutcome outcome = RunList(arguments);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(Lines(outcome.out), c.lines);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_TRUE(fs::is_empty(dir_));
  }
  // --quiet leaves only errors on stderr.
  EXPECT_EQ(RunList({"System7", "--vary", "A3=1,1", "--steps", "10", "--dry-run", "--quiet"}).err, "");
}

// What a run is named by and what its summary says is what it computes with and what
// its saved state holds: an A to 15 significant digits, every other field to 80 bits.
TEST_F(FamilyTest, TheValueThatActsIsTheValueShownAndSaved) {
  const FullOutcome outcome = RunList({"System7", "--steps", "0", "--set", "A3=0.055555555555555555555",
                                       "--vary", "X1=-0:0:2", "--vary", "Y1=0.055555555555555555555",
                                       "--save", "@{index}.elec", "--summary", "@s.csv", "--quiet"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const std::string y1 = ShortestText(0.055555555555555555555L);
  const std::vector<std::string> lines = Lines(Read("s.csv"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].starts_with("name,index,family_runs,family_key,scenario,A3,X1,Y1,")) << lines[0];
  EXPECT_TRUE(lines[0].ends_with(",wall_seconds,wall_steps_per_second,version")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("System7 X1=-0 Y1=" + y1 +
                                   ",1,2,1fa3d573df19af0d,System7,0.0555555555555556,-0," + y1 + ","))
      << lines[1];
  EXPECT_TRUE(lines[2].starts_with("System7 X1=0 Y1=" + y1 +
                                   ",2,2,1fa3d573df19af0d,System7,0.0555555555555556,0," + y1 + ","))
      << lines[2];
  for (const char* index : {"1", "2"}) {
    const TaonRecordBytes saved = ReadScenarioFile(Path(std::string(index) + ".elec"));
    EXPECT_EQ(RecordField(saved, *FieldNamed("A3")), 0.0555555555555556L);
    EXPECT_EQ(RecordField(saved, *FieldNamed("Y1")), 0.055555555555555555555L);
    const Extended x1 = RecordField(saved, *FieldNamed("X1"));
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(std::signbit(x1), std::string(index) == "1");
  }
}

TEST_F(FamilyTest, AFamilyWritesEachRunsOutputsByNameAndIndexAndStopsAsAResult) {
  const FullOutcome outcome =
      RunList({"System1", "--steps", "400", "--vary", "SpeedX1=-200,0", "--stop-outside", "field",
               "--picture", "@{name}.png", "--save", "@{index}.elec", "--summary", "@s.csv", "--jobs", "2"});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_TRUE(fs::exists(dir_ / "System1_SpeedX1=-200.png"));
  EXPECT_TRUE(fs::exists(dir_ / "System1_SpeedX1=0.png"));
  EXPECT_TRUE(fs::exists(dir_ / "1.elec") && fs::exists(dir_ / "2.elec"));
  const std::string rows = PythonRows("s.csv");
  EXPECT_NE(rows.find("end='stopped'\nstop='outside'\nend_step="), std::string::npos) << rows;
  EXPECT_NE(rows.find("end='completed'"), std::string::npos);
  EXPECT_NE(outcome.err.find("System1 SpeedX1=-200: stopped at step "), std::string::npos) << outcome.err;

  // --quiet leaves only errors.
  EXPECT_EQ(RunList({"System1", "--steps", "10", "--vary", "A1=1,2", "--quiet"}).err, "");
}

TEST_F(FamilyTest, TheSummaryReadsBackAsWrittenInCsvAndJsonAndHoldsTheFinalStateBitForBit) {
  // A scenario whose name needs quoting in CSV and escaping in JSON.
  const std::string odd = "odd, \"one\"\nhere";
  SaveEditedPreset(Structure::System3, {}, Path(odd + ".elec"));
  for (const char* summary : {"s.csv", "s.json"}) {
    const FullOutcome outcome =
        RunList({"@" + odd + ".elec", "System3", "--structure", "System3", "--steps", "120", "--vary",
                 "A2=0.5:1.5:3", "--trace", "@{index}.csv", "--summary", std::string("@") + summary});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
  }
  const std::vector<std::string> csv = Lines(PythonRows("s.csv")), json = Lines(PythonRows("s.json"));
  ASSERT_EQ(csv.size(), json.size());
  std::set<std::string> timing = {"wall_seconds", "wall_steps_per_second"};
  for (std::size_t i = 0; i < csv.size(); ++i) {
    const std::string column = csv[i].substr(0, csv[i].find('='));
    if (timing.count(column)) continue;
    // CSV gives every field as text; JSON numbers come as their text, nulls empty.
    std::string expected = csv[i] == column + "=''" ? column + "=" : csv[i];
    EXPECT_EQ(json[i], expected);
  }
  EXPECT_NE(PythonRows("s.csv").find("name='odd, \"one\"\\nhere A2=0.5'"), std::string::npos);

  // The final positions and speeds are those of the trace's last rows, text for text.
  std::vector<std::map<std::string, std::string>> rows;
  for (const std::string& line : csv) {
    const std::size_t eq = line.find('=');
    if (line.starts_with("name=")) rows.emplace_back();
    rows.back()[line.substr(0, eq)] = line.substr(eq + 1);
  }
  ASSERT_EQ(rows.size(), 6u);
  for (std::size_t run = 1; run <= rows.size(); ++run) {
    const std::vector<std::string> trace = Lines(Read(std::to_string(run) + ".csv"));
    ASSERT_EQ(rows[run - 1]["index"], "'" + std::to_string(run) + "'");
    for (std::size_t r = trace.size() - 3; r < trace.size(); ++r) {
      std::vector<std::string> f;
      std::stringstream line(trace[r]);
      for (std::string item; std::getline(line, item, ',');) f.push_back(item);
      ASSERT_EQ(f[0], "120");
      const char* quantities[] = {"final_x", "final_y", "final_speed_x", "final_speed_y"};
      for (int q = 0; q < 4; ++q) EXPECT_EQ(rows[run - 1][quantities[q] + f[1]], "'" + f[2 + q] + "'");
    }
  }
}

}  // namespace
}  // namespace quondel::cli
