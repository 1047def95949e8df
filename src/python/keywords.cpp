// ReadKeyword and KeywordMessage: the module's side of the table of settings.
#include "python/keywords.h"

#include "common/number_text.h"
#include "python/values.h"

namespace quondel::python {

namespace {

using Problem = SettingProblem;

// Turns the values of Python keywords into the texts that ReadSetting takes, and the SettingErrors
// it throws into ValueErrors worded for Python. KeywordText chooses the conversion by setting,
// ReadKeyword passes the text on, and KeywordMessage words a refusal from the error's details,
// with KeywordOf naming the keyword. The results gather in the caller's RunSettings, one setting
// at a time, so CheckChaosKeywords and CheckKeywordPairs, which judge settings together, belong
// after the reads.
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
    // The bool test comes first because Python's True is also an int and would otherwise go on to
    // NumberText.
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

// The field is quoted by Python's repr, so Set with the field X1 gives set['X1'], and without a
// field the bare name stays. For find_edge the piece decides first, TO giving high; only then does
// the problem count, GivenTwice giving field.
std::string KeywordOf(const SettingError::Details& d) {
  std::string keyword(SettingName(d.setting));
  if ((d.setting == Setting::Set || d.setting == Setting::Vary) && !d.field.empty())
    keyword += "[" + Repr(py::str(d.field)) + "]";
  // find_edge's text is made of its keywords: the field, low and high.
  if (d.setting == Setting::FindEdge)
    return d.piece == "FROM"                                                    ? "low"
           : d.piece == "TO"                                                    ? "high"
           : d.problem == Problem::NotField || d.problem == Problem::GivenTwice ? "field"
                                                                                : "find_edge";
  if (d.setting == Setting::EdgeTolerance) return "tolerance";
  return keyword;
}

std::string KeywordMessage(const SettingError& error, py::handle given) {
  const SettingError::Details& d = error.details();
  const std::string keyword = KeywordOf(d);
  // A null handle means the refused item is shown as a quoted text; otherwise the caller's own
  // object is shown, so the number 0 appears as 0 and the text as '0'.
  const std::string value = given ? Repr(given) : Repr(py::str(d.item));
  switch (d.problem) {
    case Problem::NotWhole:
      // With a piece set, only part of a longer text was refused, so the wording for a whole value
      // would not fit and the general one after the switch is used.
      if (!d.piece.empty()) break;  // COUNT of a variation's text
      return keyword + " must be from " + std::to_string(d.low) + " to " + std::to_string(d.high) + ", not " +
             value;
    case Problem::NotDistance:
      if (d.setting == Setting::EdgeTolerance)
        return keyword + " must be a positive finite number, not " + value;
      return keyword +
             (d.setting == Setting::StopOutside ? " must be \"field\" or a positive finite number"
              : d.setting == Setting::Chaos     ? " must be True or a positive finite number (d0)"
              : d.setting == Setting::StopCloser
                  ? " must be a positive finite number"
                  : " must be a positive finite number, or a text of one followed by x (\"1.5x\")") +
             ", not " + value;
    case Problem::NeedsChaos: return keyword + " needs chaos=True (or chaos=d0), the chaos indicator";
    case Problem::NotNameValue: return keyword + ": " + Repr(py::str(d.text)) + " is not NAME=VALUE";
    case Problem::NotSpaced: return keyword + ": " + Repr(py::str(d.item)) + " is not FROM:TO:COUNT";
    case Problem::EmptyInterval:
      return "low and high act as one value" + (d.expected.empty() ? "" : " (" + d.expected + ")") +
             ": an edge lies between two different values";
    default: break;
  }
  // The piece of find_edge's text is the keyword itself.
  if (d.setting == Setting::FindEdge) {
    // d refers to the error's own details, so the piece is cleared in a copy, and only after
    // KeywordOf has used it for the keyword.
    SettingError::Details own = d;
    own.piece.clear();
    return keyword + ": " + NeutralReason(own);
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
  // False must stop here: KeywordText answers "default" for either bool, which would switch the
  // chaos indicator on.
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

void ReadStopPairs(RunSettings& settings, py::handle value) {
  if (value.is_none()) return;
  const auto pair_text = [](py::handle pair, const std::string& what) {
    // The pair itself must be a tuple of exactly three; a list is taken only as the outer
    // container.
    if (!py::isinstance<py::tuple>(pair) || py::len(pair) != 3)
      WrongType(what, "a tuple (I, J, D) such as (2, 7, \"3x\")", pair);
    const auto t = py::reinterpret_borrow<py::tuple>(pair);
    // (2, 7, "3x") becomes "2,7=3x". The index added to the name lets a TypeError point at the
    // element: a bad J in the second pair of a list is stop_pair[1][1].
    return WholeText(t[0], what + "[0]") + "," + WholeText(t[1], what + "[1]") + "=" +
           NumberText(t[2], what + "[2]");
  };
  // The texts are all made before the first is read, so a wrong type in a later pair raises while
  // settings is still untouched. A refused text, by contrast, raises after the pairs before it
  // have been read.
  std::vector<std::string> texts;
  // A tuple is taken as one pair, not as a row of pairs. An empty list reads nothing, just as None
  // does.
  if (py::isinstance<py::tuple>(value)) {
    texts.push_back(pair_text(value, "stop_pair"));
  } else if (py::isinstance<py::list>(value)) {
    const auto list = py::reinterpret_borrow<py::list>(value);
    for (std::size_t i = 0; i < list.size(); ++i)
      texts.push_back(pair_text(list[i], "stop_pair[" + std::to_string(i) + "]"));
  } else {
    WrongType("stop_pair", "a tuple (I, J, D) or a list of them", value);
  }
  for (const std::string& text : texts) {
    try {
      ReadSetting(settings, Setting::StopPair, text);
    } catch (const SettingError& e) {
      throw py::value_error(KeywordMessage(e));
    }
  }
}

// The structure has to be settled before this call: RowOfRun first fills in the scenario's own
// where the settings give none.
void CheckKeywordPairs(const StopConditions& stops, Structure structure) {
  try {
    CheckStopPairs(stops, structure);
  } catch (const SettingError& e) {
    throw py::value_error(KeywordMessage(e));
  }
}

}  // namespace quondel::python
