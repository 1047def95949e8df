// The table of a run's settings, their readers and their neutral messages.
#include "runs/setting_table.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/errors.h"
#include "common/number_text.h"
#include "motion/step_threads.h"
#include "motion/time_step.h"
#include "runs/control_names.h"

namespace quondel {

namespace {

using Problem = SettingProblem;
using Details = SettingError::Details;

// Turns the text of settings into checked values, and refused text into a SettingError whose
// details hold the pieces of its message. A single run's setting goes through ReadSetting to the
// reader in its table row, which writes into RunSettings; a field's value, variation or edge
// interval and the edge tolerance have parse functions of their own. Both ways share the small
// readers for whole numbers, numbers, distances and names, so a refusal reads alike wherever it
// arises. CheckChaosSettings and CheckStopPairs compare settings with each other or with the
// structure, so they belong after the reading.
constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();

// Being noreturn, it may end a function that returns a value, as in Whole and Named, with no
// return after it.
[[noreturn]] void Refuse(Details details) { throw SettingError(std::move(details)); }

// Fills what every refusal has; the caller adds the item, phrase or limits its problem needs. The
// views are copied into strings, so the details may outlive the text they came from.
Details Refused(Setting setting, Problem problem, std::string_view text, std::string_view field = {}) {
  Details d;
  d.setting = setting;
  d.problem = problem;
  d.text = text;
  d.field = field;
  return d;
}

// No number a front end hands over has blanks around it; the window's boxes take them.
bool HasBlankEnd(std::string_view text) {
  // The casts matter: isspace is undefined for a negative char, which a byte above 127 can be.
  return !text.empty() && (std::isspace(static_cast<unsigned char>(text.front())) ||
                           std::isspace(static_cast<unsigned char>(text.back())));
}

// Both limits are allowed values, and they go into the details because the message quotes them.
std::int64_t Whole(Setting setting, std::string_view text, std::int64_t low, std::int64_t high) {
  if (const auto value = WholeNumberFromText(text, low, high)) return *value;
  Details d = Refused(setting, Problem::NotWhole, text);
  d.item = text;
  d.low = low;
  d.high = high;
  Refuse(std::move(d));
}

// A number read as every front end reads one: "." as the separator, no blanks around
// it. The problem's phrase is the window's for the time step, the shorter one of the
// command line's for a field.
Extended Number(Details where, std::string_view number, bool window_phrase) {
  try {
    // Thrown here only to reach the handler below, so that empty or blank-ended text is refused
    // like any other text that is no number.
    if (number.empty() || HasBlankEnd(number)) throw ConvertError(number);
    return TextToValue(number, ".");
  } catch (const ConvertError& e) {
    where.problem = e.beyond_range() ? Problem::BeyondRange : Problem::NotNumber;
    where.item = number;
    where.phrase =
        window_phrase && !e.beyond_range() ? "is not a valid floating point value" : NumberProblem(e);
    Refuse(std::move(where));
  }
}

// The value starts at 0, which is no distance, so text that never becomes a number falls through
// to the check at the end: "abc" leaves 0 and is refused as NotDistance. Only a number beyond the
// range gets a refusal of its own.
Extended Distance(Setting setting, std::string_view text) {
  Extended value = 0;
  try {
    if (!HasBlankEnd(text)) value = TextToValue(text, ".");
  } catch (const ConvertError& e) {
    if (e.beyond_range()) {
      Details d = Refused(setting, Problem::BeyondRange, text);
      d.item = text;
      d.phrase = NumberProblem(e);
      Refuse(std::move(d));
    }
  }
  // Written as not greater than 0 so that a nan, which compares false with everything, is refused
  // along with 0 and negative numbers.
  if (!(value > 0) || !std::isfinite(value)) {
    Details d = Refused(setting, Problem::NotDistance, text);
    d.item = text;
    Refuse(std::move(d));
  }
  return value;
}

// A distance, or a factor of a distance at the start written as the number and "x"
// ("1.5x"): relative says which.
Extended Threshold(Setting setting, std::string_view text, bool& relative) {
  // A lone "x" has no number before it, so it is not taken as a factor and is refused whole.
  relative = text.size() > 1 && text.back() == 'x';
  try {
    return Distance(setting, relative ? text.substr(0, text.size() - 1) : text);
  } catch (SettingError& e) {
    // Distance saw the text without its "x". The details get the full text back, so that "0x" is
    // quoted as '0x' and not as '0'.
    Details d = e.details();
    d.text = text;
    d.item = text;
    Refuse(std::move(d));
  }
}

// Choice is deduced from the lookup function passed in, so one reader serves both structures and
// laws.
template <typename Choice>
Choice Named(Setting setting, std::string_view text, std::optional<Choice> (*named)(const std::string&),
             std::string_view expected) {
  if (const auto choice = named(std::string(text))) return *choice;
  Details d = Refused(setting, Problem::NotChoice, text);
  d.item = text;
  d.expected = expected;
  Refuse(std::move(d));
}

constexpr std::string_view kStructures = "TableOfData or System1 to System9";
constexpr std::string_view kLaws = "E, PE, PES or PESE";

void ReadSteps(RunSettings& s, std::string_view t) { s.steps = Whole(Setting::Steps, t, 0, kMost); }
void ReadStructure(RunSettings& s, std::string_view t) {
  s.structure = Named(Setting::Structure, t, &StructureNamed, kStructures);
}
// The flag tells a law that was asked for from the default, which a snapshot's own law may
// replace. It is set last, so a refused text leaves it alone.
void ReadLaw(RunSettings& s, std::string_view t) {
  s.law = Named(Setting::Law, t, &LawNamed, kLaws);
  s.law_given = true;
}
// Text counts from 1 and the enum from 0: "3" is read as 3 and stored as 2, Brake3. The
// enumerators must therefore stay in order and without gaps.
void ReadBrake(RunSettings& s, std::string_view t) {
  s.brake = static_cast<Brake>(Whole(Setting::Brake, t, 1, 5) - 1);
  s.brake_given = true;
}
// The same shift as for the brake: 1 to 7 become the enum's 0 to 6.
void ReadScale(RunSettings& s, std::string_view t) {
  s.scale = static_cast<Scale>(Whole(Setting::Scale, t, 1, 7) - 1);
  s.scale_given = true;
}
void ReadTimeStep(RunSettings& s, std::string_view t) {
  s.time_step = Number(Refused(Setting::TimeStep, Problem::NotNumber, t), t, true);
}
// The limit applied is kMaxThreads, while the table row spells out 64; the two have to be changed
// together.
void ReadThreads(RunSettings& s, std::string_view t) {
  s.threads = static_cast<int>(Whole(Setting::Threads, t, 1, StepThreads::kMaxThreads));
}
// The field and a distance exclude each other: reading one clears the other, so the last text
// given holds.
void ReadStopOutside(RunSettings& s, std::string_view t) {
  s.stop_outside_field = t == "field";
  if (s.stop_outside_field)
    s.stops.outside.reset();
  else
    s.stops.outside = Distance(Setting::StopOutside, t);
}
void ReadStopCloser(RunSettings& s, std::string_view t) { s.stops.closer = Distance(Setting::StopCloser, t); }
// The text is read before anything is reset, so a refused one leaves the earlier threshold in
// place. Afterwards just one of the two, distance or factor, is set.
void ReadStopApart(RunSettings& s, std::string_view t) {
  bool relative = false;
  const Extended value = Threshold(Setting::StopApart, t, relative);
  s.stops.apart.reset();
  s.stops.apart_factor.reset();
  (relative ? s.stops.apart_factor : s.stops.apart) = value;
}
// One pair more, in the order given.
void ReadStopPair(RunSettings& s, std::string_view t) {
  // A missing sign gives npos, the largest value. Without a comma the test comma < eq fails and i
  // stays empty; without "=" it passes, so j tests eq itself. In "1,2=1.5x" the comma is at 1 and
  // "=" at 3, which gives taons 1 and 2.
  const std::size_t comma = t.find(','), eq = t.find('=');
  const auto taon = [&](std::string_view n) { return WholeNumberFromText(n, 1, kTaonCount); };
  const auto i = comma < eq ? taon(t.substr(0, comma)) : std::nullopt;
  const auto j = i && eq != std::string_view::npos ? taon(t.substr(comma + 1, eq - comma - 1)) : std::nullopt;
  // j is read only once i is there, so a j implies an i and *i can be read. A taon paired with
  // itself, as in "3,3=1", is refused too.
  if (!j || *i == *j) {
    Details d = Refused(Setting::StopPair, Problem::NotPair, t);
    d.item = t;
    Refuse(std::move(d));
  }
  PairStop pair{static_cast<int>(*i), static_cast<int>(*j), 0, false};
  try {
    pair.value = Threshold(Setting::StopPair, t.substr(eq + 1), pair.relative);
  } catch (SettingError& e) {
    // Only the text is put back to the whole pair; the item stays the threshold alone. For
    // "1,2=-3" the message names the pair and quotes '-3'.
    Details d = e.details();
    d.text = t;
    Refuse(std::move(d));
  }
  // A pair has no direction and its distance does not count: after "1,2=5", "2,1=3x" is refused as
  // given twice, with "2,1" as the item.
  for (const PairStop& p : s.stops.pairs)
    if ((p.taon == pair.taon && p.other == pair.other) || (p.taon == pair.other && p.other == pair.taon)) {
      Details d = Refused(Setting::StopPair, Problem::PairTwice, t);
      d.item = t.substr(0, eq);
      Refuse(std::move(d));
    }
  s.stops.pairs.push_back(pair);
}

// A d0 of 0 stands for the default. It cannot be mistaken for a given one, since Distance refuses
// 0.
void ReadChaos(RunSettings& s, std::string_view t) {
  s.chaos = true;
  s.chaos_d0 = t == "default" ? 0 : Distance(Setting::Chaos, t);
}
void ReadChaosEvery(RunSettings& s, std::string_view t) {
  s.chaos_every = Whole(Setting::ChaosEvery, t, 1, kMost);
}
void ReadStopChaos(RunSettings& s, std::string_view t) {
  // A number as every front end reads one is finite: inf and nan are no numbers.
  s.stops.chaos = Number(Refused(Setting::StopChaos, Problem::NotNumber, t), t, false);
}

// The value is a view into the text that was split, so it must not outlive that text; the name is
// a copy.
struct NameAndValue {
  ScenarioField field;
  std::string name;
  std::string_view value;
};

// Splits at the first "=", so a later one stays in the value and is left for the number readers to
// refuse. "A3=0:1:5" gives the field A3 and the value "0:1:5".
NameAndValue Split(Setting setting, std::string_view text) {
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) Refuse(Refused(setting, Problem::NotNameValue, text));
  const std::string name(text.substr(0, eq));
  const auto field = FieldNamed(name);
  if (!field) {
    Details d = Refused(setting, Problem::NotField, text, name);
    d.item = name;
    d.expected = kFieldNames;
    Refuse(std::move(d));
  }
  return {*field, name, text.substr(eq + 1)};
}

// COUNT evenly spaced values, FROM and TO included.
std::vector<Extended> Spaced(Extended from, Extended to, std::uint64_t count) {
  // The count must be at least 2, which ReadVariation checks: with 1 the divisor, count - 1, would
  // be 0. For 0:1:5 the span is 1 and the divisor 4, so the values are 0, 0.25, 0.5, 0.75 and 1.
  const Extended span = to - from;
  std::vector<Extended> values;
  values.reserve(count);
  const Extended last = static_cast<Extended>(count - 1);
  // FROM and TO themselves at the ends: -0 + 0 would be +0.
  values.push_back(from);
  for (std::uint64_t i = 1; i + 1 < count; ++i)
    values.push_back(from + static_cast<Extended>(i) * span / last);
  values.push_back(to);
  return values;
}

// A variation read from its text, its values made only when make_spaced or a list gives
// them; count: how many it has.
Variation ReadVariation(std::string_view text, bool make_spaced, std::uint64_t& count) {
  const NameAndValue nv = Split(Setting::Vary, text);
  Variation v{nv.field, nv.name, {}};
  const Details where = Refused(Setting::Vary, Problem::NotNumber, text, nv.name);
  // Each refusal starts from a copy of where, so it carries the whole text and the field's name
  // whichever piece is at fault.
  const auto at = [&](Problem problem, std::string piece = {}) {
    Details d = where;
    d.problem = problem;
    d.piece = std::move(piece);
    return d;
  };
  if (nv.value.empty()) Refuse(at(Problem::EmptyList));
  // One ":" anywhere makes it the spaced form, even beside commas: "0:1,2" is refused as NotSpaced
  // and not read as a list.
  if (nv.value.find(':') != std::string_view::npos) {
    const std::size_t c1 = nv.value.find(':');
    const std::size_t c2 = nv.value.find(':', c1 + 1);
    // Exactly two colons are wanted: "0:1" lacks the second and "0:1:5:6" has a third.
    if (c2 == std::string_view::npos || nv.value.find(':', c2 + 1) != std::string_view::npos) {
      Details d = at(Problem::NotSpaced);
      d.item = nv.value;
      Refuse(std::move(d));
    }
    const Extended from = Number(at(Problem::NotNumber, "FROM"), nv.value.substr(0, c1), false);
    const Extended to = Number(at(Problem::NotNumber, "TO"), nv.value.substr(c1 + 1, c2 - c1 - 1), false);
    const std::string_view count_text = nv.value.substr(c2 + 1);
    const auto [end, error] =
        std::from_chars(count_text.data(), count_text.data() + count_text.size(), count);
    // from_chars stops at the first character that is no digit, so the end is compared too, or
    // "5x" would pass as 5. A count too large for 64 bits comes back as an error.
    if (count_text.empty() || error != std::errc() || end != count_text.data() + count_text.size() ||
        count < 2 || count > kMostValues) {
      Details d = at(Problem::NotWhole, "COUNT");
      d.item = count_text;
      d.low = 2;
      d.high = static_cast<std::int64_t>(kMostValues);
      Refuse(std::move(d));
    }
    // One test covers three cases: an infinite or nan end makes the difference non-finite, and so
    // do two finite ends too far apart.
    if (!std::isfinite(to - from)) Refuse(at(Problem::NotFiniteSpan));
    // Without make_spaced the values stay empty and the count alone tells the size.
    if (make_spaced) v.values = Spaced(from, to, count);
    return v;
  }
  // The loop ends at the item with no comma after it, so "1,2," has an empty third item, which
  // Number refuses.
  for (std::size_t from = 0;;) {
    const std::size_t comma = nv.value.find(',', from);
    const std::string_view item =
        nv.value.substr(from, comma == std::string_view::npos ? comma : comma - from);
    v.values.push_back(Number(at(Problem::NotNumber, "value"), item, false));
    // Tested after each value, so an overlong list stops at the first one too many.
    if (v.values.size() > kMostValues) Refuse(at(Problem::TooManyValues));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  count = v.values.size();
  return v;
}

}  // namespace

// Rows are found by their setting, so their order is free. A null reader marks a setting that has
// no place in a single run's RunSettings and is read by a parse function instead.
const std::array<SettingRow, 18> kSettingTable = {{
    {Setting::Steps, "steps", "a whole number from 0 to 9223372036854775807", "none: it must be given",
     &ReadSteps},
    {Setting::Structure, "structure", kStructures, "the scenario's own (TableOfData for start-up and files)",
     &ReadStructure},
    {Setting::Law, "law", kLaws, "PES", &ReadLaw},
    {Setting::Brake, "brake", "a whole number from 1 to 5", "1", &ReadBrake},
    {Setting::Scale, "scale", "a whole number from 1 to 7", "3", &ReadScale},
    {Setting::TimeStep, "time_step", "a number", "the scenario's own", &ReadTimeStep},
    {Setting::Threads, "threads", "a whole number from 1 to 64", "chosen for each run", &ReadThreads},
    {Setting::StopOutside, "stop_outside", "a positive finite number or field", "none", &ReadStopOutside},
    {Setting::StopCloser, "stop_closer", "a positive finite number", "none", &ReadStopCloser},
    {Setting::StopApart, "stop_apart", "a positive finite number, or one followed by x (1.5x)", "none",
     &ReadStopApart},
    {Setting::Set, "set", "NAME=VALUE", "none", nullptr},
    {Setting::Vary, "vary", "NAME=FROM:TO:COUNT or NAME=V1,V2,...", "none", nullptr},
    {Setting::Chaos, "chaos", "a positive finite number (d0) or default",
     "off; given, d0 is 1e-9 times the structure's size at the start", &ReadChaos},
    {Setting::ChaosEvery, "chaos_every", "a whole number from 1 to 9223372036854775807", "10",
     &ReadChaosEvery},
    {Setting::StopChaos, "stop_chaos", "a number", "none", &ReadStopChaos},
    {Setting::StopPair, "stop_pair",
     "I,J=D or I,J=Dx: two different moving taons, D a positive finite number", "none", &ReadStopPair},
    {Setting::FindEdge, "find_edge", "NAME=FROM:TO", "none", nullptr},
    {Setting::EdgeTolerance, "edge_tolerance", "a positive finite number",
     "none: the two values end as neighbours in 80-bit arithmetic", nullptr},
}};

const SettingRow& RowOf(Setting setting) {
  for (const SettingRow& row : kSettingTable)
    if (row.setting == setting) return row;
  // A refusal needs the setting's name for its message, so refusing a setting without a row ends
  // here too, with this exception in place of the SettingError.
  throw std::invalid_argument("a setting without a row");
}

// The settings listed here add their text, which tells which field or pair is meant. Others give
// the name alone: "brake: '9' is not a whole number from 1 to 5".
std::string NeutralMessage(const SettingError::Details& d) {
  std::string m(SettingName(d.setting));
  if (d.setting == Setting::Set || d.setting == Setting::Vary || d.setting == Setting::StopPair ||
      d.setting == Setting::FindEdge)
    m += " " + d.text;
  return m + ": " + NeutralReason(d);
}

// A piece, when there is one, goes in front: a COUNT of 1 gives "COUNT '1' is not a whole number
// from 2 to 1000000".
std::string NeutralReason(const SettingError::Details& d) {
  const std::string m = d.piece.empty() ? "" : d.piece + " ";
  const std::string quoted = "'" + d.item + "'";
  // With no default, a compiler that checks switches over enums can point out a new problem left
  // without words. Every problem returns from its own case.
  switch (d.problem) {
    case Problem::NotWhole:
      return m + quoted + " is not a whole number from " + std::to_string(d.low) + " to " +
             std::to_string(d.high);
    case Problem::NotChoice: return m + quoted + " is not " + d.expected;
    case Problem::NotNumber:
    case Problem::BeyondRange: return m + quoted + " " + d.phrase;
    case Problem::NotDistance:
      // A d0 of the chaos indicator's own text may also be "default"; its option takes none.
      return m + quoted + " is not " + DistanceWords(d.setting) +
             (d.setting == Setting::Chaos ? " or default" : "");
    case Problem::NotNameValue: return m + "not NAME=VALUE";
    case Problem::NotField: return m + "the field " + quoted + " is not one of " + d.expected;
    case Problem::EmptyList: return m + "an empty list";
    case Problem::NotSpaced: return m + "not NAME=FROM:TO:COUNT";
    case Problem::NotFiniteSpan: return m + "FROM and TO must be finite, and so TO - FROM";
    case Problem::TooManyValues: return m + "more than " + std::to_string(kMostValues) + " values";
    case Problem::GivenTwice:
      return m + d.field + " is already given by " + std::string(SettingName(d.other));
    case Problem::NeedsChaos: return m + "needs chaos, the chaos indicator";
    case Problem::NotPair:
      return m + quoted + " is not I,J=D or I,J=Dx with I and J two different taons from 1 to " +
             std::to_string(kTaonCount);
    case Problem::PairNotMoving:
      return m + "the pair " + quoted + " is not of the moving taons: " + d.expected + " moves taons 1 to " +
             std::to_string(d.low);
    case Problem::PairTwice: return m + "the pair " + quoted + " is already given";
    case Problem::NotInterval: return m + quoted + " is not FROM:TO";
    case Problem::EmptyInterval:
      return m + "FROM and TO act as one value" + (d.expected.empty() ? "" : " (" + d.expected + ")") +
             ": an edge lies between two different values";
  }
  return m;
}

// These words must match what the readers take: a trailing "x" where Threshold reads the text,
// "field" where ReadStopOutside does.
std::string DistanceWords(Setting setting) {
  switch (setting) {
    case Setting::StopOutside: return "a positive finite number or field";
    case Setting::StopApart:
    case Setting::StopPair: return "a positive finite number, or one followed by x";
    default: return "a positive finite number";
  }
}

void CheckStopPairs(const StopConditions& stops, Structure structure) {
  const int moving = MovingTaonCount(structure);
  // Only the upper end needs a test, as ReadStopPair lets no taon below 1 through.
  for (const PairStop& p : stops.pairs)
    if (p.taon > moving || p.other > moving) {
      // PairsText takes stop conditions, so the refused pair is wrapped alone in a set of its own
      // to get its text back.
      StopConditions one;
      one.pairs = {p};
      Details d = Refused(Setting::StopPair, Problem::PairNotMoving, PairsText(one));
      d.item = std::to_string(p.taon) + "," + std::to_string(p.other);
      d.expected = StructureName(structure);
      d.low = moving;
      Refuse(std::move(d));
    }
}

// The base class is initialised before the member, so the message is made from the details before
// they are moved away.
SettingError::SettingError(Details details)
    : std::invalid_argument(NeutralMessage(details)), details_(std::move(details)) {}

void ReadSetting(RunSettings& settings, Setting setting, std::string_view text) {
  const SettingRow& row = RowOf(setting);
  // This is no SettingError: the caller chose a setting that this function cannot read, whatever
  // its text.
  if (!row.read) throw std::invalid_argument(std::string(row.name) + " is no setting of a single run");
  row.read(settings, text);
}

void CheckChaosSettings(const RunSettings& settings) {
  if (settings.chaos) return;
  // The order of this list decides which is named when both are given: chaos_every comes first.
  for (const auto& [setting, given] : {std::pair{Setting::ChaosEvery, settings.chaos_every.has_value()},
                                       {Setting::StopChaos, settings.stops.chaos.has_value()}})
    if (given) Refuse(Refused(setting, Problem::NeedsChaos, ""));
}

FieldSetting ParseSetting(std::string_view text) {
  const NameAndValue nv = Split(Setting::Set, text);
  return {nv.field, nv.name,
          Number(Refused(Setting::Set, Problem::NotNumber, text, nv.name), nv.value, false)};
}

Variation ParseVariation(std::string_view text) {
  std::uint64_t count = 0;
  return ReadVariation(text, true, count);
}

// Each refusal past the split copies where, as in ReadVariation. The braces evaluate FROM before
// TO, so when both are wrong FROM is the one reported.
EdgeInterval ParseEdgeInterval(std::string_view text) {
  const NameAndValue nv = Split(Setting::FindEdge, text);
  const Details where = Refused(Setting::FindEdge, Problem::NotNumber, text, nv.name);
  const std::size_t colon = nv.value.find(':');
  if (colon == std::string_view::npos || nv.value.find(':', colon + 1) != std::string_view::npos) {
    Details d = where;
    d.problem = Problem::NotInterval;
    d.item = nv.value;
    Refuse(std::move(d));
  }
  const auto number = [&](std::string_view piece, std::string_view item) {
    Details d = where;
    d.piece = piece;
    return Number(std::move(d), item, false);
  };
  EdgeInterval interval{std::string(text), nv.field, nv.name, number("FROM", nv.value.substr(0, colon)),
                        number("TO", nv.value.substr(colon + 1))};
  // Compares the values as they act and not as written. For an A, 1 and 1.00000000000000001 differ
  // only past the 15th digit, so they leave no interval to search.
  if (ActingValue(nv.field, interval.from) == ActingValue(nv.field, interval.to)) {
    Details d = where;
    d.problem = Problem::EmptyInterval;
    if (!nv.field.different && nv.field.box == Box::A) d.expected = "an A acts to 15 significant digits";
    Refuse(std::move(d));
  }
  return interval;
}

Extended ParseEdgeTolerance(std::string_view text) { return Distance(Setting::EdgeTolerance, text); }

// The same reading as ParseVariation, so the same texts are refused. A list's values are still
// read one by one, since that is how they are counted; only the spaced form saves the memory.
std::uint64_t VariationSize(std::string_view text) {
  std::uint64_t count = 0;
  ReadVariation(text, false, count);
  return count;
}

}  // namespace quondel
