// The summary on its way to its file: rows spooled in any order, and those of an existing
// summary checked against the runs that --resume would make again.
#include "cli/summary_spool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "cli/summary_check.h"
#include "common/number_text.h"
#include "families/summary.h"

namespace quondel::cli {
namespace {

// Follows summary rows from a run's result to text and back. A result becomes a row, the spool
// puts the rows in index order, ReadSummary takes the text apart again, and SummaryRowCheck
// compares the cells with what the present command would make. Most tests use made-up results, and
// one makes real runs. The family built here, once for the tests that share it, has a comma,
// quotes and a line break in its name, so both formats must escape it.
const Family& TestFamily() {
  static const Family family({"odd, \"name\"\nhere"}, {ParseSetting("D1=2")}, {ParseVariation("A3=0:1:3")});
  return family;
}

// A run stopped at step 12 because taons 2 and 5 came too close. The kind of end, the stop event
// and the step counts agree with one another, which the check of a row's end relies on. The caller
// chooses X of taon 1.
RunResult Result(Extended x1) {
  RunResult r;
  r.end.kind = RunEndKind::Stopped;
  r.end.stop = StopEvent{StopKind::Closer, 12, 2, 5, 1.0L / 3};
  r.measures.steps = 12;
  r.measures.farthest = {std::sqrt(2.0L), 3, 7};
  // Far below what a double can hold, so a row that passed through double on its way would show 0
  // here.
  r.measures.spread = {1e-4000L, 1, 1};
  r.measures.closest = {1.0L / 3, 2, 5, 12};
  r.table.CurX[1] = x1;
  // The tables are indexed by the taon's number, so 7 is the last taon and not one past it.
  r.table.CurVY[7] = -0.1L;
  r.steps_done = 12;
  r.seconds = 0.25;
  r.structure = Structure::System7;
  r.time_step = 0.0005L;
  return r;
}

TEST(SummarySpool, GivesTheRowsInIndexOrderAndReadsThemBackAsWritten) {
  RunSettings settings;
  settings.steps = 100;
  const std::vector<std::string> columns = SummaryColumns(TestFamily());
  for (const SummaryFormat format : {SummaryFormat::Csv, SummaryFormat::Json}) {
    SummarySpool table(format, columns, TestFamily().size());
    std::vector<std::string> rows;
    // Added in falling order, with run 2 left out: the text must come out sorted and without a
    // trace of the gap.
    for (std::uint64_t index : {3, 1}) {
      const SummaryRow row =
          MakeSummaryRow(TestFamily(), TestFamily().Run(index), "f", settings,
                         Result(index == 3 ? std::numeric_limits<Extended>::infinity() : 0.1L));
      const std::string text = format == SummaryFormat::Json ? JsonObject(row) : CsvRecord(row);
      table.Add(index, text);
      rows.insert(rows.begin(), text);  // 1 before 3
    }
    // Asks about the missing run as well as the two added ones.
    EXPECT_TRUE(table.Has(1) && table.Has(3) && !table.Has(2));
    const std::string text = table.Text();
    // The expected text is put together from the single records, so the spool may add nothing but
    // the header of a CSV table or the frame of a JSON array.
    EXPECT_EQ(text, format == SummaryFormat::Json ? JsonArray(rows) : CsvHeader(columns) + rows[0] + rows[1]);

    const std::vector<StoredRow> read = ReadSummary(text, format, columns);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].index, 1u);
    EXPECT_EQ(read[0].name, TestFamily().Run(1).name);
    // The stored text must be the record as it was written, character for character, not one
    // formatted anew.
    EXPECT_EQ(read[0].text, rows[0]);
    EXPECT_EQ(read[1].index, 3u);
    EXPECT_EQ(read[1].text, rows[1]);

    // Another family's table, or a cut one, is no table to complete.
    std::vector<std::string> other = columns;
    // The number of columns stays the same, so the refusal must come from the name.
    other[3] = "D2";
    EXPECT_THROW(ReadSummary(text, format, other), FamilyError);
    // Without its last 5 characters the text breaks off at its end, as after an interrupted write.
    EXPECT_THROW(ReadSummary(text.substr(0, text.size() - 5), format, columns), FamilyError);
  }
}

// The cells of a row as ReadSummary gives them from a CSV record.
std::vector<std::optional<std::string>> Cells(const SummaryRow& row) {
  std::vector<std::optional<std::string>> cells;
  // An empty text becomes an optional that holds an empty string. That differs from std::nullopt,
  // which one of the refused cases below puts in a cell on purpose.
  for (const SummaryField& f : row) cells.emplace_back(f.text);
  return cells;
}

// An unknown name gives the number of columns, one past the last place. The caller indexes with
// at(), which throws for that instead of writing outside the row.
std::size_t ColumnOf(const Family& family, const std::string& name) {
  const std::vector<std::string> columns = SummaryColumns(family);
  return static_cast<std::size_t>(std::find(columns.begin(), columns.end(), name) - columns.begin());
}

