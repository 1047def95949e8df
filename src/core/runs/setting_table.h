// What a run may be asked for, described once for every front end: one row per setting
// with its neutral name, what it takes, its default, and its reader from text with its
// check. Every front end hands its input over as text ("." as the separator, no blanks
// around a number) and words a refused text in its own terms from the SettingError:
// quondel-run as its option ("--vary A9=0:1:5: ..."), the Python module as its keyword
// (vary={'A9': ...}).
//
//   RunSettings settings;
//   ReadSetting(settings, Setting::Brake, "3");         // settings.brake: Brake3
//   ReadSetting(settings, Setting::StopOutside, "field");
//   const Variation v = ParseVariation("A3=0:1:5");    // the vary row's reader
//
// A new setting is a row here, its field in RunSettings, and a line in each front end's
// table of options or keywords.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runs/field_names.h"
#include "runs/run_settings.h"

namespace quondel {

enum class Setting {
  Steps,
  Structure,
  Law,
  Brake,
  Scale,
  TimeStep,
  Threads,
  StopOutside,
  StopCloser,
  StopApart,
  Set,         // a field given one value: NAME=VALUE
  Vary,        // a field given each of several values: NAME=FROM:TO:COUNT or NAME=V1,V2,...
  Chaos,       // the chaos indicator's twin: its d0, or "default"
  ChaosEvery,  // the steps between two of its renormalisations
  StopChaos,   // its exponent above which a run stops
  // Two taons farther apart than a distance, I,J=D or I,J=Dx; repeatable.
  StopPair,
  FindEdge,       // the field whose edge between two endings is searched for: NAME=FROM:TO
  EdgeTolerance,  // that search ends once its two values are closer than this
};

struct SettingRow {
  Setting setting;
  std::string_view name;           // neutral, snake_case: "time_step"
  std::string_view takes;          // what a value must be, for messages and help texts
  std::string_view default_value;  // what holds when the setting is not given
  // Reads text into settings, checked; throws SettingError. None for set and vary, whose
  // values belong to a family's fields: ParseSetting and ParseVariation read them.
  void (*read)(RunSettings& settings, std::string_view text);
};

// The most values a variation may have, and so the most runs of a family.
inline constexpr std::uint64_t kMostValues = 1'000'000;

extern const std::array<SettingRow, 18> kSettingTable;

const SettingRow& RowOf(Setting setting);
inline std::string_view SettingName(Setting setting) { return RowOf(setting).name; }

// What is wrong with a setting's text, for each front end to word.
enum class SettingProblem {
  NotWhole,       // item is no whole number from low to high
  NotChoice,      // item is none of the names that `expected` lists
  NotNumber,      // item is no number; phrase says so
  BeyondRange,    // item is a number beyond the extended range; phrase says so
  NotDistance,    // item is no positive finite number (stop_outside: nor "field")
  NotNameValue,   // set or vary: text has no "="
  NotField,       // set or vary: item names no field; `expected` lists the names
  EmptyList,      // vary: nothing after "="
  NotSpaced,      // vary: item has a ":" but is not FROM:TO:COUNT
  NotFiniteSpan,  // vary: FROM, TO or TO - FROM is not finite
  TooManyValues,  // vary: a list of more than kMostValues values
  GivenTwice,     // set or vary: the field is already given by `other`
  NeedsChaos,     // chaos_every or stop_chaos without chaos
  NotPair,        // stop_pair: text is not I,J=D with I, J two different taons
  PairNotMoving,  // stop_pair: the pair `item` is not of the low moving taons of `expected`
  PairTwice,      // stop_pair: the pair `item` is already given
  NotInterval,    // find_edge: item is not FROM:TO
  EmptyInterval,  // find_edge: FROM and TO act as one value
};

// A setting's text refused. what() is the neutral message, naming the setting:
// "vary A9=0:1:5: the field 'A9' is not one of A1..A7, ...".
class SettingError : public std::invalid_argument {
 public:
  struct Details {
    Setting setting = Setting::Steps;
    SettingProblem problem = SettingProblem::NotWhole;
    std::string text;                // the whole text as given: "A9=0:1:5", "1,5"
    std::string field;               // set and vary: the field's name as written, when there is one
    std::string piece;               // vary: which piece of the text, "FROM", "TO", "COUNT", "value"
    std::string item;                // the refused piece itself: "A9", "1,5", "x"
    std::string phrase;              // NotNumber, BeyondRange: what follows the quoted item
    std::string expected;            // NotChoice, NotField: the names that would do
    std::int64_t low = 0, high = 0;  // NotWhole; PairNotMoving: low the moving taons
    Setting other = Setting::Set;    // GivenTwice
  };

  explicit SettingError(Details details);
  const Details& details() const { return details_; }

 private:
  Details details_;
};

// The neutral message of a refused setting, what() of its SettingError: the setting's
// name (and the text of a set or vary), then the reason: "the field 'A9' is not one of ...".
std::string NeutralMessage(const SettingError::Details& details);
std::string NeutralReason(const SettingError::Details& details);

// What a threshold of the setting must be: "a positive finite number, or one followed by x".
std::string DistanceWords(Setting setting);

// Reads text as the setting's row reads it into settings. Throws SettingError;
// std::invalid_argument for set and vary, which have no place in RunSettings.
void ReadSetting(RunSettings& settings, Setting setting, std::string_view text);

// The settings that only the chaos indicator's twin reads (chaos_every, stop_chaos)
// refused without chaos: a SettingError of NeedsChaos naming the first given.
void CheckChaosSettings(const RunSettings& settings);

// Refuses a pair of the stop conditions that is not of the taons that structure moves
// (PairNotMoving): a run knows its structure only once its scenario is known.
void CheckStopPairs(const StopConditions& stops, Structure structure);

// "NAME=VALUE": VALUE a number, its nearest 80-bit value. Throws SettingError.
FieldSetting ParseSetting(std::string_view text);

// "NAME=FROM:TO:COUNT": COUNT values from FROM to TO, both included, the i-th (from 0)
// FROM + i * (TO - FROM) / (COUNT - 1) in extended arithmetic, the first FROM itself
// (-0 included) and the last TO itself; or "NAME=V1,V2,...": the values listed. Throws
// SettingError.
Variation ParseVariation(std::string_view text);

// A field and the two values between which the edge of its endings is searched for.
struct EdgeInterval {
  std::string text;  // as given: "SpeedY7=-9.5:0"
  ScenarioField field;
  std::string name;   // as written
  Extended from = 0;  // the values as given; a search narrows their acting values
  Extended to = 0;
};

// "NAME=FROM:TO": two finite numbers that act as two different values of the field (an
// A to 15 significant digits). Throws SettingError.
EdgeInterval ParseEdgeInterval(std::string_view text);

// The edge_tolerance: a positive finite number. Throws SettingError.
Extended ParseEdgeTolerance(std::string_view text);

// How many values ParseVariation(text) makes, found without making them, so that a
// family's size is known before its values take memory. Throws as ParseVariation does.
std::uint64_t VariationSize(std::string_view text);

}  // namespace quondel
