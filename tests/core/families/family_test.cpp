// Fields by name, settings and variations read from their texts, and the runs of a
// family with their names, values and order.
#include "families/family.h"

#include <gtest/gtest.h>

#include "common/number_text.h"
#include "runs/headless_run.h"
#include "runs/scenario_source.h"

namespace quondel {
namespace {

// Follows a family from texts to runs. Field names, settings and variations are parsed first; a
// Family then takes scenarios, fixed settings and variations, and gives each run by its index,
// from 1 upwards. The tests fix the exact bits of the values, the order and names of the runs, and
// the notes and errors for values that coincide or clash. For an A the value kept is the one that
// acts, rounded to 15 digits, so names, values and the loaded table agree.
TEST(FieldNamed, KnowsEveryBoxOfEveryTaonAndDifferentAndNothingElse) {
  const struct {
    const char* name;
    std::optional<ScenarioField> field;
  } cases[] = {
      {"A1", ScenarioField{.box = Box::A, .taon = 1}},
      {"D7", ScenarioField{.box = Box::D, .taon = 7}},
      {"X3", ScenarioField{.box = Box::X, .taon = 3}},
      {"SpeedX7", ScenarioField{.box = Box::SpeedX, .taon = 7}},
      {"SpeedY1", ScenarioField{.box = Box::SpeedY, .taon = 1}},
      {"Different", ScenarioField{.different = true}},
      {"A0", std::nullopt},
      {"A8", std::nullopt},
      {"a1", std::nullopt},
      {"EditA1", std::nullopt},
      {"A11", std::nullopt},
      {"SpeedZ1", std::nullopt},
      {"different", std::nullopt},
      {"", std::nullopt},
      {"Speed1", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FieldNamed(c.name), c.field) << c.name;
    if (c.field) {
      EXPECT_EQ(FieldName(*c.field), c.name);
    }
  }
}

TEST(ParseVariation, SpacesCountValuesEvenlyInExtendedArithmeticWithBothEnds) {
  const Variation v = ParseVariation("A3=0.1:0.7:4");
  ASSERT_EQ(v.values.size(), 4u);
  const Extended from = 0.1L, to = 0.7L;
  // Compared bit for bit, so the order of operations matters: multiplying before dividing by 3 can
  // round differently from multiplying a step already divided.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(v.values[i], from + static_cast<Extended>(i) * (to - from) / 3) << i;
  // The last value is TO itself, not the formula's result, which may miss it by a rounding.
  EXPECT_EQ(v.values[3], to);
  EXPECT_EQ(v.name, "A3");

  const Variation list = ParseVariation("SpeedY2=1e-3,-2,0.25");
  EXPECT_EQ(list.values, (std::vector<Extended>{0.001L, -2, 0.25L}));
  EXPECT_EQ(ParseSetting("Different=0.000123456789012345678").value, 0.000123456789012345678L);
}

TEST(ParseVariation, TakesFromAndToThemselvesMinusZeroIncluded) {
  // Computing the ends would lose the sign: for -0:0:2 the first value would be -0 + 0 * (0 - -0)
  // / 1, which is +0.
  const struct {
    const char* text;
    bool first_negative, last_negative;
  } cases[] = {
      {"X1=-0:0:2", true, false},
      {"X1=0:-0:3", false, true},
      {"X1=-0:-0:4", true, true},
      {"X1=-0:1:3", true, false},
  };
  for (const auto& c : cases) {
    const Variation v = ParseVariation(c.text);
    EXPECT_EQ(v.values.front(), 0) << c.text;
    // -0 and 0 compare equal, so only the sign bit tells them apart.
    EXPECT_EQ(std::signbit(v.values.front()), c.first_negative) << c.text;
    EXPECT_EQ(std::signbit(v.values.back()), c.last_negative) << c.text;
  }
  EXPECT_EQ(Family({"S"}, {}, {ParseVariation("X1=-0:0:2")}).Run(1).name, "S X1=-0");
  const Variation odd = ParseVariation("Y2=0.1:0.7:3");
  EXPECT_EQ(odd.values.front(), 0.1L);
  EXPECT_EQ(odd.values.back(), 0.7L);
}

TEST(Family, NamesEachRunByItsScenarioAndValuesInTheGridsOrder) {
  const Family family({"System7", "mine"}, {ParseSetting("D1=2")},
                      {ParseVariation("A3=0:0.5:3"), ParseVariation("X1=-2,1e-30")});
  // Two scenarios by three values by two. The last variation changes fastest and the scenario
  // slowest: run 6 is offset 5, which is 2 * 2 + 1, so the third A3 and the second X1 of the first
  // scenario.
  ASSERT_EQ(family.size(), 12u);
  const struct {
    std::uint64_t index;
    const char* name;
    const char* file_name;
  } cases[] = {
      {1, "System7 A3=0 X1=-2", "System7_A3=0_X1=-2"},
      {2, "System7 A3=0 X1=1e-30", "System7_A3=0_X1=1e-30"},
      {3, "System7 A3=0.25 X1=-2", "System7_A3=0.25_X1=-2"},
      {6, "System7 A3=0.5 X1=1e-30", "System7_A3=0.5_X1=1e-30"},
      {7, "mine A3=0 X1=-2", "mine_A3=0_X1=-2"},
      {12, "mine A3=0.5 X1=1e-30", "mine_A3=0.5_X1=1e-30"},
  };
  for (const auto& c : cases) {
    const FamilyRun run = family.Run(c.index);
    EXPECT_EQ(run.name, c.name);
    EXPECT_EQ(run.file_name, c.file_name);
    EXPECT_EQ(run.scenario, c.index <= 6 ? 0u : 1u);
    ASSERT_EQ(run.values.size(), 3u);
    // The fixed settings come before the varied values, so varied[0] is values[1] here.
    EXPECT_EQ(run.values[0].name, "D1");
    EXPECT_EQ(run.values[0].value, 2);
    EXPECT_EQ(run.values[1].value, run.varied[0]);
    EXPECT_EQ(run.values[2].value, run.varied[1]);
  }
  // A value's text is the shortest that reads back to all 80 bits of it.
  const FamilyRun third = Family({"S"}, {}, {ParseVariation("X1=0:1:4")}).Run(2);
  // 0:1:4 has steps of a third, so its second value is 1/3, which has no finite decimal text.
  EXPECT_EQ(third.name, "S X1=" + ShortestText(1.0L / 3));
  // Five characters, "S X1=", come before the value.
  EXPECT_EQ(TextToValue(third.name.substr(5), "."), 1.0L / 3);

  // With nothing varied there is one run per scenario, named by the scenario alone.
  const Family single({"System1"}, {}, {});
  EXPECT_EQ(single.size(), 1u);
  EXPECT_EQ(single.Run(1).name, "System1");
  EXPECT_EQ(single.Run(1).file_name, "System1");
}

// An A acts through its box's 15-digit text; a family keeps, names and runs that value.
TEST(Family, KeepsAndNamesTheValueThatActs) {
  const struct {
    const char* setting;
    std::string name;  // of the run
  } cases[] = {
      {"A3=0.055555555555555555555", "S A3=0.0555555555555556"},
      {"A3=0.1000000000000001", "S A3=0.1"},
      {"A1=-0", "S A1=0"},
      {"A7=1.234567890123456789e-300", "S A7=1.23456789012346e-300"},
      {"X3=0.1000000000000001", "S X3=" + ShortestText(0.1000000000000001L)},
      {"Different=0.055555555555555555555", "S Different=" + ShortestText(0.055555555555555555555L)},
  };
  for (const auto& c : cases) {
    const FieldSetting given = ParseSetting(c.setting);
    // The same value enters once as varied and once, below, as set; both ways must keep the value
    // that acts.
    const Family family({"S"}, {}, {Variation{given.field, given.name, {given.value}}});
    const FamilyRun run = family.Run(1);
    EXPECT_EQ(run.name, c.name);
    EXPECT_EQ(run.values[0].value, ActingValue(given.field, given.value)) << c.setting;
    EXPECT_EQ(run.varied[0], run.values[0].value) << c.setting;
    const Family set({"S"}, {given}, {});
    EXPECT_EQ(set.settings()[0].value, run.values[0].value) << c.setting;

    // The value the drawing gives the table from the given one is the family's.
    TaonTable table;
    HeadlessControls controls(Structure::TableOfData, LawForm::PES, Brake::Brake1, Scale::Sc3);
    LoadScenarioWithValues(Scenario{}, {given}, table, controls);
    // The table's own entry for the field is compared with the family's value; the last branch
    // reads X, the only other box among the cases.
    const Extended acting = given.field.different       ? table.Different
                            : given.field.box == Box::A ? table.ParamA[given.field.taon]
                                                        : table.CurX[given.field.taon];
    EXPECT_EQ(acting, run.values[0].value) << c.setting;
    // A1=-0 becomes plain 0 by its text, and the equality above would pass either sign.
    EXPECT_EQ(std::signbit(acting), std::signbit(run.values[0].value)) << c.setting;
  }
}

TEST(Family, SaysInOneLineWhichValuesActAsOne) {
  // The note names the first pair that coincides and counts the repeats of all:
  // 1,2,1.0000000000000001,2,3 acts as 1,2,1,2,3, so 2 of 5 repeat. For an X the values 0.1 and
  // 0.1000000000000001 stay apart, and so do -0 and 0.
  const struct {
    const char* variation;
    const char* note;  // empty: none
  } cases[] = {
      {"A3=0.1,0.1000000000000001",
       "A3: 0.1 and 0.1000000000000001 both act as 0.1 (an A acts to 15 significant digits); 1 of its "
       "2 "
       "values repeats another"},
      {"A3=1,2,1.0000000000000001,2,3",
       "A3: 1 and 1.0000000000000001 both act as 1 (an A acts to 15 significant digits); 2 of its 5 "
       "values "
       "repeat another"},
      {"X1=0.5,0.25,0.5", "X1: 0.5 and 0.5 both act as 0.5; 1 of its 3 values repeats another"},
      {"A3=1:1.000000000000001:3",
       "A3: 1 and 1.0000000000000005 both act as 1 (an A acts to 15 significant digits); 2 of its 3 "
       "values "
       "repeat another"},
      {"X1=0.1,0.1000000000000001", ""},
      {"X1=-0,0", ""},
      {"A3=0:1:1000", ""},
  };
  for (const auto& c : cases) {
    const Family family({"S"}, {}, {ParseVariation(c.variation)});
    if (*c.note == 0) {
      EXPECT_TRUE(family.notes().empty()) << c.variation;
    } else {
      ASSERT_EQ(family.notes().size(), 1u) << c.variation;
      EXPECT_EQ(family.notes()[0].field + ": " + family.notes()[0].text, c.note);
    }
  }
  // One note per variation with repeats; B1 has none.
  const Family two({"S"}, {}, {ParseVariation("A1=1,1"), ParseVariation("B1=1,2"), ParseVariation("A2=3,3")});
  EXPECT_EQ(two.notes().size(), 2u);
}

TEST(Family, AFieldSetAndVariedAndATooLargeFamilyAreTold) {
  // The size is the product of the counts and the scenarios: 1000 * 1001 is 1001000, and 1000 *
  // 1000 is allowed for one scenario but not for two.
  const struct {
    std::vector<FieldSetting> settings;
    std::vector<Variation> variations;
    std::size_t scenarios;
    const char* message;
  } cases[] = {
      {{ParseSetting("A1=1")}, {ParseVariation("A1=1,2")}, 1, "vary A1: A1 is already given by set"},
      {{}, {ParseVariation("X2=1,2"), ParseVariation("X2=3,4")}, 1, "vary X2: X2 is already given by vary"},
      {{},
       {ParseVariation("A1=0:1:1000"), ParseVariation("A2=0:1:1001")},
       1,
       "a family of 1001000 runs: at most 1000000"},
      {{},
       {ParseVariation("A1=0:1:1000"), ParseVariation("A2=0:1:1000")},
       2,
       "a family of 2000000 runs: at most 1000000"},
  };
  for (const auto& c : cases) {
    try {
      Family(std::vector<std::string>(c.scenarios, "S"), c.settings, c.variations);
      ADD_FAILURE() << c.message << ": no error";
    } catch (const std::invalid_argument& e) {  // SettingError for a field, FamilyError for the size
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // Exactly the limit is still taken.
  EXPECT_EQ(Family({"S"}, {}, {ParseVariation("A1=0:1:1000"), ParseVariation("A2=0:1:1000")}).size(),
            1'000'000u);
}

}  // namespace
}  // namespace quondel
