// A family's runs by index, and the notes of its variations whose values act as fewer.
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

bool SameValue(Extended a, Extended b) { return a == b && std::signbit(a) == std::signbit(b); }

// The note for a variation whose given values act as fewer, or none.
std::optional<FamilyNote> RepeatsNote(const Variation& given, const Variation& acting) {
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
  return FamilyNote{given.name, ShortestText(given.values[original]) + " and " +
                                    ShortestText(given.values[repeat]) + " both act as " +
                                    ShortestText(values[repeat]) +
                                    (a ? " (an A acts to 15 significant digits)" : "") + "; " +
                                    std::to_string(repeats) + " of its " + std::to_string(values.size()) +
                                    " values " + (repeats == 1 ? "repeats" : "repeat") + " another"};
}

// The text hashed says each part for what it is, so that no two families run together
// into one text: a name's length before it, a line for each scenario, setting and variation.
std::string KeyOf(const std::vector<std::string>& scenarios, const std::vector<FieldSetting>& settings,
                  const std::vector<Variation>& variations) {
  std::uint64_t hash = 14695981039346656037ull;
  const auto add = [&hash](std::string_view text) {
    for (const unsigned char c : text) {
      hash ^= c;
      hash *= 1099511628211ull;
    }
  };
  for (const std::string& name : scenarios) {
    add("scenario " + std::to_string(name.size()) + " ");
    add(name);
    add("\n");
  }
  for (const FieldSetting& s : settings) add("set " + s.name + "=" + ShortestText(s.value) + "\n");
  for (const Variation& v : variations) {
    add("vary " + v.name + "=");
    for (const Extended value : v.values) add(ShortestText(value) + ",");
    add("\n");
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace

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
  std::vector<std::pair<ScenarioField, Setting>> seen;
  auto note = [&](const ScenarioField& field, Setting setting) {
    for (const auto& [f, other] : seen)
      if (f == field) {
        SettingError::Details d;
        d.setting = setting;
        d.problem = SettingProblem::GivenTwice;
        d.text = d.field = d.item = FieldName(field);
        d.other = other;
        throw SettingError(std::move(d));
      }
    seen.emplace_back(field, setting);
  };
  for (const FieldSetting& s : settings_) note(s.field, Setting::Set);
  for (const Variation& v : variations_) note(v.field, Setting::Vary);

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
  key_ = KeyOf(scenario_names_, settings_, variations_);
}

FamilyRun Family::Run(std::uint64_t index) const {
  if (index < 1 || index > size_)
    throw std::out_of_range("run " + std::to_string(index) + " of a family of " + std::to_string(size_));
  std::vector<Extended> varied(variations_.size());
  // The last variation changes fastest, as the digits of a number.
  std::uint64_t rest = (index - 1) % grid_;
  for (std::size_t v = variations_.size(); v-- > 0;) {
    const std::size_t count = variations_[v].values.size();
    varied[v] = variations_[v].values[rest % count];
    rest /= count;
  }
  FamilyRun run = RunWithValues(index, static_cast<std::size_t>((index - 1) / grid_), std::move(varied));
  run.in_grid = true;
  return run;
}

FamilyRun Family::RunWithValues(std::uint64_t index, std::size_t scenario,
                                std::vector<Extended> varied) const {
  if (scenario >= scenario_names_.size() || varied.size() != variations_.size())
    throw std::out_of_range("a run of scenario " + std::to_string(scenario) + " with " +
                            std::to_string(varied.size()) + " varied values");
  FamilyRun run;
  run.index = index;
  run.scenario = scenario;
  run.in_grid = false;
  run.name = run.file_name = scenario_names_[run.scenario];
  run.values = settings_;
  run.varied = std::move(varied);
  for (std::size_t v = 0; v < variations_.size(); ++v) {
    const std::string part = variations_[v].name + "=" + ShortestText(run.varied[v]);
    run.name += " " + part;
    run.file_name += "_" + part;
    run.values.push_back({variations_[v].field, variations_[v].name, run.varied[v]});
  }
  return run;
}

}  // namespace quondel
