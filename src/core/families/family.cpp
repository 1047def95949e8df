// Settings and variations read from their texts, and a family's runs by index.
#include "families/family.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <optional>
#include <stdexcept>

#include "common/errors.h"
#include "common/number_text.h"

namespace quondel {

namespace {

struct NameAndValue {
  ScenarioField field;
  std::string name;
  std::string_view value;
};

NameAndValue Split(std::string_view option, std::string_view text) {
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos)
    throw FamilyError(std::string(option) + " " + std::string(text) + ": not NAME=VALUE");
  const std::string name(text.substr(0, eq));
  const auto field = FieldNamed(name);
  if (!field)
    throw FamilyError(std::string(option) + " " + std::string(text) + ": '" + name +
                      "' is not a field: " + kFieldNames);
  return {*field, name, text.substr(eq + 1)};
}

Extended Number(std::string_view option, std::string_view text, std::string_view what,
                std::string_view number) {
  try {
    // No blanks around a number, as everywhere on a command line.
    if (number.empty() || std::isspace(static_cast<unsigned char>(number.front())) ||
        std::isspace(static_cast<unsigned char>(number.back())))
      throw ConvertError(number);
    return TextToValue(number, ".");
  } catch (const ConvertError& e) {
    throw FamilyError(std::string(option) + " " + std::string(text) + ": " + std::string(what) + " '" +
                      std::string(number) + "' " + NumberProblem(e));
  }
}

// COUNT evenly spaced values, FROM and TO included.
std::vector<Extended> Spaced(Extended from, Extended to, std::uint64_t count) {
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
  const NameAndValue nv = Split("--vary", text);
  Variation v{nv.field, nv.name, {}};
  if (nv.value.empty()) throw FamilyError("--vary " + std::string(text) + ": an empty list");
  if (nv.value.find(':') != std::string_view::npos) {
    const std::size_t c1 = nv.value.find(':');
    const std::size_t c2 = nv.value.find(':', c1 + 1);
    if (c2 == std::string_view::npos || nv.value.find(':', c2 + 1) != std::string_view::npos)
      throw FamilyError("--vary " + std::string(text) + ": not NAME=FROM:TO:COUNT");
    const Extended from = Number("--vary", text, "FROM", nv.value.substr(0, c1));
    const Extended to = Number("--vary", text, "TO", nv.value.substr(c1 + 1, c2 - c1 - 1));
    const std::string_view count_text = nv.value.substr(c2 + 1);
    const auto [end, error] =
        std::from_chars(count_text.data(), count_text.data() + count_text.size(), count);
    if (count_text.empty() || error != std::errc() || end != count_text.data() + count_text.size() ||
        count < 2 || count > kMostFamilyRuns)
      throw FamilyError("--vary " + std::string(text) + ": COUNT '" + std::string(count_text) +
                        "' is not a whole number from 2 to " + std::to_string(kMostFamilyRuns));
    if (!std::isfinite(to - from))
      throw FamilyError("--vary " + std::string(text) + ": FROM and TO must be finite, and so TO - FROM");
    if (make_spaced) v.values = Spaced(from, to, count);
    return v;
  }
  for (std::size_t at = 0;;) {
    const std::size_t comma = nv.value.find(',', at);
    const std::string_view item = nv.value.substr(at, comma == std::string_view::npos ? comma : comma - at);
    v.values.push_back(Number("--vary", text, "value", item));
    if (v.values.size() > kMostFamilyRuns)
      throw FamilyError("--vary " + std::string(text) + ": more than " + std::to_string(kMostFamilyRuns) +
                        " values");
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  count = v.values.size();
  return v;
}

bool SameValue(Extended a, Extended b) { return a == b && std::signbit(a) == std::signbit(b); }

// The note for a variation whose given values act as fewer, or none.
std::optional<std::string> RepeatsNote(const Variation& given, const Variation& acting) {
  const std::vector<Extended>& values = acting.values;
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto less = [&](std::size_t a, std::size_t b) {
    const Extended x = values[a], y = values[b];
    if (x != y) return x < y;
    if (std::signbit(x) != std::signbit(y)) return std::signbit(x);
    return a < b;
  };
  std::sort(order.begin(), order.end(), less);
  std::size_t repeats = 0;
  std::optional<std::pair<std::size_t, std::size_t>> first;  // the earliest repeat, and what it repeats
  std::size_t group = 0;  // where the run of equal values that order[k] is in starts
  for (std::size_t k = 1; k < order.size(); ++k) {
    if (!SameValue(values[order[k - 1]], values[order[k]])) {
      group = k;
      continue;
    }
    ++repeats;
    if (!first || order[k] < first->first) first = {order[k], order[group]};
  }
  if (repeats == 0) return std::nullopt;
  const auto [repeat, original] = *first;
  const bool a = !acting.field.different && acting.field.box == Box::A;
  return "--vary " + given.name + ": " + ShortestText(given.values[original]) + " and " +
         ShortestText(given.values[repeat]) + " both act as " + ShortestText(values[repeat]) +
         (a ? " (an A acts to 15 significant digits)" : "") + "; " + std::to_string(repeats) + " of its " +
         std::to_string(values.size()) + " values " + (repeats == 1 ? "repeats" : "repeat") + " another";
}

}  // namespace

FieldSetting ParseSetting(std::string_view text) {
  const NameAndValue nv = Split("--set", text);
  return {nv.field, nv.name, Number("--set", text, "VALUE", nv.value)};
}

Variation ParseVariation(std::string_view text) {
  std::uint64_t count = 0;
  return ReadVariation(text, true, count);
}

std::uint64_t VariationSize(std::string_view text) {
  std::uint64_t count = 0;
  ReadVariation(text, false, count);
  return count;
}

void CheckFamilySize(std::uint64_t scenarios, const std::vector<std::uint64_t>& counts) {
  // A long double holds the product exactly until it is far past the limit, where it
  // only needs saying; no product of counts can wrap.
  long double runs = static_cast<long double>(scenarios);
  for (const std::uint64_t count : counts) runs *= static_cast<long double>(count);
  if (runs > static_cast<long double>(kMostFamilyRuns)) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0Lf", runs);
    throw FamilyError(std::string("a family of ") + text + " runs: at most " +
                      std::to_string(kMostFamilyRuns));
  }
}

