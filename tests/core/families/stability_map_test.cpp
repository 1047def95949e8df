// The stability map's grid made from a summary's rows (CSV and JSON alike), its
// refusals, and its drawing as SVG: cells, marks that do not rest on colour, legend.
#include "families/stability_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <regex>

#include "families/map_picture.h"
#include "families/summary.h"

namespace quondel {
namespace {

// Makes summaries from invented outcomes, reads them back into a stability map and draws it as
// SVG, with no run computed. ResultOf turns an Outcome into a RunResult, SummaryText writes the
// rows of a family as CSV or JSON, MapOfSummary places each row in the cell of its varied values,
// and LayOutMap followed by MapSvg draws them. The outcome at position i - 1 belongs to run i, a
// pairing the tests rely on when they look for a cell. TwoFields and TwoFieldOutcomes are the
// shared example, a grid of two by three.
struct Outcome {
  RunEndKind end = RunEndKind::Completed;
  std::optional<StopKind> stop;
  Extended spread = 1;
  bool spread_known = true;
};

RunResult ResultOf(const Outcome& o) {
  RunResult r;
  r.end.kind = o.end;
  if (o.stop) r.end.stop = StopEvent{*o.stop, 7, 2, 0, 31};
  if (o.end == RunEndKind::Faulted) r.end.fault = "a division by zero", r.end.fault_step = 9;
  // A completed run did all 100 steps of the settings in SummaryText; one that ended early has 7,
  // which the Steps measure shows.
  r.steps_done = o.end == RunEndKind::Completed ? 100 : 7;
  // Left unset when unknown, so that the summary has a row whose cell carries no value.
  if (o.spread_known) r.measures.spread = {o.spread, 3, 5};
  r.structure = Structure::System7;
  r.time_step = 0.0005L;
  return r;
}

// The summary of a family whose run i (from 1) ended as outcomes[i - 1], in the order
// given by order (indices), as CSV or JSON.
std::string SummaryText(const Family& family, const std::vector<Outcome>& outcomes, bool json,
                        std::vector<std::uint64_t> order = {}) {
  if (order.empty())
    for (std::uint64_t i = 1; i <= outcomes.size(); ++i) order.push_back(i);
  RunSettings settings;
  settings.steps = 100;
  settings.stops.apart = 30;
  std::vector<std::string> objects;
  std::string csv = CsvHeader(SummaryColumns(family));
  for (const std::uint64_t index : order) {
    const FamilyRun run = family.Run(index);
    const SummaryRow row = MakeSummaryRow(family, run, family.scenario_names()[run.scenario], settings,
                                          ResultOf(outcomes[index - 1]));
    objects.push_back(JsonObject(row));
    csv += CsvRecord(row);
  }
  return json ? JsonArray(objects) : csv;
}

// Built once and shared, so tests may hold references to it. X1 varies fastest: run i lies in row
// (i - 1) / 3 and column (i - 1) % 3, so run 5 is row 1, column 1.
const Family& TwoFields() {
  static const Family family({"System7"}, {ParseSetting("D1=2")},
                             {ParseVariation("A3=0:1:2"), ParseVariation("X1=-1,0.5,2")});
  return family;
}

// Six outcomes for the six runs: two completed, three kinds of stop and a fault. The infinite
// spread and the unknown one are there to keep a value that is not finite apart from no value at
// all.
const std::vector<Outcome>& TwoFieldOutcomes() {
  constexpr Extended inf = std::numeric_limits<Extended>::infinity();
  static const std::vector<Outcome> outcomes = {
      {RunEndKind::Completed, {}, 26.5L},
      {RunEndKind::Stopped, StopKind::Apart, 31.25L},
      {RunEndKind::Faulted, {}, inf},
      {RunEndKind::Stopped, StopKind::Outside, 40},
      {RunEndKind::Stopped, StopKind::Closer, 0.125L},
      {RunEndKind::Completed, {}, 0, false},
  };
  return outcomes;
}

TEST(StabilityMap, HoldsEachRunInTheCellOfItsValuesWithTheFieldsTicksAsTheSummaryShowsThem) {
  for (const bool json : {false, true}) {
    SCOPED_TRACE(json ? "JSON" : "CSV");
    // Rows in another order than the family's, as a resumed or merged summary has them.
    const std::string text = SummaryText(TwoFields(), TwoFieldOutcomes(), json, {6, 2, 4, 1, 3, 5});
    const StabilityMap map = MapOfSummary(text, json, MapMeasure::Spread);
    // The field varied first gives the rows, the second the columns; the indices below depend on
    // it.
    ASSERT_EQ(map.fields, (std::vector<std::string>{"A3", "X1"}));
    EXPECT_EQ(map.row_ticks, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(map.column_ticks, (std::vector<std::string>{"-1", "0.5", "2"}));
    EXPECT_EQ(map.column_values[1], 0.5L);
    const struct {
      std::size_t row, column;
      MapEnd end;
      std::uint64_t index;
      std::optional<Extended> value;
    } cases[] = {
        {0, 0, MapEnd::Completed, 1, 26.5L},        {0, 1, MapEnd::StoppedApart, 2, 31.25L},
        {1, 0, MapEnd::StoppedOutside, 4, 40},      {1, 1, MapEnd::StoppedCloser, 5, 0.125L},
        {1, 2, MapEnd::Completed, 6, std::nullopt},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.index);
      const MapCell& cell = map.at(c.row, c.column);
      EXPECT_EQ(cell.end, c.end);
      EXPECT_EQ(cell.index, c.index);
      EXPECT_EQ(cell.value, c.value);
    }
    // Run 3 is left out of the table because its value is infinite: the cell exists and has its
    // fault, but finite is false.
    EXPECT_EQ(map.at(0, 2).end, MapEnd::Faulted);
    EXPECT_FALSE(map.at(0, 2).finite());
    // The scale spans the finite values only: an infinity is marked, never coloured.
    EXPECT_EQ(map.low, 0.125L);
    // The highest is 40, from a run that stopped: a stopped run's value counts on the scale as
    // long as it is finite.
    EXPECT_EQ(map.high, 40);
    EXPECT_EQ(map.ColourIndex(0.125L), 0);
    EXPECT_EQ(map.ColourIndex(40), 255);
    // The title carries what the runs share: the scenario, the fixed settings and the settings of
    // the run.
    EXPECT_EQ(map.title,
              "System7 D1=2 (structure System7, law PES, time_step 5e-4, steps 100, stop_apart 30)");
  }
}

TEST(StabilityMap, MeasuresTakeTheirColumnsAndEndTakesNoValue) {
  const std::string text = SummaryText(TwoFields(), TwoFieldOutcomes(), false);
  EXPECT_EQ(MapOfSummary(text, false, MapMeasure::Steps).at(0, 1).value, 7);
  EXPECT_EQ(MapOfSummary(text, false, MapMeasure::Steps).at(0, 0).value, 100);
  const StabilityMap ends = MapOfSummary(text, false, MapMeasure::End);
  // How a run ended is a kind and not a number, so the cells have no value and the map no scale.
  EXPECT_FALSE(ends.at(0, 0).value);
  EXPECT_FALSE(ends.low);
  // Each name must come back unchanged from the measure it names, which also shows the six to be
  // distinct.
  for (const char* name : {"end", "steps", "spread", "closest", "farthest", "chaos"})
    EXPECT_EQ(MapMeasureName(*MapMeasureNamed(name)), std::string(name));
  EXPECT_FALSE(MapMeasureNamed("ends"));
  EXPECT_FALSE(MapMeasureNamed(""));
}

TEST(StabilityMap, OneFieldIsOneRowAndACellMissingFromTheSummaryIsNoRun) {
  // The values are 1, 1.5 and 2, but only runs 3 and 1 are written. No row mentions 1.5, so it
  // gets no column, and run 3 lands in column 1 instead of 2.
  const Family family({"System7"}, {}, {ParseVariation("B2=1:2:3")});
  const std::string text =
      SummaryText(family, {{}, {}, {RunEndKind::Stopped, StopKind::Apart, 2}}, false, {3, 1});
  const StabilityMap map = MapOfSummary(text, false, MapMeasure::Spread);
  EXPECT_EQ(map.fields, (std::vector<std::string>{"B2"}));
  ASSERT_EQ(map.rows(), 1u);
  // The ticks of the runs there are, in the family's order.
  EXPECT_EQ(map.column_ticks, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(map.at(0, 1).end, MapEnd::StoppedApart);
}

TEST(StabilityMap, TheRowOfTheLowerIndexMakesACellThatTwoRowsShare) {
  // Runs 1 and 2 both take B2=1 and share a cell. Run 2 is written first, so the test tells the
  // lower index from the first row read.
  const Family family({"System7"}, {}, {ParseVariation("B2=1,1,2")});
  const std::string text = SummaryText(
      family, {{RunEndKind::Completed, {}, 5}, {RunEndKind::Faulted, {}, 6}, {}}, false, {2, 1, 3});
  const StabilityMap map = MapOfSummary(text, false, MapMeasure::Spread);
  ASSERT_EQ(map.columns(), 2u);
  EXPECT_EQ(map.at(0, 0).index, 1u);
  EXPECT_EQ(map.at(0, 0).end, MapEnd::Completed);
}

TEST(StabilityMap, RefusesWhatNoMapCanBeMadeOf) {
  const Family three({"System7"}, {},
                     {ParseVariation("A1=0,1"), ParseVariation("A2=0,1"), ParseVariation("A3=0,1")});
  const Family none({"System7"}, {ParseSetting("A1=2")}, {});
  const Family scenarios({"System7", "System5"}, {}, {ParseVariation("A1=0,1")});
  const std::vector<Outcome> eight(8);
  const std::string csv = SummaryText(TwoFields(), TwoFieldOutcomes(), false);
  // Each message is only a part of the real one. The texts go from summaries that are well formed
  // but impossible to map, through files that are no summary, to good ones spoiled in one place.
  const struct {
    const char* what;
    std::string text;
    MapMeasure measure;
    std::string message;
  } cases[] = {
      {"three fields", SummaryText(three, eight, false), MapMeasure::End, "its runs vary 3: A1, A2, A3"},
      {"no field varied", SummaryText(none, {{}}, false), MapMeasure::End, "no field of its runs takes more"},
      {"two scenarios", SummaryText(scenarios, {{}, {}, {}, {}}, false), MapMeasure::End,
       "a map is of one scenario"},
      {"no chaos column", csv, MapMeasure::Chaos, "without the chaos indicator"},
      {"no summary", "x,y\n1,2\n", MapMeasure::End, "not the columns of a summary"},
      {"empty file", "", MapMeasure::End, "empty"},
      {"no rows", CsvHeader(SummaryColumns(TwoFields())), MapMeasure::End, "no run"},
      {"JSON of no rows", "[]\n", MapMeasure::End, "empty"},
      {"JSON of another text", "{}", MapMeasure::End, "'[' expected"},
      {"a cut record", csv.substr(0, csv.size() - 5), MapMeasure::End, "cut short"},
      {"a number that is none", std::regex_replace(csv, std::regex(",26.5,"), ",2x6,"), MapMeasure::Spread,
       "'2x6' in the column spread is not a number"},
      {"an end that is none", std::regex_replace(csv, std::regex(",completed,"), ",done,"), MapMeasure::End,
       "'done' is no end of a run"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The first character picks the reader, so "{}" goes to the JSON one and fails for want of an
    // array.
    const bool json = c.text.starts_with("[") || c.text.starts_with("{");
    try {
      MapOfSummary(c.text, json, c.measure);
      ADD_FAILURE() << "no error";
    } catch (const FamilyError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(StabilityMap, FieldsAskedForAreMappedInTheirOrderEvenWhenTheyTakeOneValue) {
  const std::string text = SummaryText(TwoFields(), TwoFieldOutcomes(), false);
  const std::vector<std::string> columns = SummaryColumns(TwoFields());
  // Asked for in this order, X1 makes the rows and A3 the columns, so row 1, column 0 is X1=0.5
  // with A3=0: run 2 of the family.
  const StabilityMap map = MapOfSummary(text, false, MapMeasure::End, {"X1", "A3"});
  EXPECT_EQ(map.fields, (std::vector<std::string>{"X1", "A3"}));
  EXPECT_EQ(map.row_ticks.size(), 3u);
  EXPECT_EQ(map.at(1, 0).index, 2u);
  // D1 is 2 in every run; left to itself the map would not choose it, but asked for it makes a
  // single column.
  EXPECT_EQ(MapOfSummary(text, false, MapMeasure::End, {"D1"}).columns(), 1u);
  EXPECT_THROW(MapOfSummary(text, false, MapMeasure::End, {"steps"}), FamilyError);
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // Advancing by one character and not by the length of the match also counts matches that
  // overlap.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(MapSvg, HasARectPerCellAMarkPerStopAndFaultAndALegendThatNamesThem) {
  const StabilityMap map =
      MapOfSummary(SummaryText(TwoFields(), TwoFieldOutcomes(), false), false, MapMeasure::Spread);
  const std::string svg = MapSvg(LayOutMap(map));
  EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 40);
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
  EXPECT_EQ(Count(svg, "<rect class=\"cell\""), 6u);
  // A stroke for each of the three stops, two for the fault, the same again in the legend.
  EXPECT_EQ(Count(svg, "class=\"mark\""), 2 * (3 + 2));
  EXPECT_EQ(Count(svg, "class=\"not-finite\""), 2u);  // the infinity, and its legend entry
  EXPECT_EQ(Count(svg, "class=\"no-value\""), 2u);
  for (const char* legend : {">completed<", ">stopped: apart<", ">stopped: outside<", ">stopped: closer<",
                             ">faulted<", ">value not finite (inf or nan)<", ">no value<"})
    EXPECT_EQ(Count(svg, legend), 1u) << legend;
  for (const char* text : {">A3<", ">X1<", ">0.5<", ">-1<", ">spread: farthest from the centroid (length)<",
                           ">40<", ">0.125<", ">System7 D1=2 (structure System7"})
    EXPECT_GE(Count(svg, text), 1u) << text;
  // The stopped cell keeps its value's colour: no stand-in number on the scale.
  const MapColour c = kViridis[static_cast<std::size_t>(map.ColourIndex(31.25L))];
  char fill[16];
  std::snprintf(fill, sizeof fill, "#%02x%02x%02x", c.r, c.g, c.b);
  // The [^>]* keeps the match within one rect, so the colour found belongs to a cell and not to
  // the legend.
  EXPECT_TRUE(std::regex_search(svg, std::regex("<rect class=\"cell\"[^>]*fill=\"" + std::string(fill))))
      << fill;
}

// A run stopped by a pair is an end of its own: its cell, its stroke and its legend.
TEST(MapSvg, MarksARunStoppedByAPairAsAnEndOfItsOwn) {
  const Family family({"System7"}, {}, {ParseVariation("B2=1:2:2")});
  const std::string text = SummaryText(family, {{}, {RunEndKind::Stopped, StopKind::Pair, 2}}, false);
  const StabilityMap map = MapOfSummary(text, false, MapMeasure::End);
  EXPECT_EQ(map.at(0, 0).end, MapEnd::Completed);
  EXPECT_EQ(map.at(0, 1).end, MapEnd::StoppedPair);
  EXPECT_STREQ(MapEndName(MapEnd::StoppedPair), "stopped: pair");
  const std::string svg = MapSvg(LayOutMap(map));
  EXPECT_EQ(Count(svg, ">stopped: pair<"), 1u);
  EXPECT_EQ(Count(svg, "class=\"mark\""), 2u);  // the cell's stroke and the legend's
}

TEST(MapSvg, EscapesTextsAndDrawsOneFieldAsAPlotWithAPointPerRun) {
  const Family family({"System7"}, {}, {ParseVariation("B2=1:3:3")});
  std::string text = SummaryText(family, {{}, {RunEndKind::Stopped, StopKind::Apart, 2}, {}}, false);
  // A scenario's name with XML's marks and a byte that is no UTF-8, as a file's name may be.
  text = std::regex_replace(text, std::regex(",System7,"), ",\"a<b&c\xff\",");
  const std::string svg = MapSvg(LayOutMap(MapOfSummary(text, false, MapMeasure::Spread)));
  // EF BF BD is U+FFFD in UTF-8, the replacement character, put where the lone byte FF cannot
  // stand.
  EXPECT_GE(Count(svg, "a&lt;b&amp;c\xEF\xBF\xBD"), 1u);
  EXPECT_EQ(Count(svg, "a<b"), 0u);
  EXPECT_EQ(Count(svg, "\xff"), 0u);
  // With one field varied the values are plotted against it: a point for each run, one line
  // through them, and no grid cells.
  EXPECT_EQ(Count(svg, "<rect class=\"point\""), 3u);
  EXPECT_EQ(Count(svg, "<polyline"), 1u);
  EXPECT_EQ(Count(svg, "<rect class=\"cell\""), 0u);
}

TEST(SummaryColumnKind, IsTheKindOfEveryCellThatTheSummaryWrites) {
  for (const RunEndKind end : {RunEndKind::Stopped, RunEndKind::Faulted}) {
    RunResult result = ResultOf({end, StopKind::Closer});
    // The other number of the stop, checkpoint_step and seconds are filled so that their cells
    // take part; the loop below passes over cells of no kind.
    if (end == RunEndKind::Stopped) result.end.stop->other = 5;
    result.checkpoint_step = 4;
    result.seconds = 0.5;
    RunSettings settings;
    settings.stops = {1, 2, 3, {}, {}, {}};
    // A threshold of the start is a text in a column of numbers; a pair's always one.
    RunSettings of_start;
    of_start.stops.apart_factor = 1.5L;
    of_start.stops.pairs = {{2, 7, 3, true}};
    for (const RunSettings* s : {&settings, &of_start}) {
      const SummaryRow row = MakeSummaryRow(TwoFields(), TwoFields().Run(1), "System7", *s, result);
      for (const SummaryField& f : row)
        if (f.kind != SummaryField::Kind::None) {
          EXPECT_EQ(SummaryCellKind(f.name, f.text), f.kind) << f.name;
        }
    }
    EXPECT_EQ(SummaryColumnKind("stop_apart"), SummaryField::Kind::Number);
    // The column's kind is only the usual one: the cell's text decides, as 1.5x in the same column
    // shows.
    EXPECT_EQ(SummaryCellKind("stop_apart", "1.5x"), SummaryField::Kind::Text);
  }
}

}  // namespace
}  // namespace quondel
