// SummaryRowCheck: the settings' cells made as MakeSummaryRow makes them, every other
// cell read by its kind and written again, so that only the program's own text passes.
#include "cli/summary_check.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "common/errors.h"
#include "common/number_text.h"
#include "common/version.h"

namespace quondel::cli {

namespace {

using Kind = SummaryField::Kind;
using Cell = std::optional<std::string>;

// The kinds of the columns after the family's fields that a run's result fills; a
// column not here is a setting, the same in every row of one command but for the
// run's own.
enum class CellKind { Text, Whole, Number, Seconds };
struct ResultColumn {
  const char* name;
  CellKind kind;
  bool may_be_empty;
};
constexpr ResultColumn kResultColumns[] = {{"steps_made", CellKind::Whole, false},
                                           {"end", CellKind::Text, false},
                                           {"stop", CellKind::Text, true},
                                           {"end_step", CellKind::Whole, false},
                                           {"end_taon", CellKind::Whole, true},
                                           {"end_other", CellKind::Whole, true},
                                           {"end_distance", CellKind::Number, true},
                                           {"fault", CellKind::Text, true},
                                           {"checkpoint_step", CellKind::Whole, true},
                                           {"farthest", CellKind::Number, true},
                                           {"farthest_taon", CellKind::Whole, true},
                                           {"farthest_step", CellKind::Whole, true},
                                           {"spread", CellKind::Number, true},
                                           {"spread_taon", CellKind::Whole, true},
                                           {"spread_step", CellKind::Whole, true},
                                           {"closest", CellKind::Number, true},
                                           {"closest_taon", CellKind::Whole, true},
                                           {"closest_other", CellKind::Whole, true},
                                           {"closest_step", CellKind::Whole, true},
                                           {"chaos_d0", CellKind::Number, true},
                                           {"chaos_exponent", CellKind::Number, true},
                                           {"chaos_renormalisations", CellKind::Whole, true},
                                           {"chaos_end", CellKind::Text, true},
                                           {"wall_seconds", CellKind::Seconds, false},
                                           {"wall_steps_per_second", CellKind::Seconds, true}};

constexpr ResultColumn kFinal{"final", CellKind::Number, false};

// The place of a result column in kResultColumns (its size: a final position or
// speed), or -1 for a setting.
int ResultKind(const std::string& name) {
  for (std::size_t i = 0; i < std::size(kResultColumns); ++i)
    if (name == kResultColumns[i].name) return static_cast<int>(i);
  return name.starts_with("final_") ? static_cast<int>(std::size(kResultColumns)) : -1;
}

const ResultColumn& ResultColumnOf(int kind) {
  return kind < static_cast<int>(std::size(kResultColumns)) ? kResultColumns[kind] : kFinal;
}

// Whether text is what the program writes for a value of this kind: the value read
// back, written again, gives the same text.
bool IsOwnText(CellKind kind, const std::string& text) {
  switch (kind) {
    case CellKind::Text: return true;
    case CellKind::Whole: {
      const auto n = WholeNumberFromText(text, std::numeric_limits<std::int64_t>::min(),
                                         std::numeric_limits<std::int64_t>::max());
      return n && std::to_string(*n) == text;
    }
    case CellKind::Number:
      if (text == "inf" || text == "-inf" || text == "nan") return true;
      try {
        const Extended v = TextToValue(text, ".");
        return std::isfinite(v) && ShortestText(v) == text;
      } catch (const QuondelError&) {
        return false;
      }
    case CellKind::Seconds: {
      double v = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
      if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0)
        return false;
      char again[32];
      const auto again_end = std::to_chars(again, again + sizeof again, v).ptr;
      return std::string_view(again, again_end - again) == text;
    }
  }
  return false;
}

Kind FieldKind(CellKind kind) {
  switch (kind) {
    case CellKind::Text: return Kind::Text;
    case CellKind::Whole: return Kind::Whole;
    case CellKind::Number:
    case CellKind::Seconds: return Kind::Number;
  }
  return Kind::None;
}

RowDifference Problem(std::string column, std::string problem) {
  return {false, std::move(column), {}, {}, std::move(problem)};
}

}  // namespace

SummaryRowCheck::SummaryRowCheck(const Family& family, const std::vector<Scenario>& scenarios,
                                 const RunSettings& settings)
    : SummaryRowCheck(SummaryColumns(family)) {
  family_ = &family;
  scenarios_ = &scenarios;
  settings_ = settings;
  for (const Scenario& scenario : scenarios) {
    TaonTable table;
    HeadlessControls controls(scenario.OwnStructure(), settings.law, settings.brake, settings.scale);
    try {
      LoadScenario(scenario, table, controls);
      own_step_.push_back(table.Different);
    } catch (const QuondelError&) {
      own_step_.push_back(std::nullopt);
    }
  }
}

SummaryRowCheck::SummaryRowCheck(std::vector<std::string> columns) : columns_(std::move(columns)) {
  auto column = [&](const char* name) {
    return static_cast<std::size_t>(std::find(columns_.begin(), columns_.end(), name) - columns_.begin());
  };
  for (const std::string& name : columns_) kinds_.push_back(ResultKind(name));
  end_ = column("end");
  stop_ = column("stop");
  fault_ = column("fault");
  end_step_ = column("end_step");
  end_taon_ = column("end_taon");
  end_distance_ = column("end_distance");
  steps_made_ = column("steps_made");
  time_step_ = column("time_step");
  steps_ = column("steps");
  for (const char* threshold : {"stop_outside", "stop_closer", "stop_apart", "stop_pair", "stop_chaos"})
    thresholds_.push_back(column(threshold));
  for (const char* taon :
       {"end_taon", "end_other", "farthest_taon", "spread_taon", "closest_taon", "closest_other"})
    taons_.push_back(column(taon));
}

