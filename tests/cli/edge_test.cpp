// --find-edge: the two values it reports end differently and are neighbours (or within
// the tolerance), the summary holds every probe in the order run, the edge is the same
// whatever --jobs, and each bad input is one line and status 2.
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/family_fixture.h"
#include "common/number_text.h"
#include "families/edge_search.h"
#include "families/summary.h"

namespace quondel::cli {
namespace {

// Kicked down harder than about 61.6, taon 7 of System7 tears away within 300 steps.
const std::vector<std::string> kEdge = {
    "System7",      "--steps", "300",       "--find-edge", "SpeedY7=-70:-60",
    "--stop-apart", "1.1x",    "--threads", "1",           "--quiet"};

// One side of the edge as the output reports it: the field's value, read back as an Extended, and
// the number of the probe that tried it, counted from 1.
struct Side {
  Extended value = 0;
  std::uint64_t probe = 0;
};

// "held: SpeedY7=-61.59 (probe 63): completed 300 steps"
std::optional<Side> SideOf(const std::string& out, const std::string& label) {
  // The first line that begins with the label and the field is taken; other lines of the output
  // are passed over.
  for (const std::string& line : Lines(out)) {
    if (!line.starts_with(label + ": SpeedY7=")) continue;
    // In "held: SpeedY7=-61.59 (probe 63)" the '=' is at 13, so value is 14, and probe is 20, the
    // space before the bracket.
    const std::size_t value = line.find('=') + 1, probe = line.find(" (probe ");
    // The value is the text from 14 up to 20, "-61.59". The marker " (probe " has 8 characters, so
    // the number starts at 28 and ends before the ')' at 30: 30 - 20 - 8 = 2 digits, "63".
    return Side{TextToValue(line.substr(value, probe - value), "."),
                std::stoull(line.substr(probe + 8, line.find(')') - probe - 8))};
  }
  // An empty result means that the output has no such line. The tests assert both sides before
  // they read them, and print the output if one is lacking.
  return std::nullopt;
}

using Cells = std::map<std::string, std::string>;

// Turns the CSV summary of a search into one map a row, from column name to cell text, so that the
// tests name the cells they check and depend on no column positions.
std::vector<Cells> SummaryRows(const std::string& text) {
  // These are the columns of a search over SpeedY7 in System7. The refused search over -60:0 is
  // read with them too, as it varies the same field of the same scenario.
  const std::vector<std::string> columns =
      SummaryColumns(EdgeFamily("System7", {}, ParseEdgeInterval("SpeedY7=-70:-60")));
  std::vector<Cells> rows;
  for (const StoredRow& row : ReadSummary(text, SummaryFormat::Csv, columns)) {
    Cells cells;
    // A cell without a value becomes an empty text, so each column has its key in the map and at()
    // finds it.
    for (std::size_t c = 0; c < columns.size(); ++c) cells[columns[c]] = row.cells[c].value_or("");
    rows.push_back(std::move(cells));
  }
  return rows;
}

class EdgeTest : public FamilyTest {
 protected:
  // Works on a copy of kEdge, so each call starts from the same search and adds its own options at
  // the end. RunList puts an added "@x" in the test's folder.
  FullOutcome Edge(std::vector<std::string> more) {
    std::vector<std::string> arguments = kEdge;
    arguments.insert(arguments.end(), more.begin(), more.end());
    return RunList(arguments);
  }
};

TEST_F(EdgeTest, FindsNeighboursThatEndDifferentlyTheSameWhateverTheJobsWithEveryProbeSummarised) {
  // Kept outside the loop: the pass with 4 jobs is compared with it, and the family run at the end
  // takes its values from it.
  std::optional<std::pair<Extended, Extended>> first_edge;
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    const std::string summary = std::string("edge") + jobs + ".csv";
    const FullOutcome o = Edge({"--jobs", jobs, "--summary", "@" + summary});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    const std::optional<Side> held = SideOf(o.out, "held"), broke = SideOf(o.out, "broke");
    ASSERT_TRUE(held && broke) << o.out;
    // The next representable value from held towards broke is broke itself, so no value is left
    // between them to try. This works whichever side is the larger.
    EXPECT_EQ(std::nextafter(held->value, broke->value), broke->value);
    EXPECT_NE(o.out.find("neighbours in 80-bit arithmetic"), std::string::npos) << o.out;
    // The first pass sets the edge and the second must match it. Only the values are compared
    // between passes; probe numbers are checked against the summary of their own pass.
    if (!first_edge) first_edge = {held->value, broke->value};
    EXPECT_EQ(*first_edge, std::make_pair(held->value, broke->value));

    // One row a probe, numbered in the order run; the two sides' rows say how they ended.
    const std::vector<Cells> rows = SummaryRows(Read(summary));
    // The two ends of the interval and at least two probes between. It is an assertion because
    // rows[0] and rows[1] are read below without a check of their own.
    ASSERT_GE(rows.size(), 4u);
    EXPECT_NE(o.out.find("after " + std::to_string(rows.size()) + " probes in "), std::string::npos) << o.out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].at("index"), std::to_string(i + 1));
      EXPECT_EQ(rows[i].at("name"), "System7 SpeedY7=" + rows[i].at("SpeedY7"));
    }
    // FROM and TO are probes 1 and 2, in that order, with one job or four.
    EXPECT_EQ(rows[0].at("SpeedY7"), "-70");
    EXPECT_EQ(rows[1].at("SpeedY7"), "-60");
    // Probes count from 1 and rows from 0, so probe 63 is row 62. at() throws on a number outside
    // the table instead of reading past it.
    const Cells& held_row = rows.at(held->probe - 1);
    const Cells& broke_row = rows.at(broke->probe - 1);
    EXPECT_EQ(held_row.at("SpeedY7"), ShortestText(held->value));
    EXPECT_EQ(broke_row.at("SpeedY7"), ShortestText(broke->value));
    EXPECT_EQ(held_row.at("end"), "completed");
    EXPECT_EQ(broke_row.at("end"), "stopped");
    EXPECT_EQ(broke_row.at("stop"), "apart");
    // Rebuilt from the summary's end_step, so the line on stdout and the row must name the same
    // step.
    const std::string end_line = "broke: SpeedY7=" + ShortestText(broke->value) + " (probe " +
                                 std::to_string(broke->probe) + "): stopped at step " +
                                 broke_row.at("end_step");
    EXPECT_NE(o.out.find(end_line), std::string::npos) << o.out;
  }
  // The two values run again as a family end as the search says.
  const std::string values = ShortestText(first_edge->first) + "," + ShortestText(first_edge->second);
  // The same scenario, steps, stop condition and threads as kEdge, but with --vary in place of the
  // search. The held value is written first, so its row comes first. As the values travel as text,
  // this also checks that their shortest texts still fall on either side of the edge.
  const FullOutcome again =
      RunList({"System7", "--steps", "300", "--vary", "SpeedY7=" + values, "--stop-apart", "1.1x",
               "--threads", "1", "--quiet", "--summary", "@again.csv"});
  ASSERT_EQ(again.status, 0) << again.err;
  // The columns come from the same --vary text as the run, because this is a family's summary and
  // SummaryRows reads with those of a search.
  const std::vector<std::string> columns =
      SummaryColumns(Family({"System7"}, {}, {ParseVariation("SpeedY7=" + values)}));
  const std::vector<StoredRow> rows = ReadSummary(Read("again.csv"), SummaryFormat::Csv, columns);
  ASSERT_EQ(rows.size(), 2u);
  const std::size_t end =
      static_cast<std::size_t>(std::find(columns.begin(), columns.end(), "end") - columns.begin());
  EXPECT_EQ(rows[0].cells[end], "completed");
  EXPECT_EQ(rows[1].cells[end], "stopped");
}

