// The core's words on a run's settings, said as quondel-run's options.
#include "cli/setting_message.h"

#include <gtest/gtest.h>

#include <string>

namespace quondel::cli {
namespace {

// Checks the wording of refused settings as the user of the command line reads it. A bad text goes
// to the parser or reader for its setting, which must throw a SettingError, and OptionMessage
// turns that error into a sentence that names the option. The last test does the same for a clash
// that shows only when a Family is built, and for a note, which is no error.
TEST(OptionMessage, NamesTheOptionAndWhatIsWrongWithItsText) {
  // The same comma is judged by the option: --set refuses "1,5" as a number, while --vary splits
  // at commas, so "1,,2" has an empty value in the middle. A number that is well formed but too
  // large gets a message of its own.
  const struct {
    const char* text;
    bool vary;
    const char* message;
  } cases[] = {
      {"A9=1", false,
       "--set A9=1: 'A9' is not a field: A1..A7, B1..B7, C1..C7, D1..D7, X1..X7, Y1..Y7, SpeedX1..SpeedX7, "
       "SpeedY1..SpeedY7 or Different"},
      {"A1", false, "--set A1: not NAME=VALUE"},
      {"A1=1,5", false, "--set A1=1,5: VALUE '1,5' is not a number"},
      {"A1=", false, "--set A1=: VALUE '' is not a number"},
      {"A1=x:1:3", true, "--vary A1=x:1:3: FROM 'x' is not a number"},
      {"A1=0:y:3", true, "--vary A1=0:y:3: TO 'y' is not a number"},
      {"A1=0:1:1", true, "--vary A1=0:1:1: COUNT '1' is not a whole number from 2 to 1000000"},
      {"A1=0:1:2.5", true, "--vary A1=0:1:2.5: COUNT '2.5' is not a whole number from 2 to 1000000"},
      {"A1=0:1", true, "--vary A1=0:1: not NAME=FROM:TO:COUNT"},
      {"A1=", true, "--vary A1=: an empty list"},
      {"A1=1,,2", true, "--vary A1=1,,2: value '' is not a number"},
      {"A1=1e5000", false,
       "--set A1=1e5000: VALUE '1e5000' is beyond the range of the numbers (\u00b11.19e4932)"},
      {"X1=0:-1e4933:3", true,
       "--vary X1=0:-1e4933:3: TO '-1e4933' is beyond the range of the numbers (\u00b11.19e4932)"},
      {"Y1=1,2e99999", true,
       "--vary Y1=1,2e99999: value '2e99999' is beyond the range of the numbers (\u00b11.19e4932)"},
      {"Q1=1,2", true,
       "--vary Q1=1,2: 'Q1' is not a field: A1..A7, B1..B7, C1..C7, D1..D7, X1..X7, Y1..Y7, "
       "SpeedX1..SpeedX7, "
       "SpeedY1..SpeedY7 or Different"},
  };
  for (const auto& c : cases) {
    try {
      // The two parsers return different types, and both sides of ?: need a common one, hence the
      // casts to void. The result is of no interest; the exception is.
      c.vary ? static_cast<void>(ParseVariation(c.text)) : static_cast<void>(ParseSetting(c.text));
      // Reached only when nothing was thrown, so a text that is wrongly accepted fails the test
      // instead of passing in silence.
      ADD_FAILURE() << c.text << " was taken";
    } catch (const SettingError& e) {
      EXPECT_EQ(OptionMessage(e), c.message);
    }
  }
}

TEST(OptionMessage, NamesTheOptionOfEachSettingOfARun) {
  // Several texts lie just outside a range: 6 for a brake up to 5, 65 for threads up to 64, 0 for
  // a distance that must be positive. Others test the form: blanks around a number are refused,
  // and so is a law in small letters.
  const struct {
    Setting setting;
    const char* text;
    const char* message;
  } cases[] = {
      {Setting::Steps, "-1", "--steps: '-1' is not a whole number from 0 to 9223372036854775807"},
      {Setting::Structure, "System10", "--structure: 'System10' is not TableOfData or System1 to System9"},
      {Setting::Law, "pes", "--law: 'pes' is not E, PE, PES or PESE"},
      {Setting::Brake, "6", "--brake: '6' is not a whole number from 1 to 5"},
      {Setting::Scale, " 3", "--scale: ' 3' is not a whole number from 1 to 7"},
      {Setting::TimeStep, "1,5", "--time-step: '1,5' is not a valid floating point value"},
      {Setting::TimeStep, "1 ", "--time-step: '1 ' is not a valid floating point value"},
      {Setting::TimeStep, "1e5000",
       "--time-step: '1e5000' is beyond the range of the numbers (\u00b11.19e4932)"},
      {Setting::Threads, "65", "--threads: '65' is not a whole number from 1 to 64"},
      {Setting::StopOutside, "fields", "--stop-outside: R 'fields' is not a positive finite number or field"},
      {Setting::StopCloser, "0", "--stop-closer: D '0' is not a positive finite number"},
      {Setting::StopApart, "-1e5000",
       "--stop-apart: R '-1e5000' is beyond the range of the numbers (\u00b11.19e4932)"},
      {Setting::StopApart, "inf",
       "--stop-apart: R 'inf' is not a positive finite number, or one followed by x"},
      {Setting::StopApart, "0x",
       "--stop-apart: R '0x' is not a positive finite number, or one followed by x"},
      {Setting::StopPair, "2,7=0",
       "--stop-pair 2,7=0: D '0' is not a positive finite number, or one followed by x"},
      {Setting::StopPair, "2:7=1",
       "--stop-pair 2:7=1: '2:7=1' is not I,J=D or I,J=Dx with I and J two different taons from 1 to 7"},
      // --chaos takes no value: only a --chaos-d0 is a text to refuse.
      {Setting::Chaos, "0", "--chaos-d0: D0 '0' is not a positive finite number"},
      {Setting::Chaos, "1e-9x", "--chaos-d0: D0 '1e-9x' is not a positive finite number"},
      {Setting::ChaosEvery, "0", "--chaos-every: '0' is not a whole number from 1 to 9223372036854775807"},
      {Setting::StopChaos, "0.3.", "--stop-chaos: L '0.3.' is not a number"},
      {Setting::StopChaos, "1e99999",
       "--stop-chaos: L '1e99999' is beyond the range of the numbers (\u00b11.19e4932)"},
  };
  for (const auto& c : cases) {
    // New settings for each case, so that nothing a former call may have stored can affect the
    // next one.
    RunSettings settings;
    try {
      ReadSetting(settings, c.setting, c.text);
      ADD_FAILURE() << c.text << " was taken";
    } catch (const SettingError& e) {
      EXPECT_EQ(OptionMessage(e), c.message);
    }
  }
}

TEST(OptionMessage, NamesBothOptionsOfAFieldGivenTwiceAndTheVariationOfANote) {
  try {
    // Both texts are valid alone; the clash appears only when they meet in one family. The message
    // names the variation first and then the option that had the field before it.
    Family({"S"}, {ParseSetting("A1=1")}, {ParseVariation("A1=1,2")});
    ADD_FAILURE() << "A1 was taken twice";
  } catch (const SettingError& e) {
    EXPECT_EQ(OptionMessage(e), "--vary A1: A1 is already given by --set");
  }
  // The first and third values are equal, so of 3 values 1 repeats another. The family is still
  // built and keeps this as a note.
  const Family family({"S"}, {}, {ParseVariation("X1=0.5,0.25,0.5")});
  // Stops here if there is no note, since notes()[0] below would read past the end.
  ASSERT_EQ(family.notes().size(), 1u);
  EXPECT_EQ(OptionNote(family.notes()[0]),
            "--vary X1: 0.5 and 0.5 both act as 0.5; 1 of its 3 values repeats another");
}

}  // namespace
}  // namespace quondel::cli
