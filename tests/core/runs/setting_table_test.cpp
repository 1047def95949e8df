// The table of a run's settings: each row's reader and check, and the neutral words on
// a refused text, which name the setting and the refused part.
#include "runs/setting_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runs/chaos_twin.h"

namespace quondel {
namespace {

TEST(SettingTable, HoldsEachSettingOnceUnderASnakeCaseName) {
  std::set<std::string> names;
  for (const SettingRow& row : kSettingTable) {
    // Compares addresses, so the loop must bind each row by reference. If two rows shared a
    // setting, RowOf could return just one of them and the other would fail here.
    EXPECT_EQ(&RowOf(row.setting), &row);
    // The second member of what insert returns is false when the name is already in the set, which
    // is how a repeated name shows.
    EXPECT_TRUE(names.insert(std::string(row.name)).second) << row.name;
    for (const char c : row.name)
      EXPECT_TRUE(std::islower(static_cast<unsigned char>(c)) || c == '_') << row.name;
    EXPECT_FALSE(row.takes.empty() || row.default_value.empty()) << row.name;
    // The values of a family's fields, and the search of an edge, are no setting of one run.
    EXPECT_EQ(row.read == nullptr, row.setting == Setting::Set || row.setting == Setting::Vary ||
                                       row.setting == Setting::FindEdge ||
                                       row.setting == Setting::EdgeTolerance)
        << row.name;
  }
  EXPECT_EQ(SettingName(Setting::TimeStep), "time_step");
  EXPECT_EQ(SettingName(Setting::StopOutside), "stop_outside");
}

TEST(ReadSetting, ReadsEachRowsTextIntoTheSettings) {
  // Starts from fresh settings on each call, so that a value found afterwards can come from that
  // one text alone.
  const auto read = [](Setting setting, const char* text) {
    RunSettings settings;
    ReadSetting(settings, setting, text);
    return settings;
  };
  // The largest 64-bit signed integer, so a step count must be read as an integer: a double has 53
  // bits of precision and would round it.
  EXPECT_EQ(read(Setting::Steps, "9223372036854775807").steps, 9223372036854775807);
  EXPECT_EQ(read(Setting::Structure, "System7").structure, Structure::System7);
  EXPECT_EQ(read(Setting::Structure, "TableOfData").structure, Structure::TableOfData);
  EXPECT_EQ(read(Setting::Law, "PESE").law, LawForm::PESE);
  EXPECT_EQ(read(Setting::Brake, "5").brake, Brake::Brake5);
  EXPECT_EQ(read(Setting::Scale, "1").scale, Scale::Sc1);
  // Far below the smallest positive double, about 4.9e-324. A reader that went through double
  // would return 0 here, and likewise infinity for the 1e4000 given to stop_apart below.
  EXPECT_EQ(read(Setting::TimeStep, "1e-4950").time_step, 1e-4950L);
  EXPECT_EQ(read(Setting::Threads, "64").threads, 64);
  EXPECT_EQ(read(Setting::StopCloser, "0.25").stops.closer, 0.25L);
  EXPECT_EQ(read(Setting::StopApart, "1e4000").stops.apart, 1e4000L);
  // The word field is kept as a flag and not as a distance, because the distance depends on the
  // scale, which may be given later. RunStopConditions turns it into a number; with no scale given
  // that is the half width at Sc3.
  const RunSettings field = read(Setting::StopOutside, "field");
  EXPECT_TRUE(field.stop_outside_field);
  EXPECT_FALSE(field.stops.outside);
  EXPECT_EQ(RunStopConditions(field).outside, FieldHalfWidth(Scale::Sc3));
  // The last text given holds: a distance after field is a distance.
  RunSettings both = field;
  // Reading a number must also clear the flag. If it stayed set, the conditions built from these
  // settings could still use the edge of the field instead of 20.
  ReadSetting(both, Setting::StopOutside, "20");
  EXPECT_FALSE(both.stop_outside_field);
  EXPECT_EQ(RunStopConditions(both).outside, 20);
  RunSettings none;
  // Vary has no reader in its row, so asking for it here throws instead of leaving the settings
  // silently unchanged.
  EXPECT_THROW(ReadSetting(none, Setting::Vary, "A1=1"), std::invalid_argument);
}

// The chaos indicator's rows: default is the relative d0 (0), a number that d0; its
// interval and stop go to the twin's settings and the stop conditions.
TEST(ReadSetting, ReadsTheChaosIndicatorsRows) {
  // The last two rows take the interval to both ends of its range, 1 and the largest 64-bit
  // integer. Their limits are -0.5 and 0, which shows that a chaos stop, unlike a distance, may be
  // negative or zero.
  const struct {
    const char* chaos;
    const char* every;  // nullptr: not given
    const char* stop;
    Extended d0;
    std::int64_t interval;
    std::optional<Extended> limit;
  } cases[] = {
      {"default", nullptr, nullptr, 0, kChaosInterval, std::nullopt},
      {"1e-12", "1", "-0.5", 1e-12L, 1, -0.5L},
      {"1e-4000", "9223372036854775807", "0", 1e-4000L, 9223372036854775807, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chaos);
    RunSettings s;
    // Threads and cores get different numbers, so that RunChaosSettings mixing the two up, or
    // leaving either at its default, would be seen below.
    s.threads = 3;
    s.cores = 5;
    ReadSetting(s, Setting::Chaos, c.chaos);
    if (c.every) ReadSetting(s, Setting::ChaosEvery, c.every);
    if (c.stop) ReadSetting(s, Setting::StopChaos, c.stop);
    EXPECT_NO_THROW(CheckChaosSettings(s));
    EXPECT_TRUE(s.chaos);
    const ChaosSettings twin = RunChaosSettings(s);
    EXPECT_EQ(twin.d0, c.d0);
    EXPECT_EQ(twin.interval, c.interval);
    EXPECT_EQ(twin.min_renormalisations, kChaosMinRenormalisations);
    EXPECT_EQ(twin.threads, 3);
    EXPECT_EQ(twin.cores, 5);
    EXPECT_EQ(RunStopConditions(s).chaos, c.limit);
    // Whether there is a stop depends on the limit being present and not on its value: the row
    // with limit 0 must still count as a condition, while the row with no limit must not.
    EXPECT_EQ(RunStopConditions(s).any(), c.limit.has_value());
  }
  EXPECT_FALSE(RunSettings{}.chaos);
}

// Its interval and stop mean nothing without the twin: refused, the first given named.
TEST(CheckChaosSettings, RefusesTheTwinsSettingsWithoutIt) {
  // When both are given, chaos_every is read before stop_chaos and is the one that the error
  // names.
  const struct {
    bool every, stop;
    Setting named;
  } cases[] = {{true, false, Setting::ChaosEvery},
               {false, true, Setting::StopChaos},
               {true, true, Setting::ChaosEvery}};
  for (const auto& c : cases) {
    RunSettings s;
    if (c.every) ReadSetting(s, Setting::ChaosEvery, "5");
    if (c.stop) ReadSetting(s, Setting::StopChaos, "0.1");
    try {
      // The check is a separate call made after all texts are read. ReadSetting takes the interval
      // or the stop on its own without complaint, because chaos itself may still follow.
      CheckChaosSettings(s);
      ADD_FAILURE() << "taken without chaos";
    } catch (const SettingError& e) {
      EXPECT_EQ(e.details().problem, SettingProblem::NeedsChaos);
      EXPECT_EQ(e.details().setting, c.named);
      EXPECT_EQ(e.what(), std::string(SettingName(c.named)) + ": needs chaos, the chaos indicator");
    }
  }
  RunSettings with;
  // The stop is read before chaos here, so the check has to depend on what the settings hold at
  // the end and not on the order in which they came.
  ReadSetting(with, Setting::StopChaos, "0.1");
  ReadSetting(with, Setting::Chaos, "default");
  EXPECT_NO_THROW(CheckChaosSettings(with));
}

TEST(SettingError, NamesTheSettingAndTheRefusedPartNotAnOption) {
  const std::string fields =
      "A1..A7, B1..B7, C1..C7, D1..D7, X1..X7, Y1..Y7, SpeedX1..SpeedX7, SpeedY1..SpeedY7 or Different";
  // Vary, set and the pair settings put the whole text after the setting's name in the message,
  // while a plain setting such as brake gives the name alone. In the row from -1e4932 to 1e4932
  // both ends fit the extended range of about 1.19e4932, but their difference, 2e4932, does not,
  // so the span is what gets refused.
  const struct {
    Setting setting;
    const char* text;
    SettingProblem problem;
    // The name before the equals sign, filled in even when it is no known field, as with A9. It
    // stays empty for plain settings and for a text such as D1 that has no equals sign to split
    // at.
    const char* field;
    // The refused part exactly as written, with its blanks: ' 2' keeps the leading space that
    // makes it no number. It is empty where no single part is at fault, as for a span too wide or
    // a text that is not NAME=VALUE.
    const char* item;
    std::string message;
  } cases[] = {
      {Setting::Vary, "A9=0:1:5", SettingProblem::NotField, "A9", "A9",
       "vary A9=0:1:5: the field 'A9' is not one of " + fields},
      {Setting::Set, "D1", SettingProblem::NotNameValue, "", "", "set D1: not NAME=VALUE"},
      {Setting::Set, "D1= 2", SettingProblem::NotNumber, "D1", " 2", "set D1= 2: ' 2' is not a number"},
      {Setting::Vary, "A1=0:1:1", SettingProblem::NotWhole, "A1", "1",
       "vary A1=0:1:1: COUNT '1' is not a whole number from 2 to 1000000"},
      {Setting::Vary, "A1=0:1e5000:3", SettingProblem::BeyondRange, "A1", "1e5000",
       "vary A1=0:1e5000:3: TO '1e5000' is beyond the range of the numbers (\u00b11.19e4932)"},
      {Setting::Vary, "A1=-1e4932:1e4932:2", SettingProblem::NotFiniteSpan, "A1", "",
       "vary A1=-1e4932:1e4932:2: FROM and TO must be finite, and so TO - FROM"},
      {Setting::Vary, "A1=1:2", SettingProblem::NotSpaced, "A1", "1:2",
       "vary A1=1:2: not NAME=FROM:TO:COUNT"},
      {Setting::Brake, "0", SettingProblem::NotWhole, "", "0",
       "brake: '0' is not a whole number from 1 to 5"},
      {Setting::Law, "PESES", SettingProblem::NotChoice, "", "PESES",
       "law: 'PESES' is not E, PE, PES or PESE"},
      {Setting::TimeStep, "0,5", SettingProblem::NotNumber, "", "0,5",
       "time_step: '0,5' is not a valid floating point value"},
      {Setting::StopOutside, "nan", SettingProblem::NotDistance, "", "nan",
       "stop_outside: 'nan' is not a positive finite number or field"},
      {Setting::StopCloser, "-0", SettingProblem::NotDistance, "", "-0",
       "stop_closer: '-0' is not a positive finite number"},
      {Setting::Chaos, "0", SettingProblem::NotDistance, "", "0",
       "chaos: '0' is not a positive finite number or default"},
      {Setting::Chaos, "-1e-9", SettingProblem::NotDistance, "", "-1e-9",
       "chaos: '-1e-9' is not a positive finite number or default"},
      {Setting::Chaos, "inf", SettingProblem::NotDistance, "", "inf",
       "chaos: 'inf' is not a positive finite number or default"},
      {Setting::Chaos, "on", SettingProblem::NotDistance, "", "on",
       "chaos: 'on' is not a positive finite number or default"},
      {Setting::ChaosEvery, "0", SettingProblem::NotWhole, "", "0",
       "chaos_every: '0' is not a whole number from 1 to 9223372036854775807"},
      {Setting::ChaosEvery, "2.5", SettingProblem::NotWhole, "", "2.5",
       "chaos_every: '2.5' is not a whole number from 1 to 9223372036854775807"},
      {Setting::StopChaos, "x", SettingProblem::NotNumber, "", "x", "stop_chaos: 'x' is not a number"},
      {Setting::StopChaos, "nan", SettingProblem::NotNumber, "", "nan", "stop_chaos: 'nan' is not a number"},
      {Setting::StopChaos, "-inf", SettingProblem::NotNumber, "", "-inf",
       "stop_chaos: '-inf' is not a number"},
      {Setting::StopChaos, " 1", SettingProblem::NotNumber, "", " 1", "stop_chaos: ' 1' is not a number"},
  };
  for (const auto& c : cases) {
    try {
      RunSettings settings;
      // Set and Vary have no reader in the table, so they go through their own parsers; sending
      // them to ReadSetting would throw for the missing reader and never reach the text.
      if (c.setting == Setting::Set)
        ParseSetting(c.text);
      else if (c.setting == Setting::Vary)
        ParseVariation(c.text);
      else
        ReadSetting(settings, c.setting, c.text);
      // Reached when nothing was thrown. Without it a text that was wrongly accepted would pass
      // the test unnoticed, since the checks are all in the handler.
      ADD_FAILURE() << c.text << " was taken";
    } catch (const SettingError& e) {
      const SettingError::Details& d = e.details();
      EXPECT_EQ(e.what(), c.message);
      EXPECT_EQ(d.setting, c.setting) << c.text;
      EXPECT_EQ(d.problem, c.problem) << c.text;
      EXPECT_EQ(d.text, c.text);
      EXPECT_EQ(d.field, c.field) << c.text;
      EXPECT_EQ(d.item, c.item) << c.text;
    }
  }
}

// A threshold of the start is the number and "x"; the last stop_apart given holds, and
// each stop_pair adds a pair in the order given. The summary's texts read back to the
// same conditions.
TEST(ReadSetting, ReadsThresholdsAsDistancesOrFactorsOfTheStart) {
  // The rows with two stop_apart texts run in both orders, so a distance must clear an earlier
  // factor and a factor an earlier distance. With 1.5x and then 30, apart is 30 and apart_factor
  // is empty. The texts expected back are the shortest form, so 2.50x returns as 2.5x.
  const struct {
    Setting setting;
    std::vector<const char*> texts;
    std::optional<Extended> apart, apart_factor;
    std::vector<PairStop> pairs;
    const char* apart_text;
    const char* pairs_text;
  } cases[] = {
      {Setting::StopApart, {"1.5x"}, std::nullopt, 1.5L, {}, "1.5x", ""},
      {Setting::StopApart, {"1.5x", "30"}, 30, std::nullopt, {}, "30", ""},
      {Setting::StopApart, {"30", "2.50x"}, std::nullopt, 2.5L, {}, "2.5x", ""},
      {Setting::StopApart, {"1e-4950x"}, std::nullopt, 1e-4950L, {}, "1e-4950x", ""},
      {Setting::StopPair, {"2,7=3x"}, std::nullopt, std::nullopt, {{2, 7, 3, true}}, "", "2,7=3x"},
      {Setting::StopPair,
       {"7,2=10.25", "1,4=0.5x"},
       std::nullopt,
       std::nullopt,
       {{7, 2, 10.25L, false}, {1, 4, 0.5L, true}},
       "",
       "7,2=10.25;1,4=0.5x"},
  };
  for (const auto& c : cases) {
    RunSettings settings;
    // All texts of a row go into the same settings; this is what lets a later stop_apart replace
    // the earlier one and lets stop_pair build up its list.
    for (const char* text : c.texts) ReadSetting(settings, c.setting, text);
    const StopConditions& stops = settings.stops;
    EXPECT_EQ(stops.apart, c.apart) << c.texts.back();
    EXPECT_EQ(stops.apart_factor, c.apart_factor) << c.texts.back();
    // Has to be an ASSERT: the loop below indexes stops.pairs by the expected count and would read
    // past the end of a shorter list.
    ASSERT_EQ(stops.pairs.size(), c.pairs.size()) << c.texts.back();
    for (std::size_t i = 0; i < c.pairs.size(); ++i) {
      EXPECT_EQ(stops.pairs[i].taon, c.pairs[i].taon);
      EXPECT_EQ(stops.pairs[i].other, c.pairs[i].other);
      EXPECT_EQ(stops.pairs[i].value, c.pairs[i].value);
      EXPECT_EQ(stops.pairs[i].relative, c.pairs[i].relative);
    }
    EXPECT_TRUE(stops.any());
    EXPECT_EQ(ApartText(stops), c.apart_text);
    EXPECT_EQ(PairsText(stops), c.pairs_text);

    RunSettings again;
    // An empty text means that there is no such condition. It must be skipped, because an empty
    // string is not a threshold that ReadSetting could take.
    if (!ApartText(stops).empty()) ReadSetting(again, Setting::StopApart, ApartText(stops));
    if (!PairsText(stops).empty()) {
      const std::string all = PairsText(stops);
      // Splits the joined pairs at the semicolons, since ReadSetting takes one pair at a time. For
      // 7,2=10.25;1,4=0.5x, of length 18, the first piece ends at 9 and the next starts at 10. No
      // further semicolon is found, so min turns npos into 18, and from becomes 19, which ends the
      // loop.
      for (std::size_t from = 0; from <= all.size();) {
        const std::size_t end = std::min(all.find(';', from), all.size());
        ReadSetting(again, Setting::StopPair, all.substr(from, end - from));
        from = end + 1;
      }
    }
    EXPECT_EQ(ApartText(again.stops), c.apart_text);
    EXPECT_EQ(PairsText(again.stops), c.pairs_text);
  }
}

TEST(SettingError, RefusesThresholdsThatAreNoDistanceNorFactorAndPairsThatAreNoPair) {
  const std::string factor = " is not a positive finite number, or one followed by x";
  const std::string pair = " is not I,J=D or I,J=Dx with I and J two different taons from 1 to 7";
  // For stop_pair the refused item tells the two kinds of fault apart. If the taons or the form
  // are wrong, it is the whole text, as with 2,2=3; if the pair is good but its threshold is not,
  // it is just the part after the equals sign, which for 2,7= is empty. For stop_apart the item
  // keeps its x, and a number too large, 1e5000x, is reported as beyond the range and not as no
  // distance.
  const struct {
    Setting setting;
    const char* text;
    SettingProblem problem;
    const char* item;
    std::string message;
  } cases[] = {
      {Setting::StopApart, "1.5y", SettingProblem::NotDistance, "1.5y", "stop_apart: '1.5y'" + factor},
      {Setting::StopApart, "1.5xx", SettingProblem::NotDistance, "1.5xx", "stop_apart: '1.5xx'" + factor},
      {Setting::StopApart, "x", SettingProblem::NotDistance, "x", "stop_apart: 'x'" + factor},
      {Setting::StopApart, "0x", SettingProblem::NotDistance, "0x", "stop_apart: '0x'" + factor},
      {Setting::StopApart, "-1x", SettingProblem::NotDistance, "-1x", "stop_apart: '-1x'" + factor},
      {Setting::StopApart, "infx", SettingProblem::NotDistance, "infx", "stop_apart: 'infx'" + factor},
      {Setting::StopApart, "1.5 x", SettingProblem::NotDistance, "1.5 x", "stop_apart: '1.5 x'" + factor},
      {Setting::StopApart, "1e5000x", SettingProblem::BeyondRange, "1e5000x",
       "stop_apart: '1e5000x' is beyond the range of the numbers (\u00b11.19e4932)"},
      {Setting::StopPair, "2,2=3", SettingProblem::NotPair, "2,2=3", "stop_pair 2,2=3: '2,2=3'" + pair},
      {Setting::StopPair, "2,7", SettingProblem::NotPair, "2,7", "stop_pair 2,7: '2,7'" + pair},
      {Setting::StopPair, "0,7=3", SettingProblem::NotPair, "0,7=3", "stop_pair 0,7=3: '0,7=3'" + pair},
      {Setting::StopPair, "2,8=3", SettingProblem::NotPair, "2,8=3", "stop_pair 2,8=3: '2,8=3'" + pair},
      {Setting::StopPair, "2;7=3", SettingProblem::NotPair, "2;7=3", "stop_pair 2;7=3: '2;7=3'" + pair},
      {Setting::StopPair, "2,7,1=3", SettingProblem::NotPair, "2,7,1=3",
       "stop_pair 2,7,1=3: '2,7,1=3'" + pair},
      {Setting::StopPair, "2,7=", SettingProblem::NotDistance, "", "stop_pair 2,7=: ''" + factor},
      {Setting::StopPair, "2,7=-3x", SettingProblem::NotDistance, "-3x", "stop_pair 2,7=-3x: '-3x'" + factor},
      {Setting::StopPair, "2,7=nan", SettingProblem::NotDistance, "nan", "stop_pair 2,7=nan: 'nan'" + factor},
  };
  for (const auto& c : cases) {
    try {
      RunSettings settings;
      ReadSetting(settings, c.setting, c.text);
      ADD_FAILURE() << c.text << " was taken";
    } catch (const SettingError& e) {
      EXPECT_EQ(e.what(), c.message);
      EXPECT_EQ(e.details().problem, c.problem) << c.text;
      EXPECT_EQ(e.details().text, c.text);
      EXPECT_EQ(e.details().item, c.item) << c.text;
    }
  }

  // The same pair twice, either way round, is one condition given twice.
  RunSettings settings;
  // The first pair is accepted outside the try block, so the handler below can only be reached by
  // the second one. The two differ in order, threshold and kind, which leaves the taons as the
  // reason for the refusal.
  ReadSetting(settings, Setting::StopPair, "2,7=3x");
  try {
    ReadSetting(settings, Setting::StopPair, "7,2=1");
    ADD_FAILURE() << "7,2 after 2,7 was taken";
  } catch (const SettingError& e) {
    EXPECT_EQ(std::string(e.what()), "stop_pair 7,2=1: the pair '7,2' is already given");
  }
  // The refused text must leave the list as it was, still holding the one pair read before it.
  EXPECT_EQ(settings.stops.pairs.size(), 1u);
}

// A pair is of the taons that the run's structure moves, known once its scenario is.
TEST(CheckStopPairs, RefusesAPairOfATaonThatTheStructureDoesNotMove) {
  RunSettings settings;
  ReadSetting(settings, Setting::StopPair, "1,2=5");
  // Taon 3 is what separates the structures: System3 moves it, while System1 moves taons 1 and 2.
  // The pair 1,2 comes first and fits both, so the check has to go on past a good pair, and one
  // taon out of range is enough to refuse the next.
  ReadSetting(settings, Setting::StopPair, "2,3=1.5x");
  EXPECT_NO_THROW(CheckStopPairs(settings.stops, Structure::System7));
  EXPECT_NO_THROW(CheckStopPairs(settings.stops, Structure::TableOfData));
  EXPECT_NO_THROW(CheckStopPairs(settings.stops, Structure::System3));
  try {
    CheckStopPairs(settings.stops, Structure::System1);
    ADD_FAILURE() << "taon 3 of System1 was taken";
  } catch (const SettingError& e) {
    EXPECT_EQ(e.details().problem, SettingProblem::PairNotMoving);
    // The message writes the condition out again from the stored pair, including the x that marks
    // its threshold as a factor of the start.
    EXPECT_EQ(std::string(e.what()),
              "stop_pair 2,3=1.5x: the pair '2,3' is not of the moving taons: System1 moves taons 1 to 2");
  }
}
}  // namespace
}  // namespace quondel

