// OptionMessage: the command line's wording of each problem of a setting.
#include "cli/setting_message.h"

#include <algorithm>

namespace quondel::cli {

namespace {

// What the option's help calls its value, before a quoted number.
std::string ValueName(const SettingError::Details& d) {
  // Each name ends in a space, because the caller puts the quoted number straight after it; a
  // setting without a name or piece gives an empty string.
  switch (d.setting) {
    case Setting::Set: return "VALUE ";
    case Setting::Vary:
    case Setting::FindEdge: return d.piece + " ";
    case Setting::StopOutside:
    case Setting::StopApart: return "R ";
    case Setting::StopCloser:
    case Setting::StopPair: return "D ";
    case Setting::Chaos: return "D0 ";
    case Setting::StopChaos: return "L ";
    case Setting::EdgeTolerance: return "T ";
    default: return d.piece.empty() ? "" : d.piece + " ";
  }
}

}  // namespace

std::string OptionOf(Setting setting) {
  // --chaos takes no value: a d0 is refused as --chaos-d0's.
  if (setting == Setting::Chaos) return "--chaos-d0";
  // Setting names are spelled with underscores and options with hyphens: time_step becomes
  // --time-step.
  std::string option(SettingName(setting));
  std::replace(option.begin(), option.end(), '_', '-');
  return "--" + option;
}

std::string OptionMessage(const SettingError& error) {
  using Problem = SettingProblem;
  const SettingError::Details& d = error.details();
  std::string m = OptionOf(d.setting);
  // These four settings have their whole text repeated before the problem. For --vary A9=0:1:5 the
  // message starts "--vary A9=0:1:5: ", and NotField then adds "'A9' is not a field: " and the
  // fields expected.
  if (d.setting == Setting::Set || d.setting == Setting::Vary || d.setting == Setting::StopPair ||
      d.setting == Setting::FindEdge)
    m += " " + d.text;
  m += ": ";
  const std::string quoted = "'" + d.item + "'";
  switch (d.problem) {
    case Problem::NotWhole:
      // Both bounds belong to the range. The piece, when there is one, says which part of the
      // value was refused.
      return m + (d.piece.empty() ? "" : d.piece + " ") + quoted + " is not a whole number from " +
             std::to_string(d.low) + " to " + std::to_string(d.high);
    case Problem::NotChoice: return m + quoted + " is not " + d.expected;
    case Problem::NotNumber:
    case Problem::BeyondRange: return m + ValueName(d) + quoted + " " + d.phrase;
    case Problem::NotDistance: return m + ValueName(d) + quoted + " is not " + DistanceWords(d.setting);
    case Problem::NotField: return m + quoted + " is not a field: " + d.expected;
    // Two options are named: the refused one at the start of m, and the one that gave the field
    // earlier, from d.other.
    case Problem::GivenTwice: return m + d.field + " is already given by " + OptionOf(d.other);
    // Built afresh instead of from m, so the sentence has no colon after the option.
    case Problem::NeedsChaos: return OptionOf(d.setting) + " needs --chaos";
    case Problem::NotNameValue:
    case Problem::EmptyList:
    case Problem::NotSpaced:
    case Problem::NotFiniteSpan:
    case Problem::TooManyValues:
    case Problem::NotPair:
    case Problem::PairNotMoving:
    case Problem::PairTwice:
    case Problem::NotInterval:
    // These leave the switch for the shared wording below; the cases above return their own text.
    case Problem::EmptyInterval: break;
  }
  // The rest say nothing of a flag: the neutral words are the command line's.
  return m + NeutralReason(d);
}

std::string OptionNote(const FamilyNote& note) { return "--vary " + note.field + ": " + note.text; }

}  // namespace quondel::cli