TEST_F(EdgeTest, EndsWithinTheToleranceAndSaysSo) {
  const FullOutcome o = Edge({"--jobs", "3", "--edge-tolerance", "0.01"});
  ASSERT_EQ(o.status, 0) << o.err;
  const std::optional<Side> held = SideOf(o.out, "held"), broke = SideOf(o.out, "broke");
  ASSERT_TRUE(held && broke) << o.out;
  // Strictly less, as the output says "closer than". The next check keeps the two sides from being
  // one value.
  EXPECT_LT(std::fabs(broke->value - held->value), 0.01L);
  EXPECT_GT(std::fabs(broke->value - held->value), 0.0L);
  EXPECT_NE(o.out.find("closer than 0.01"), std::string::npos) << o.out;
}

TEST_F(EdgeTest, RefusesEachBadInputInOneLine) {
  // Each case gives its SCENARIO and search in full, since some cases change or leave out just
  // those. The message is without the program's name and the newline, which the loop adds.
  const struct {
    std::vector<std::string> arguments;
    std::string message;
    std::size_t rows;  // in the summary: the runs made before the refusal
  } cases[] = {
      {{"System7", "--steps", "300", "--find-edge", "SpeedY7=-70:-60"},
       "--find-edge needs a stop condition (--stop-outside, --stop-closer, --stop-apart, --stop-pair or "
       "--stop-chaos): without one every run completes, and no edge parts them",
       0},
      {{"System7", "--steps", "300", "--find-edge", "SpeedY7=-60:-60.0", "--stop-apart", "1.1x"},
       "--find-edge SpeedY7=-60:-60.0: FROM and TO act as one value: an edge lies between two different "
       "values",
       0},
      {{"System7", "--steps", "300", "--find-edge", "SpeedY7=-60:0", "--stop-apart", "1.1x"},
       "--find-edge SpeedY7=-60:0: FROM and TO end alike (completed): an edge lies between two values that "
       "end "
       "differently",
       2},
      {{"System7", "--steps", "300", "--find-edge", "SpeedY9=-60:0", "--stop-apart", "1.1x"},
       "--find-edge SpeedY9=-60:0: 'SpeedY9' is not a field: " + std::string(kFieldNames),
       0},
      {{"System7", "--steps", "300", "--find-edge", "SpeedY7=-60:0:5", "--stop-apart", "1.1x"},
       "--find-edge SpeedY7=-60:0:5: '-60:0:5' is not FROM:TO",
       0},
      {{"System7", "--steps", "300", "--find-edge", "SpeedY7=-60:x", "--stop-apart", "1.1x"},
       "--find-edge SpeedY7=-60:x: TO 'x' is not a number",
       0},
      {{"System7", "--steps", "300", "--find-edge", "SpeedY7=-70:-60", "--stop-apart", "1.1x",
        "--edge-tolerance", "0"},
       "--edge-tolerance: T '0' is not a positive finite number",
       0},
      {{"System7", "--steps", "300", "--find-edge", "SpeedY7=-70:-60", "--stop-apart", "1.1x",
        "--edge-tolerance", "nan"},
       "--edge-tolerance: T 'nan' is not a positive finite number",
       0},
      {{"System7", "--steps", "300", "--edge-tolerance", "0.1"}, "--edge-tolerance needs --find-edge", 0},
      {{"System7", "--steps", "300", "--find-edge", "SpeedY7=-70:-60", "--stop-apart", "1.1x", "--vary",
        "A1=0:1:3"},
       "--find-edge and --vary: the edge's field is the one field that changes; give the others with --set",
       0},
      {{"System7", "--steps", "300", "--find-edge", "SpeedY7=-70:-60", "--stop-apart", "1.1x", "--set",
        "SpeedY7=1"},
       "--find-edge SpeedY7=-70:-60: SpeedY7 is already given by --set",
       0},
      {{"System7", "--steps", "300", "--find-edge", "SpeedY7=-70:-60", "--stop-apart", "1.1x", "--resume"},
       "--find-edge and --resume: a search chooses its probes as it goes, so it has no share to resume or "
       "merge",
       0},
      {{"System7", "--steps", "300", "--find-edge", "SpeedY7=-70:-60", "--stop-apart", "1.1x", "--part",
        "1/2"},
       "--find-edge and --part: a search chooses its probes as it goes, so it has no share to resume or "
       "merge",
       0},
      {{"System7", "--steps", "300", "--find-edge", "SpeedY7=-70:-60", "--stop-apart", "1.1x", "--map",
        "@m.png"},
       "--find-edge and --map: a search's probes are chosen as it goes and lie on no grid of values",
       0},
      {{"System7", "--steps", "300", "--find-edge", "SpeedY7=-70:-60", "--stop-apart", "1.1x", "--trace",
        "@t.csv"},
       "--find-edge and --trace: a search writes only its --summary; run a value it finds again for the "
       "outputs "
       "of its run",
       0},
      {{"System7", "System1", "--steps", "300", "--find-edge", "SpeedY7=-70:-60", "--stop-apart", "1.1x"},
       "--find-edge searches the edge of one SCENARIO, and there are 2",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // The summary of an earlier case must not stay: the -60:0 case leaves one with two rows, and
    // the next case expects no file.
    fs::remove(Path("s.csv"));
    std::vector<std::string> arguments = c.arguments;
    // Every case asks for a summary, so a missing file shows that the refusal came before any row
    // was written.
    for (const char* more : {"--quiet", "--threads", "1", "--summary", "@s.csv"}) arguments.push_back(more);
    const FullOutcome o = RunList(arguments);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "quondel-run: " + c.message + "\n");
    EXPECT_EQ(o.out, "");
    // With no rows expected, not even a file with a header may exist. In the -60:0 case both ends
    // had to run before they could be found alike, so their two rows are there.
    if (c.rows == 0)
      EXPECT_FALSE(fs::exists(Path("s.csv")));
    else
      EXPECT_EQ(SummaryRows(Read("s.csv")).size(), c.rows);
  }
}

}  // namespace
}  // namespace quondel::cli
