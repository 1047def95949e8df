// SummaryRowCheck: the settings' cells made as MakeSummaryRow makes them, every other
// cell read by its kind and written again, so that only the program's own text passes.
#include "families/summary_check.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>

#include "common/errors.h"
#include "common/number_text.h"
#include "families/family_run.h"

namespace quondel {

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
  // False for a cell that Check insists on in every row: its later lines dereference steps_made
  // and rely on that.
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
                                           {"seconds", CellKind::Seconds, false},
                                           {"steps_per_second", CellKind::Seconds, true}};

// Looks a column up by its whole name, then by the prefix final_; those columns share one entry, a
// number that may not be empty. nullptr sends the column to Check's comparison with the row the
// settings make.
const ResultColumn* ResultColumnNamed(const std::string& name) {
  for (const ResultColumn& c : kResultColumns)
    if (name == c.name) return &c;
  static const ResultColumn kFinal{"final", CellKind::Number, false};
  return name.starts_with("final_") ? &kFinal : nullptr;
}

// Whether text is what the program writes for a value of this kind: the value read
// back, written again, gives the same text.
bool IsOwnText(CellKind kind, const std::string& text) {
  switch (kind) {
    case CellKind::Text: return true;
    case CellKind::Whole: {
      const auto n = WholeNumberFromText(text, std::numeric_limits<std::int64_t>::min(),
                                         std::numeric_limits<std::int64_t>::max());
      // "007" reads as 7 and is written again as "7", so it fails.
      return n && std::to_string(*n) == text;
    }
    case CellKind::Number:
      // Accepted by their spelling here, because the isfinite test below turns down a value that
      // is not finite.
      if (text == "inf" || text == "-inf" || text == "nan") return true;
      try {
        const Extended v = TextToValue(text, ".");
        return std::isfinite(v) && ShortestText(v) == text;
      } catch (const QuondelError&) {
        // Text that does not read as a number is an answer here, not an error to pass on to the
        // caller.
        return false;
      }
    case CellKind::Seconds: {
      double v = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
      // from_chars stops at the first character it cannot use, so "1.5x" is caught by end. It also
      // reads "inf" and "nan", and NaN passes v < 0, hence isfinite.
      if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0)
        return false;
      // The shortest text of a double takes at most 24 characters, so to_chars cannot run out of
      // room.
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

// A row that cannot be right in itself: the leading false and the two empty texts set it apart
// from a differing setting, which Check returns with true and both texts.
RowDifference Problem(std::string column, std::string problem) {
  return {false, std::move(column), {}, {}, std::move(problem)};
}

}  // namespace

SummaryRowCheck::SummaryRowCheck(const Family& family, const std::vector<Scenario>& scenarios,
                                 const RunSettings& settings)
    : family_(family), scenarios_(scenarios), settings_(settings), columns_(SummaryColumns(family)) {
  // Loads each scenario once, so that Check need not do it for every row. own_step_ gets one entry
  // per scenario, in order, because Check indexes it by run.scenario; a load that throws leaves
  // nullopt to hold its place.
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

// Returns nullopt for a row that passes, and only then is row complete and checked: it is filled
// cell by cell, so after a difference it may hold just the cells before it.
std::optional<RowDifference> SummaryRowCheck::Check(std::uint64_t index, const std::vector<Cell>& cells,
                                                    SummaryRow& row) const {
  // Indexes start at 1. This must come before family_.Run, which is asked only for a run that
  // exists.
  if (index < 1 || index > family_.size())
    return Problem("index", "there is no run " + std::to_string(index));
  // The loops below use one position for columns_, cells and wanted, so the widths must agree
  // first.
  if (cells.size() != columns_.size()) return Problem("", "a row of another width");
  const FamilyRun run = family_.Run(index);
  // The row this command would make for the run, but for what its result fills.
  RunResult result;
  result.structure = settings_.structure.value_or(scenarios_.at(run.scenario).OwnStructure());
  // The first source that has a time step wins: the settings, then the run's first value whose
  // field is marked different, then the scenario's own. With none in the settings, 0.5 in such a
  // field and 0.1 in the scenario, the row must say 0.5.
  std::optional<Extended> time_step = settings_.time_step;
  for (const FieldSetting& v : run.values)
    if (!time_step && v.field.different) time_step = v.value;
  if (!time_step) time_step = own_step_.at(run.scenario);
  result.time_step = time_step.value_or(0);
  const SummaryRow wanted =
      MakeSummaryRow(family_, run, scenarios_.at(run.scenario).label, settings_, result);

  // A name that is no column gives an empty cell; it is static because a reference to it is
  // returned.
  auto cell = [&](const char* name) -> const Cell& {
    for (std::size_t c = 0; c < columns_.size(); ++c)
      if (columns_[c] == name) return cells[c];
    static const Cell kNone;
    return kNone;
  };
  const std::string end = cell("end").value_or("");
  const bool load_fault = end == "faulted" && cell("end_step") == Cell("0");

  row.clear();
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const std::string& name = columns_[c];
    const Cell& stored = cells[c];
    // A JSON null and an empty CSV field count as the same.
    const bool empty = !stored || stored->empty();
    if (const ResultColumn* kind = ResultColumnNamed(name)) {
      if (empty) {
        if (!kind->may_be_empty) return Problem(name, "its " + name + " is empty");
        row.push_back({name, Kind::None, {}});
      } else if (!IsOwnText(kind->kind, *stored)) {
        return Problem(name, "its " + name + " is '" + *stored + "'");
      } else {
        row.push_back({name, FieldKind(kind->kind), *stored});
      }
      continue;
    }
    // A run whose scenario faulted as it loaded kept whatever time step the load had
    // reached.
    if (name == "time_step" && load_fault && !empty && IsOwnText(CellKind::Number, *stored)) {
      row.push_back({name, Kind::Number, *stored});
      continue;
    }
    const SummaryField& w = wanted[c];
    if (stored.value_or("") != w.text) {
      // A wrong name or index means the row is not this run's, which is a problem; another cell
      // that differs is reported as a setting, with the stored and the wanted text.
      if (name == "name" || name == "index") return Problem(name, "its " + name + " is '" + *stored + "'");
      return RowDifference{true, name, stored.value_or(""), w.text, {}};
    }
    row.push_back(w);
  }

  // The cells of the end agree with one another, as only a run makes them.
  const std::string stop = cell("stop").value_or("");
  if (end != "completed" && end != "stopped" && end != "faulted")
    return Problem("end", "its end is '" + end + "'");
  // stop is filled exactly when the end is "stopped", and fault exactly when it is "faulted": a
  // "completed" row with a fault text fails.
  if ((end == "stopped") != !stop.empty() || (end == "faulted") != !cell("fault").value_or("").empty())
    return Problem("end", "its end " + end + " does not go with its stop and fault");
  if (!stop.empty()) {
    static const std::set<std::string> kStops = {"outside", "closer", "apart"};
    // The stop's name leads to its threshold: "closer" needs a filled stop_closer, since a
    // condition that was not set cannot end a run.
    if (!kStops.contains(stop) || cell(("stop_" + stop).c_str()).value_or("").empty())
      return Problem("stop", "its stop is '" + stop + "'");
    if (cell("end_taon").value_or("").empty() || cell("end_distance").value_or("").empty())
      return Problem("stop", "its stop has no taon or distance");
  }
  // IsOwnText let any 64-bit whole number through; here a filled cell must also lie from 1 to
  // kTaonCount.
  for (const char* taon :
       {"end_taon", "end_other", "farthest_taon", "spread_taon", "closest_taon", "closest_other"}) {
    const std::string text = cell(taon).value_or("");
    if (!text.empty() && !WholeNumberFromText(text, 1, kTaonCount))
      return Problem(taon, std::string("its ") + taon + " is '" + text + "'");
  }
  // Both dereferences hold because the loop above has already refused an empty steps_made and one
  // that does not read within these same limits.
  const std::int64_t made =
      *WholeNumberFromText(*cell("steps_made"), std::numeric_limits<std::int64_t>::min(),
                           std::numeric_limits<std::int64_t>::max());
  // With steps at 1000, a stopped or faulted run may have made 0 to 1000, a completed one exactly
  // 1000.
  if (made < 0 || made > settings_.steps || (end == "completed" && made != settings_.steps))
    return Problem("steps_made", "its steps_made is '" + *cell("steps_made") + "'");
  return std::nullopt;
}

}  // namespace quondel
