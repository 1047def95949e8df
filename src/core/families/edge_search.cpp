// EdgeSearch: the values of each round, the piece kept, and when the search ends.
#include "families/edge_search.h"

#include <cmath>
#include <stdexcept>

#include "common/number_text.h"

namespace quondel {

namespace {

// Narrows the interval between two values of one field until the point where a run's ending
// changes is pinned down. Round hands out values, the caller runs them, and Take receives their
// endings in the same order, with round_ carrying the values from one call to the other. Take
// keeps two adjacent values that end differently as held_ and broke_, and these bound the next
// round. EdgeProbes picks the values inside the bounds, and also tells CloseIfDone when none is
// left.
bool IsA(const ScenarioField& field) { return !field.different && field.box == Box::A; }

// Strictly between a and b, whichever is larger.
bool Inside(Extended v, Extended a, Extended b) { return a < b ? a < v && v < b : b < v && v < a; }

// The k-th of n - 1 points that cut a..b into n equal pieces. Where b - a has no finite
// value (ends near the two ends of the range), each end is scaled down first.
Extended CutPoint(Extended a, Extended b, int k, int n) {
  const Extended span = b - a;
  const Extended t = static_cast<Extended>(k) / static_cast<Extended>(n);
  // From 0 to 12 with n = 4, k = 1 gives 0 + 12 * 0.25 = 3.
  if (std::isfinite(span)) return a + span * t;
  // The span of two finite ends overflows only when their signs differ, so the two scaled terms
  // partly cancel and their sum stays finite.
  return a * (1 - t) + b * t;
}

}  // namespace

EdgeEnding EndingOf(const RunEnd& end) {
  EdgeEnding ending;
  ending.kind = end.kind;
  if (end.kind == RunEndKind::Interrupted) throw std::invalid_argument("an interrupted run has no ending");
  if (end.kind == RunEndKind::Stopped && end.stop) {
    ending.stop = end.stop->kind;
    // The taons stay 0 for other stops, so the defaulted comparison of endings sees no difference
    // there.
    if (end.stop->kind == StopKind::Pair) {
      ending.taon = end.stop->taon;
      ending.other = end.stop->other;
    }
  }
  return ending;
}

EdgeEnding EndingOfCells(std::string_view end, std::string_view stop, int taon, int other) {
  EdgeEnding ending;
  for (const RunEndKind kind : {RunEndKind::Completed, RunEndKind::Stopped, RunEndKind::Faulted})
    if (end == RunEndName(kind)) ending.kind = kind;
  // An unmatched text leaves kind at its default, Completed, whose name then differs from the
  // text, so it is refused here.
  if (end != RunEndName(ending.kind)) throw std::invalid_argument("no ending of a run: " + std::string(end));
  if (ending.kind != RunEndKind::Stopped) return ending;
  bool known = false;
  for (const StopKind kind :
       {StopKind::Outside, StopKind::Closer, StopKind::Apart, StopKind::Pair, StopKind::Chaos})
    if (stop == StopKindName(kind)) {
      ending.stop = kind;
      known = true;
    }
  if (!known) throw std::invalid_argument("no stop condition: " + std::string(stop));
  if (ending.stop == StopKind::Pair) {
    ending.taon = taon;
    ending.other = other;
  }
  return ending;
}

std::string EndingText(const EdgeEnding& ending) {
  if (ending.kind != RunEndKind::Stopped) return RunEndName(ending.kind);
  std::string text = std::string("stopped (") + StopKindName(ending.stop);
  if (ending.stop == StopKind::Pair)
    text += " " + std::to_string(ending.taon) + "," + std::to_string(ending.other);
  return text + ")";
}

std::vector<Extended> EdgeProbes(const ScenarioField& field, Extended a, Extended b, int most) {
  std::vector<Extended> values;
  if (most < 1 || !(a != b)) return values;
  // Few values left: every one of them. An A takes only the values of 15 digits, which
  // the points below find.
  if (!IsA(field)) {
    // Gives up as soon as one value too many turns up: with most = 3, a fourth value inside clears
    // the three found, and the cut points below take over.
    for (Extended v = std::nextafter(a, b); Inside(v, a, b); v = std::nextafter(v, b)) {
      if (static_cast<int>(values.size()) == most) {
        values.clear();
        break;
      }
      values.push_back(v);
    }
    // An empty list means either too many values or none at all. Only neighbours, with nothing
    // between them, return here.
    if (!values.empty() || !Inside(std::nextafter(a, b), a, b)) return values;
  }
  Extended last = a;
  for (int k = 1; k <= most; ++k) {
    // With most = 3 between 0 and 12, the points are 3, 6 and 9.
    const Extended v = ActingValue(field, CutPoint(a, b, k, most + 1));
    // Rounding may bring two points onto one value, or an A's point back to an end.
    if (!Inside(v, last, b)) continue;
    values.push_back(v);
    last = v;
  }
  return values;
}

std::string ClosedText(EdgeClosed closed, const ScenarioField& field, std::optional<Extended> tolerance) {
  switch (closed) {
    case EdgeClosed::Open: return "open";
    case EdgeClosed::Alike: return "FROM and TO end alike";
    case EdgeClosed::Neighbours:
      return IsA(field) ? "neighbours among the values an A takes (15 significant digits)"
                        : "neighbours in 80-bit arithmetic";
    case EdgeClosed::Tolerance:
      return "closer than " + (tolerance ? ShortestText(*tolerance) : std::string("?"));
  }
  return "";
}

EdgeSearch::EdgeSearch(const EdgeInterval& interval, std::optional<Extended> tolerance)
    : interval_(interval), tolerance_(tolerance) {
  interval_.from = ActingValue(interval.field, interval.from);
  interval_.to = ActingValue(interval.field, interval.to);
  // Written as a negated test so that a NaN is refused along with zero and negative values.
  if (tolerance_ && !(*tolerance_ > 0 && std::isfinite(*tolerance_)))
    throw std::invalid_argument("an edge's tolerance must be a positive finite number");
}

std::vector<Extended> EdgeSearch::Round(int most) {
  // The search's bounds change only in Take, so asking again with the same most before Take gives
  // the same values.
  round_.clear();
  if (closed_ != EdgeClosed::Open) return round_;
  if (rounds_ == 0) {
    round_ = {interval_.from, interval_.to};
    return round_;
  }
  round_ = EdgeProbes(interval_.field, held_.value, broke_.value, most);
  // An A's points may all round onto the ends while a value still lies between.
  if (round_.empty()) round_ = EdgeProbes(interval_.field, held_.value, broke_.value, 1);
  return round_;
}

void EdgeSearch::Take(const std::vector<EdgeEnding>& endings) {
  if (closed_ != EdgeClosed::Open || endings.size() != round_.size() || round_.empty())
    throw std::logic_error("the endings of no round of the search");
  // Probe numbers run on across rounds: the first round takes 1 and 2, so the second starts at 3.
  const std::uint64_t first = probes_ + 1;
  probes_ += round_.size();
  ++rounds_;
  if (rounds_ == 1) {
    const EdgeSide from{round_[0], endings[0], first}, to{round_[1], endings[1], first + 1};
    // The sides swap only when TO alone completed.
    const bool to_held = to.ending.kind == RunEndKind::Completed && from.ending.kind != RunEndKind::Completed;
    held_ = to_held ? to : from;
    broke_ = to_held ? from : to;
    if (from.ending == to.ending) {
      closed_ = EdgeClosed::Alike;
      return;
    }
  } else {
    // If held_ completed and the endings are completed, completed, stopped, completed, change is
    // 2: the second probe becomes held_, the third broke_, and the fourth is ignored. With change
    // 0 held_ stays, and with no change found broke_ stays.
    std::size_t change = 0;
    while (change < endings.size() && endings[change] == held_.ending) ++change;
    if (change > 0) held_ = {round_[change - 1], endings[change - 1], first + change - 1};
    if (change < endings.size()) broke_ = {round_[change], endings[change], first + change};
  }
  // Empty again, so a second Take without a new Round throws.
  round_.clear();
  CloseIfDone();
}

void EdgeSearch::CloseIfDone() {
  // Tested before neighbours, so sides that meet both conditions close as Tolerance. A gap equal
  // to the tolerance does not count as closer.
  if (tolerance_ && std::fabs(broke_.value - held_.value) < *tolerance_)
    closed_ = EdgeClosed::Tolerance;
  else if (EdgeProbes(interval_.field, held_.value, broke_.value, 1).empty())
    closed_ = EdgeClosed::Neighbours;
}

Family EdgeFamily(const std::string& scenario_name, const std::vector<FieldSetting>& settings,
                  const EdgeInterval& interval) {
  // The edge's field gets its value from each probe, so a fixed setting for it would conflict.
  for (const FieldSetting& s : settings)
    if (s.field == interval.field) {
      SettingError::Details d;
      d.setting = Setting::FindEdge;
      d.problem = SettingProblem::GivenTwice;
      d.text = interval.text;
      d.field = d.item = interval.name;
      d.other = Setting::Set;
      throw SettingError(std::move(d));
    }
  return Family({scenario_name}, settings,
                {Variation{interval.field, interval.name, {interval.from, interval.to}}});
}

FamilyRun EdgeProbeRun(const Family& family, std::uint64_t probe, Extended value) {
  return family.RunWithValues(probe, 0, {value});
}

}  // namespace quondel
