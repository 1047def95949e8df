// The summary's texts: CSV quoted as RFC 4180 asks, JSON escaped and without bare
// infinities, every number reading back to its 80 bits, and both read back as written.
#include "families/summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "common/number_text.h"

namespace quondel {
namespace {

// Built once, on the first call, and shared by reference. The name holds a comma, quotes and a
// line break, and A3=0:1:3 spreads three values from 0 to 1, so run 2 has A3 = 0.5.
const Family& TestFamily() {
  static const Family family({"odd, \"name\"\nhere"}, {ParseSetting("D1=2")}, {ParseVariation("A3=0:1:3")});
  return family;
}

// The numbers differ where columns could be mixed up: the stop is at step 12, the farthest at step
// 7. The caller's x1 goes to taon 1, and taon 7 gets a y speed.
RunResult Result(Extended x1) {
  RunResult r;
  r.end.kind = RunEndKind::Stopped;
  r.end.stop = StopEvent{StopKind::Closer, 12, 2, 5, 1.0L / 3};
  r.measures.steps = 12;
  r.measures.farthest = {std::sqrt(2.0L), 3, 7};
  // 1e-4000 is far below the range of a double, so a detour through double would turn it into 0.
  r.measures.spread = {1e-4000L, 1, 1};
  r.measures.closest = {1.0L / 3, 2, 5, 12};
  r.table.CurX[1] = x1;
  r.table.CurVY[7] = -0.1L;
  r.steps_done = 12;
  // With 12 steps done, a quarter of a second gives the expected 48 steps per second.
  r.seconds = 0.25;
  r.structure = Structure::System7;
  r.time_step = 0.0005L;
  return r;
}

// A missing column gives "(none)" and not an empty text, so the cases that expect "" still fail
// when their column is absent.
std::string Field(const SummaryRow& row, const std::string& name) {
  for (const SummaryField& f : row)
    if (f.name == name) return f.text;
  return "(none)";
}

TEST(SummaryRow, HoldsTheRunsValuesSettingsEndAndMeasuresInTheColumnsOrder) {
  const FamilyRun run = TestFamily().Run(2);
  RunSettings settings;
  // 100 steps asked for against 12 made keeps "steps" and "steps_made" apart.
  settings.steps = 100;
  // The other two stops stay unset, and their columns must then be empty.
  settings.stops.closer = 0.5L;
  const SummaryRow row = MakeSummaryRow(TestFamily(), run, "label.elec", settings, Result(1.0L / 7));
  const std::vector<std::string> columns = SummaryColumns(TestFamily());
  // Must end the test on a mismatch, since the loop below indexes the columns by the row's size.
  ASSERT_EQ(row.size(), columns.size());
  for (std::size_t c = 0; c < row.size(); ++c) EXPECT_EQ(row[c].name, columns[c]);
  const struct {
    const char* column;
    std::string text;
  } cases[] = {
      {"name", run.name},
      {"index", "2"},
      {"scenario", "label.elec"},
      {"D1", "2"},
      {"A3", "0.5"},
      {"structure", "System7"},
      {"law", "PES"},
      {"brake", "1"},
      {"scale", "3"},
      {"time_step", ShortestText(0.0005L)},
      {"steps", "100"},
      {"stop_outside", ""},
      {"stop_closer", "0.5"},
      {"stop_apart", ""},
      {"steps_made", "12"},
      {"end", "stopped"},
      {"stop", "closer"},
      {"end_step", "12"},
      {"end_taon", "2"},
      {"end_other", "5"},
      {"end_distance", ShortestText(1.0L / 3)},
      {"fault", ""},
      {"checkpoint_step", ""},
      {"farthest", ShortestText(std::sqrt(2.0L))},
      {"farthest_taon", "3"},
      {"farthest_step", "7"},
      {"spread", "1e-4000"},
      {"closest_taon", "2"},
      {"closest_other", "5"},
      {"final_x1", ShortestText(1.0L / 7)},
      {"final_speed_y7", "-0.1"},
      {"wall_seconds", "0.25"},
      {"wall_steps_per_second", "48"},
  };
  for (const auto& c : cases) EXPECT_EQ(Field(row, c.column), c.text) << c.column;
  // Exact equality on purpose: a digit too few in the text would read back as a neighbouring
  // value.
  EXPECT_EQ(TextToValue(Field(row, "final_x1"), "."), 1.0L / 7);
}

TEST(SummaryText, QuotesCsvEscapesJsonAndWritesNonFiniteNumbersAsStrings) {
  // The length 6 counts t, tab, b, backslash, space and the byte 0x80, which alone is not valid
  // UTF-8.
  const SummaryRow row = {{"name", SummaryField::Kind::Text, "a,\"b\"\nc"},
                          {"plain", SummaryField::Kind::Text, "x y"},
                          {"n", SummaryField::Kind::Number, "1.5e-20"},
                          {"big", SummaryField::Kind::Number, "inf"},
                          {"low", SummaryField::Kind::Number, "-inf"},
                          {"nan", SummaryField::Kind::Number, "nan"},
                          {"k", SummaryField::Kind::Whole, "7"},
                          {"none", SummaryField::Kind::None, ""},
                          {"ctl", SummaryField::Kind::Text, std::string("t\tb\\ \x80", 6)},
                          {"bell", SummaryField::Kind::Text, "\x07"}};
  // Only the field with a comma, quotes and a line break is quoted; tab, backslash and control
  // bytes pass unchanged.
  EXPECT_EQ(CsvRecord(row), "\"a,\"\"b\"\"\nc\",x y,1.5e-20,inf,-inf,nan,7,,t\tb\\ \x80,\x07\n");
  EXPECT_EQ(
      JsonObject(row),
      "{\"name\": \"a,\\\"b\\\"\\nc\", \"plain\": \"x y\", \"n\": 1.5e-20, \"big\": \"inf\", \"low\": "
      "\"-inf\", "
      "\"nan\": \"nan\", \"k\": 7, \"none\": null, \"ctl\": \"t\\tb\\\\ \\udc80\", \"bell\": \"\\u0007\"}");
  EXPECT_EQ(JsonArray({}), "[]\n");
  // The elements are ready JSON texts, joined without escaping; no comma follows the last.
  EXPECT_EQ(JsonArray({"{}", "{}"}), "[\n{},\n{}\n]\n");
}

}  // namespace
}  // namespace quondel