TEST(SummaryRowCheck, TakesTheRowsOfRealRunsAsTheyWereWritten) {
  // In the order of the names given to the families below, as the runs are made from both
  // together.
  const std::vector<Scenario> scenarios = {ScenarioFromArgument("System7"), ScenarioFromArgument("start-up")};
  const Family plain({"System7", "start-up"}, {ParseSetting("D1=2")}, {ParseVariation("A3=0:1:2")});
  // Varies the time step itself, which meets the settings below that also give one.
  const Family stepped({"System7", "start-up"}, {}, {ParseVariation("Different=0.001,1e-4")});
  RunSettings settings;
  settings.steps = 20;
  settings.stop_outside_field = true;
  RunSettings with_step = settings;
  with_step.time_step = 0.002L;
  // Runs that stop at a threshold of their start, by a pair or apart.
  RunSettings of_start = settings;
  // A factor of 1 sets the threshold at the distance that the run starts from.
  of_start.stops.apart_factor = 1;
  RunSettings of_pair = settings;
  // Taons 1 and 2 at 1 times their distance at the start; the true makes the number a factor.
  of_pair.stops.pairs = {{1, 2, 1, true}};
  for (const Family* family : {&plain, &stepped})
    for (const RunSettings* s : {&settings, &with_step, &of_start, &of_pair}) {
      // Built with the same settings that make the rows, so no difference may be found. Two
      // scenarios with two values give 4 runs for a family; with 2 families and 4 settings, 32
      // rows are checked.
      const SummaryRowCheck check(*family, scenarios, *s);
      for (std::uint64_t index = 1; index <= family->size(); ++index) {
        const SummaryRow made = RunFamilyRow(*family, scenarios, index, *s);
        SummaryRow row;
        const std::optional<RowDifference> d = check.Check(index, Cells(made), row);
        // The message is evaluated only when the check fails, that is, when d holds a difference,
        // so reading d here is sound.
        EXPECT_FALSE(d) << family->Run(index).name << ": " << d->column << " " << d->problem;
        // Check also fills in the row from the cells. Comparing it in both formats shows that
        // nothing was lost on the way back.
        EXPECT_EQ(CsvRecord(row), CsvRecord(made));
        EXPECT_EQ(JsonObject(row), JsonObject(made));
      }
    }
}

TEST(SummaryRowCheck, NamesTheFirstSettingThatTheCommandMakesOtherwise) {
  const std::vector<Scenario> scenarios = {ScenarioFromArgument("System7")};
  const Family family({"System7"}, {ParseSetting("D1=2")}, {ParseVariation("A3=0:1:2")});
  RunSettings base;
  base.steps = 100;
  base.structure = Structure::System7;
  base.time_step = 0.0005L;
  base.stop_outside_field = true;
  base.stops.closer = 0.5L;
  base.stops.apart_factor = 1.5L;
  base.stops.pairs = {{2, 7, 3, true}};
  // Made once from the base settings; the cases below change the command and leave this row as it
  // is. Run 2 is the one with A3=1.
  const SummaryRow made = MakeSummaryRow(family, family.Run(2), "System7", base, Result(0.1L));
  // The stored text comes from the base and the wanted one from the changed settings. A condition
  // that is off is an empty cell, a factor ends in x, and several pairs are joined by semicolons
  // in their given order.
  const struct {
    const char* column;
    std::function<void(RunSettings&)> change;
    std::string stored, wanted;
  } cases[] = {
      {"structure", [](RunSettings& s) { s.structure = Structure::System1; }, "System7", "System1"},
      {"law", [](RunSettings& s) { s.law = LawForm::E; }, "PES", "E"},
      {"brake", [](RunSettings& s) { s.brake = Brake::Brake4; }, "1", "4"},
      {"scale", [](RunSettings& s) { s.scale = Scale::Sc5; }, "3", "5"},
      {"time_step", [](RunSettings& s) { s.time_step = 0.001L; }, ShortestText(0.0005L), "0.001"},
      {"steps", [](RunSettings& s) { s.steps = 500; }, "100", "500"},
      {"stop_outside", [](RunSettings& s) { s.stop_outside_field = false; }, "29.99988461582840066", ""},
      {"stop_closer", [](RunSettings& s) { s.stops.closer = 0.25L; }, "0.5", "0.25"},
      {"stop_apart",
       [](RunSettings& s) {
         // The factor is cleared before the plain distance is set, so that the settings hold one
         // condition for apart and not both.
         s.stops.apart_factor.reset();
         s.stops.apart = 40;
       },
       "1.5x", "40"},
      {"stop_apart", [](RunSettings& s) { s.stops.apart_factor = 1.25L; }, "1.5x", "1.25x"},
      {"stop_apart", [](RunSettings& s) { s.stops.apart_factor.reset(); }, "1.5x", ""},
      {"stop_pair", [](RunSettings& s) { s.stops.pairs[0].relative = false; }, "2,7=3x", "2,7=3"},
      {"stop_pair", [](RunSettings& s) { s.stops.pairs[0].other = 6; }, "2,7=3x", "2,6=3x"},
      {"stop_pair",
       [](RunSettings& s) {
         s.stops.pairs.push_back({1, 4, 20, false});
       },
       "2,7=3x", "2,7=3x;1,4=20"},
      {"stop_pair", [](RunSettings& s) { s.stops.pairs.clear(); }, "2,7=3x", ""},
  };
  for (const auto& c : cases) {
    // Each case starts from a copy of the base, so just one setting differs and the column named
    // must be that one.
    RunSettings settings = base;
    c.change(settings);
    SummaryRow row;
    const std::optional<RowDifference> d =
        SummaryRowCheck(family, scenarios, settings).Check(2, Cells(made), row);
    ASSERT_TRUE(d) << c.column;
    // Marks a row that is well formed but belongs to other settings, unlike the damaged cells of
    // the next test, where this is false.
    EXPECT_TRUE(d->setting) << c.column;
    EXPECT_EQ(d->column, c.column);
    EXPECT_EQ(d->stored, c.stored) << c.column;
    EXPECT_EQ(d->wanted, c.wanted) << c.column;
  }
  // A set field of another value, and another version.
  const Family other({"System7"}, {ParseSetting("D1=2.5")}, {ParseVariation("A3=0:1:2")});
  SummaryRow row;
  const std::optional<RowDifference> d = SummaryRowCheck(other, scenarios, base).Check(2, Cells(made), row);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->column, "D1");
  EXPECT_EQ(d->wanted, "2.5");
  std::vector<std::optional<std::string>> cells = Cells(made);
  // The version stands in the last cell.
  cells.back() = "0.9.0";
  RunSettings braked = base;  // the version is told before any other difference
  braked.brake = Brake::Brake2;
  const std::optional<RowDifference> v = SummaryRowCheck(family, scenarios, braked).Check(2, cells, row);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->column, "version");
  EXPECT_EQ(v->stored, "0.9.0");
  // The unchanged row still passes under the base settings, so the differences above come from the
  // changes and not from the row.
  EXPECT_FALSE(SummaryRowCheck(family, scenarios, base).Check(2, Cells(made), row));
}