namespace quondel {
namespace {

TEST(ParseEdgeInterval, ReadsTheFieldAndTwoValuesThatActAsTwo) {
  const EdgeInterval speed = ParseEdgeInterval("SpeedY7=-9.5:0");
  EXPECT_EQ(speed.name, "SpeedY7");
  EXPECT_EQ(speed.field, *FieldNamed("SpeedY7"));
  EXPECT_EQ(speed.from, -9.5L);
  EXPECT_EQ(speed.to, 0);
  // FROM may be the larger of the two: the values must differ, but they need not be in rising
  // order.
  EXPECT_EQ(ParseEdgeInterval("Different=1e-4:-1e-4").to, -1e-4L);
  EXPECT_EQ(ParseEdgeTolerance("1e-12"), 1e-12L);
  // Three rows give ends that look different and act as one: 1 and 1.0 are the same number, -0 and
  // 0 compare equal, and 0.1000000000000001 has 16 significant digits, which at the 15 that an A
  // acts to becomes 0.1. The last has a longer message, because the two numbers do differ as
  // written.
  const struct {
    Setting setting;
    const char* text;
    SettingProblem problem;
    std::string message;
  } cases[] = {
      {Setting::FindEdge, "SpeedY9=0:1", SettingProblem::NotField,
       "find_edge SpeedY9=0:1: the field 'SpeedY9' is not one of " + std::string(kFieldNames)},
      {Setting::FindEdge, "X1", SettingProblem::NotNameValue, "find_edge X1: not NAME=VALUE"},
      {Setting::FindEdge, "X1=0:1:5", SettingProblem::NotInterval,
       "find_edge X1=0:1:5: '0:1:5' is not FROM:TO"},
      {Setting::FindEdge, "X1=0", SettingProblem::NotInterval, "find_edge X1=0: '0' is not FROM:TO"},
      {Setting::FindEdge, "X1=a:1", SettingProblem::NotNumber, "find_edge X1=a:1: FROM 'a' is not a number"},
      {Setting::FindEdge, "X1=0:inf", SettingProblem::NotNumber,
       "find_edge X1=0:inf: TO 'inf' is not a number"},
      {Setting::FindEdge, "X1=1:1.0", SettingProblem::EmptyInterval,
       "find_edge X1=1:1.0: FROM and TO act as one value: an edge lies between two different values"},
      {Setting::FindEdge, "X1=-0:0", SettingProblem::EmptyInterval,
       "find_edge X1=-0:0: FROM and TO act as one value: an edge lies between two different values"},
      {Setting::FindEdge, "A3=0.1:0.1000000000000001", SettingProblem::EmptyInterval,
       "find_edge A3=0.1:0.1000000000000001: FROM and TO act as one value (an A acts to 15 significant "
       "digits): an edge lies between two different values"},
      {Setting::EdgeTolerance, "0", SettingProblem::NotDistance,
       "edge_tolerance: '0' is not a positive finite number"},
      {Setting::EdgeTolerance, "inf", SettingProblem::NotDistance,
       "edge_tolerance: 'inf' is not a positive finite number"},
      {Setting::EdgeTolerance, "-1e-3", SettingProblem::NotDistance,
       "edge_tolerance: '-1e-3' is not a positive finite number"},
  };
  for (const auto& c : cases) {
    try {
      // Neither setting has a reader in the table, so the row's setting chooses the parser. Both
      // report through SettingError, which lets one handler check them.
      if (c.setting == Setting::FindEdge)
        ParseEdgeInterval(c.text);
      else
        ParseEdgeTolerance(c.text);
      ADD_FAILURE() << c.text << " was taken";
    } catch (const SettingError& e) {
      EXPECT_EQ(e.what(), c.message);
      EXPECT_EQ(e.details().setting, c.setting) << c.text;
      EXPECT_EQ(e.details().problem, c.problem) << c.text;
    }
  }
}

}  // namespace
}  // namespace quondel
