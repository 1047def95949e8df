// ReadKeyword and KeywordMessage: the module's side of the table of settings.
#include "python/keywords.h"

#include "common/number_text.h"
#include "python/values.h"

namespace quondel::python {

namespace {

using Problem = SettingProblem;

std::string Repr(py::handle value) { return py::repr(value).cast<std::string>(); }

// The text of a Python value for the setting's reader; TypeError naming the keyword.
std::string KeywordText(Setting setting, py::handle value) {
  const std::string what(SettingName(setting));
  switch (setting) {
    case Setting::Steps:
    case Setting::Brake:
    case Setting::Scale:
    case Setting::Threads:
    case Setting::ChaosEvery: return WholeText(value, what);
    case Setting::Chaos:
      // True: the default d0; a number or a text: that d0.
      if (py::isinstance<py::bool_>(value)) return "default";
      if (py::isinstance<py::str>(value)) return value.cast<std::string>();
      return NumberText(value, what);
    case Setting::Structure:
      if (!py::isinstance<py::str>(value)) WrongType(what, "a text such as 'System7'", value);
      return value.cast<std::string>();
    case Setting::Law:
      if (!py::isinstance<py::str>(value)) WrongType(what, "one of 'E', 'PE', 'PES', 'PESE'", value);
      return value.cast<std::string>();
    default: return NumberText(value, what);
  }
}

}  // namespace

std::string KeywordOf(const SettingError::Details& d) {
  std::string keyword(SettingName(d.setting));
  if ((d.setting == Setting::Set || d.setting == Setting::Vary) && !d.field.empty())
    keyword += "[" + Repr(py::str(d.field)) + "]";
  return keyword;
}

std::string KeywordMessage(const SettingError& error, py::handle given) {
  const SettingError::Details& d = error.details();
  const std::string keyword = KeywordOf(d);
  const std::string value = given ? Repr(given) : Repr(py::str(d.item));
  switch (d.problem) {
    case Problem::NotWhole:
      if (!d.part.empty()) break;  // COUNT of a variation's text
      return keyword + " must be from " + std::to_string(d.low) + " to " + std::to_string(d.high) + ", not " +
             value;
    case Problem::NotDistance:
      return keyword +
             (d.setting == Setting::StopOutside ? " must be \"field\" or a positive finite number"
              : d.setting == Setting::Chaos     ? " must be True or a positive finite number (d0)"
                                                : " must be a positive finite number") +
             ", not " + value;
    case Problem::NeedsChaos: return keyword + " needs chaos=True (or chaos=d0), the chaos indicator";
    case Problem::NotNameValue: return keyword + ": " + Repr(py::str(d.text)) + " is not NAME=VALUE";
    case Problem::NotSpaced: return keyword + ": " + Repr(py::str(d.item)) + " is not FROM:TO:COUNT";
    default: break;
  }
  return keyword + ": " + NeutralReason(d);
}

void ReadKeyword(RunSettings& settings, Setting setting, py::handle value) {
  const std::string text = KeywordText(setting, value);
  try {
    ReadSetting(settings, setting, text);
  } catch (const SettingError& e) {
    throw py::value_error(KeywordMessage(e, py::isinstance<py::str>(value) ? py::handle() : value));
  }
}

void ReadKeywordUnlessNone(RunSettings& settings, Setting setting, py::handle value) {
  if (!value.is_none()) ReadKeyword(settings, setting, value);
}

void ReadChaosKeyword(RunSettings& settings, py::handle value) {
  if (value.is_none() || (py::isinstance<py::bool_>(value) && !value.cast<bool>())) return;
  ReadKeyword(settings, Setting::Chaos, value);
}

void CheckChaosKeywords(const RunSettings& settings) {
  try {
    CheckChaosSettings(settings);
  } catch (const SettingError& e) {
    throw py::value_error(KeywordMessage(e));
  }
}

}  // namespace quondel::python