TEST(SummaryRowCheck, RefusesACellThatTheProgramNeverWrites) {
  const std::vector<Scenario> scenarios = {ScenarioFromArgument("System7")};
  const Family family({"System7"}, {}, {ParseVariation("A3=0:1:2")});
  RunSettings settings;
  settings.steps = 100;
  settings.structure = Structure::System7;
  settings.time_step = 0.0005L;
  // The one stop condition that is set. For that reason "apart" and "pair", though proper words
  // for a stop, are refused below.
  settings.stops.closer = 0.5L;
  const SummaryRow made = MakeSummaryRow(family, family.Run(1), "System7", settings, Result(0.1L));
  // Some texts are wrong in form alone: "0.10" has the value of 0.1 but is not its shortest text,
  // and "12.0" is no whole number as written. Others are out of range: 101 steps when 100 were
  // asked for, or taon 8 of 7. A completed end is refused because the row also holds a stop.
  const struct {
    const char* column;
    std::optional<std::string> text;
    const char* problem;
  } cases[] = {
      {"end", "banana", "its end is 'banana'"},
      {"end", "completed", "its end completed does not go with its stop and fault"},
      {"fault", "Floating point overflow", "its end stopped does not go with its stop and fault"},
      {"stop", "inside", "its stop is 'inside'"},
      {"stop", "apart", "its stop is 'apart'"},  // no such condition was set
      {"stop", "pair", "its stop is 'pair'"},
      {"steps_made", "12.0", "its steps_made is '12.0'"},
      {"steps_made", "101", "its steps_made is '101'"},
      {"end_step", std::nullopt, "its end_step is empty"},
      {"end_taon", "8", "its end_taon is '8'"},
      {"end_distance", "1/3", "its end_distance is '1/3'"},
      {"final_x1", "0.10", "its final_x1 is '0.10'"},
      {"final_y1", "", "its final_y1 is empty"},
      {"wall_seconds", "-1", "its wall_seconds is '-1'"},
      {"name", "System7 A3=9", "its name is 'System7 A3=9'"},
  };
  const SummaryRowCheck check(family, scenarios, settings);
  for (const auto& c : cases) {
    // A new copy for each case, so that one damaged cell is all that can be found.
    std::vector<std::optional<std::string>> cells = Cells(made);
    cells.at(ColumnOf(family, c.column)) = c.text;
    SummaryRow row;
    const std::optional<RowDifference> d = check.Check(1, cells, row);
    ASSERT_TRUE(d) << c.column;
    EXPECT_FALSE(d->setting) << c.column;
    EXPECT_EQ(d->problem, c.problem);
  }
}

}  // namespace
}  // namespace quondel::cli