std::optional<RowDifference> SummaryRowCheck::Check(std::uint64_t index, const std::vector<Cell>& cells,
                                                    SummaryRow& row) const {
  if (family_ && (index < 1 || index > family_->size()))
    return Problem("index", "there is no run " + std::to_string(index));
  if (cells.size() != columns_.size()) return Problem("", "a row of another width");
  SummaryRow wanted;
  if (family_) {
    const FamilyRun run = family_->Run(index);
    // The cells this command would make for the run before it runs, as MakeSummaryRow
    // makes them: the structure and time step as RunFamilyMember gives them.
    const Scenario& scenario = scenarios_->at(run.scenario);
    const RunSettings settings = SettingsForScenario(settings_, scenario);
    std::optional<Extended> time_step = settings_.time_step;
    for (const FieldSetting& v : run.values)
      if (!time_step && v.field.different) time_step = v.value;
    if (!time_step) time_step = own_step_.at(run.scenario);
    wanted = SettingsCells(*family_, run, scenario.label, settings,
                           settings.structure.value_or(scenario.OwnStructure()), time_step.value_or(0));
  }
  wanted.push_back({"version", Kind::Text, kVersion});

  auto text = [&](std::size_t column) { return cells[column].value_or(""); };
  // Another version's row may mean other things by the same columns: that comes first.
  if (text(columns_.size() - 1) != kVersion)
    return RowDifference{true, "version", text(columns_.size() - 1), kVersion, {}};
  const std::string end = text(end_);
  // A run whose scenario faulted as it loaded kept whatever time step the load had
  // reached.
  const bool load_fault = end == "faulted" && text(end_step_) == "0";

  row.clear();
  std::size_t setting = 0;
  // Another family's fingerprint is told only when no setting or value of the row shows
  // the difference, which says more.
  std::optional<RowDifference> other_family;
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const std::string& name = columns_[c];
    const Cell& stored = cells[c];
    const bool empty = !stored || stored->empty();
    if (kinds_[c] >= 0) {
      const ResultColumn& kind = ResultColumnOf(kinds_[c]);
      if (empty) {
        if (!kind.may_be_empty) return Problem(name, "its " + name + " is empty");
        row.push_back({name, Kind::None, {}});
      } else if (!IsOwnText(kind.kind, *stored)) {
        return Problem(name, "its " + name + " is '" + *stored + "'");
      } else {
        row.push_back({name, FieldKind(kind.kind), *stored});
      }
      continue;
    }
    if (!family_ && c + 1 < columns_.size()) {
      // Without the family, a setting's cell need only be the text that the program
      // writes for a value of its kind.
      const Kind kind = empty ? Kind::None : SummaryCellKind(name, *stored);
      if ((kind == Kind::Whole && !IsOwnText(CellKind::Whole, *stored)) ||
          (kind == Kind::Number && !IsOwnText(CellKind::Number, *stored)))
        return Problem(name, "its " + name + " is '" + *stored + "'");
      row.push_back({name, kind, stored.value_or("")});
      continue;
    }
    const SummaryField& w = family_ ? wanted.at(setting++) : wanted.back();
    if (c == time_step_ && load_fault && !empty && IsOwnText(CellKind::Number, *stored)) {
      row.push_back({name, Kind::Number, *stored});
      continue;
    }
    if (stored.value_or("") != w.text) {
      if (name == "name" || name == "index") return Problem(name, "its " + name + " is '" + *stored + "'");
      if (name != kFamilyKeyColumn) return RowDifference{true, name, stored.value_or(""), w.text, {}};
      if (!other_family) other_family = RowDifference{true, name, stored.value_or(""), w.text, {}};
    }
    row.push_back(w);
  }
  if (other_family) return other_family;

  // The cells of the end agree with one another, as only a run makes them.
  const std::string stop = text(stop_);
  if (end != "completed" && end != "stopped" && end != "faulted")
    return Problem("end", "its end is '" + end + "'");
  if ((end == "stopped") != !stop.empty() || (end == "faulted") != !text(fault_).empty())
    return Problem("end", "its end " + end + " does not go with its stop and fault");
  if (!stop.empty()) {
    // The row's own thresholds: with the family, they are those of its settings.
    const char* kinds[] = {"outside", "closer", "apart", "pair", "chaos"};
    bool had = false;
    for (std::size_t k = 0; k < std::size(kinds); ++k)
      had = had || (stop == kinds[k] && !text(thresholds_[k]).empty());
    if (!had) return Problem("stop", "its stop is '" + stop + "'");
    // The chaos indicator's stop has no taon: its exponent is the row's chaos_exponent.
    const bool chaos = stop == "chaos";
    if ((text(end_taon_).empty() || text(end_distance_).empty()) != chaos)
      return Problem("stop",
                     chaos ? "its stop chaos has a taon or distance" : "its stop has no taon or distance");
  }
  for (const std::size_t taon : taons_) {
    const std::string t = text(taon);
    if (!t.empty() && !WholeNumberFromText(t, 1, kTaonCount))
      return Problem(columns_[taon], "its " + columns_[taon] + " is '" + t + "'");
  }
  const std::string made_text = text(steps_made_);
  const std::int64_t made = *WholeNumberFromText(made_text, std::numeric_limits<std::int64_t>::min(),
                                                 std::numeric_limits<std::int64_t>::max());
  const auto steps = WholeNumberFromText(text(steps_), 0, std::numeric_limits<std::int64_t>::max());
  if (!steps) return Problem("steps", "its steps is '" + text(steps_) + "'");
  if (made < 0 || made > *steps || (end == "completed" && made != *steps))
    return Problem("steps_made", "its steps_made is '" + made_text + "'");
  return std::nullopt;
}

}  // namespace quondel::cli