Family::Family(std::vector<std::string> scenario_names, std::vector<FieldSetting> settings,
               std::vector<Variation> variations)
    : scenario_names_(std::move(scenario_names)),
      settings_(std::move(settings)),
      variations_(std::move(variations)) {
  std::vector<std::pair<ScenarioField, std::string>> seen;
  auto note = [&](const ScenarioField& field, const std::string& option) {
    for (const auto& [f, o] : seen)
      if (f == field)
        throw FamilyError(option + " " + FieldName(field) + ": " + FieldName(field) +
                          " is already given by " + o);
    seen.emplace_back(field, option);
  };
  for (const FieldSetting& s : settings_) note(s.field, "--set");
  for (const Variation& v : variations_) note(v.field, "--vary");

  for (FieldSetting& s : settings_) s.value = ActingValue(s.field, s.value);
  for (Variation& v : variations_) {
    const Variation given = v;
    for (Extended& value : v.values) value = ActingValue(v.field, value);
    if (auto line = RepeatsNote(given, v)) notes_.push_back(std::move(*line));
  }

  std::vector<std::uint64_t> counts;
  for (const Variation& v : variations_) counts.push_back(v.values.size());
  CheckFamilySize(scenario_names_.size(), counts);
  // Without scenarios any grid passes the check: past the limit its size only needs saying.
  for (const std::uint64_t count : counts) grid_ = std::min(grid_ * count, kMostFamilyRuns + 1);
  size_ = scenario_names_.size() * grid_;
}

FamilyRun Family::Run(std::uint64_t index) const {
  if (index < 1 || index > size_)
    throw std::out_of_range("run " + std::to_string(index) + " of a family of " + std::to_string(size_));
  FamilyRun run;
  run.index = index;
  run.scenario = static_cast<std::size_t>((index - 1) / grid_);
  run.name = run.file_name = scenario_names_[run.scenario];
  run.values = settings_;
  run.varied.resize(variations_.size());
  // The last variation changes fastest, as the digits of a number.
  std::uint64_t rest = (index - 1) % grid_;
  for (std::size_t v = variations_.size(); v-- > 0;) {
    const std::size_t count = variations_[v].values.size();
    run.varied[v] = variations_[v].values[rest % count];
    rest /= count;
  }
  for (std::size_t v = 0; v < variations_.size(); ++v) {
    const std::string part = variations_[v].name + "=" + ShortestText(run.varied[v]);
    run.name += " " + part;
    run.file_name += "_" + part;
    run.values.push_back({variations_[v].field, variations_[v].name, run.varied[v]});
  }
  return run;
}

}  // namespace quondel
