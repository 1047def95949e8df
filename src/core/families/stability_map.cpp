// StabilityMapMaker: the rows kept small (the field texts, the end, the value), the grid
// made once they are all in.
#include "families/stability_map.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "common/errors.h"
#include "common/number_text.h"
#include "families/family.h"
#include "families/summary.h"

namespace quondel {

namespace {

// Two checks end their message with this text: the constructor when the summary has no
// chaos_exponent column, and Add when a run's chaos cell is empty. Both wrap it in std::string,
// since a std::string_view cannot be appended to a std::string with +.
constexpr std::string_view kWithoutChaos =
    "its runs were made without the chaos indicator (quondel-run's --chaos, Python's chaos=True)";

// One row per measure ties the enumerator to its name on the command side, its summary column and
// its label. A null column means the measure has no number, and the maker then leaves
// value_column_ unset.
struct MeasureInfo {
  MapMeasure measure;
  const char* name;
  const char* column;  // nullptr: none
  const char* label;
};
// End must stay first, because InfoOf falls back to the first entry for a measure it does not
// find.
constexpr MeasureInfo kMeasures[] = {
    {MapMeasure::End, "end", nullptr, "how the run ended"},
    {MapMeasure::Steps, "steps", "steps_made", "steps made"},
    {MapMeasure::Spread, "spread", "spread", "spread: farthest from the centroid (length)"},
    {MapMeasure::Closest, "closest", "closest", "closest two moving taons (length)"},
    {MapMeasure::Farthest, "farthest", "farthest", "farthest from the centre (length)"},
    {MapMeasure::Chaos, "chaos", "chaos_exponent", "largest Lyapunov exponent (1 / unit of time)"},
};

const MeasureInfo& InfoOf(MapMeasure measure) {
  for (const MeasureInfo& info : kMeasures)
    if (info.measure == measure) return info;
  return kMeasures[0];
}

// A number cell as the summary writes it; "inf", "-inf" and "nan" are its values that
// are not finite.
Extended NumberOf(const std::string& column, const std::string& text) {
  // The three spellings that are not finite are matched here, before the general parser sees the
  // text.
  if (text == "inf") return std::numeric_limits<Extended>::infinity();
  if (text == "-inf") return -std::numeric_limits<Extended>::infinity();
  if (text == "nan") return std::numeric_limits<Extended>::quiet_NaN();
  try {
    // Empty text and text with a space skip the parser and fall to the throw below, as does a
    // ConvertError, so a bad cell gives the same message naming its column whatever the cause.
    if (!text.empty() && text.find(' ') == std::string::npos) return TextToValue(text, ".");
  } catch (const ConvertError&) {
  }
  throw FamilyError("'" + text + "' in the column " + column + " is not a number");
}

MapEnd EndOf(const std::optional<std::string>& end, const std::optional<std::string>& stop) {
  // A missing cell counts as empty text, so a row without an end matches none of the cases below
  // and is refused.
  const std::string e = end.value_or(""), s = stop.value_or("");
  if (e == "completed") return MapEnd::Completed;
  if (e == "faulted") return MapEnd::Faulted;
  if (e == "stopped" && s == "outside") return MapEnd::StoppedOutside;
  if (e == "stopped" && s == "closer") return MapEnd::StoppedCloser;
  if (e == "stopped" && s == "apart") return MapEnd::StoppedApart;
  if (e == "stopped" && s == "pair") return MapEnd::StoppedPair;
  throw FamilyError("'" + e + (s.empty() ? "" : " " + s) + "' is no end of a run");
}

// The ticks of a field: each value once, in the order of the runs (the family's).
struct Ticks {
  std::vector<std::string> texts;
  std::vector<Extended> values;
  std::map<std::string, std::size_t> place;
  void Add(const std::string& column, const std::string& text) {
    // emplace inserts only a text not met before, and the size it stores is the place the text is
    // about to take. The texts "1", "2", "1" give the places 0 and 1. The match is by text, so "1"
    // and "1.0" would be two ticks of equal value.
    if (place.emplace(text, texts.size()).second) {
      texts.push_back(text);
      values.push_back(NumberOf(column, text));
    }
  }
};

}  // namespace

std::optional<MapMeasure> MapMeasureNamed(std::string_view name) {
  for (const MeasureInfo& info : kMeasures)
    if (name == info.name) return info.measure;
  return std::nullopt;
}

const char* MapMeasureName(MapMeasure measure) { return InfoOf(measure).name; }

std::optional<std::string> MapMeasureColumn(MapMeasure measure) {
  const char* column = InfoOf(measure).column;
  return column ? std::optional<std::string>(column) : std::nullopt;
}

std::string MapMeasureLabel(MapMeasure measure) { return InfoOf(measure).label; }

const char* MapEndName(MapEnd end) {
  // The switch has no default, so a compiler that checks enum switches can point out an enumerator
  // left without a name. The return after it serves a value outside the enumerators.
  switch (end) {
    case MapEnd::None: return "no run";
    case MapEnd::Completed: return "completed";
    case MapEnd::StoppedOutside: return "stopped: outside";
    case MapEnd::StoppedCloser: return "stopped: closer";
    case MapEnd::StoppedApart: return "stopped: apart";
    case MapEnd::Faulted: return "faulted";
    case MapEnd::StoppedPair: return "stopped: pair";
  }
  return "";
}

bool MapCell::finite() const { return value && std::isfinite(*value); }

int StabilityMap::ColourIndex(Extended value) const {
  // With no finite value, or with low equal to high, there is no range to divide by, so the middle
  // index stands for the whole map.
  if (!low || !high || !(*high > *low)) return 128;
  // The value's share of the range is scaled to 0..255 and rounded: with low 2 and high 4, 2.5
  // gives 0.25 * 255 = 63.75, so index 64. The clamp holds a value from outside the range to the
  // nearest end.
  const Extended at = (value - *low) / (*high - *low) * 255;
  return static_cast<int>(std::clamp<Extended>(std::nearbyint(at), 0, 255));
}

StabilityMapMaker::StabilityMapMaker(std::vector<std::string> columns, MapMeasure measure,
                                     std::vector<std::string> fields)
    : columns_(std::move(columns)), measure_(measure), wanted_(std::move(fields)) {
  index_ = Column("index");
  scenario_ = Column("scenario");
  end_ = Column("end");
  stop_ = Column("stop");
  const std::size_t structure = Column("structure");
  // The family's own fields are recognised only by lying between scenario and structure. A fixed
  // column put between these two by the summary writer would be taken for a field here.
  for (std::size_t c = scenario_ + 1; c < structure; ++c) field_columns_.push_back(c);
  if (const auto column = MapMeasureColumn(measure)) {
    const auto found = std::find(columns_.begin(), columns_.end(), *column);
    if (found == columns_.end())
      throw FamilyError("it has no column " + *column +
                        (measure == MapMeasure::Chaos ? ": " + std::string(kWithoutChaos) : ""));
    value_column_ = static_cast<std::size_t>(found - columns_.begin());
  }
  // chaos_ is set for this measure alone, so maps of other measures accept runs made without the
  // indicator.
  if (measure == MapMeasure::Chaos) chaos_ = Column("chaos");
  if (wanted_.size() == 2 && wanted_[0] == wanted_[1])
    throw FamilyError("'" + wanted_[0] + "' is given as both fields of the map");
  for (const std::string& name : wanted_) {
    const auto found = std::find(columns_.begin() + static_cast<std::ptrdiff_t>(scenario_) + 1,
                                 columns_.begin() + static_cast<std::ptrdiff_t>(structure), name);
    if (found == columns_.begin() + static_cast<std::ptrdiff_t>(structure))
      throw FamilyError("'" + name + "' is not a field of its runs");
  }
}

std::size_t StabilityMapMaker::Column(const std::string& name) const {
  const auto found = std::find(columns_.begin(), columns_.end(), name);
  if (found == columns_.end()) throw FamilyError("it has no column " + name);
  return static_cast<std::size_t>(found - columns_.begin());
}

void StabilityMapMaker::Add(const std::vector<std::optional<std::string>>& cells) {
  // The width is checked first because the indices found by the constructor are used on the row
  // unchecked from here on. All checks that can refuse a row come before scenarios_, first_ and
  // runs_ change, so a refused row leaves no trace in the maker.
  if (cells.size() != columns_.size()) throw FamilyError("a row of another width");
  const auto text = [&](std::size_t c) { return cells[c].value_or(""); };
  Run run;
  // Indices start at 1, which leaves 0 free to mean a cell without a run.
  const auto index = WholeNumberFromText(text(index_), 1, std::numeric_limits<std::int64_t>::max());
  if (!index) throw FamilyError("'" + text(index_) + "' is not an index");
  run.index = static_cast<std::uint64_t>(*index);
  for (const std::size_t c : field_columns_) run.fields.push_back(text(c));
  run.end = EndOf(cells[end_], cells[stop_]);
  // A run made without the twin has no exponent to show, not one that is not finite.
  if (chaos_ && text(*chaos_).empty())
    throw FamilyError("run " + text(index_) + " has no chaos_exponent: " + std::string(kWithoutChaos));
  // An empty cell leaves the run without a value instead of failing. The run still gets its cell
  // and its end on the map.
  if (value_column_ && cells[*value_column_] && !cells[*value_column_]->empty())
    run.value = NumberOf(columns_[*value_column_], *cells[*value_column_]);
  if (std::find(scenarios_.begin(), scenarios_.end(), text(scenario_)) == scenarios_.end())
    scenarios_.push_back(text(scenario_));
  if (runs_.empty()) first_ = cells;
  runs_.push_back(std::move(run));
}

StabilityMap StabilityMapMaker::Make() const {
  if (runs_.empty()) throw FamilyError("it holds no run to map");
  if (scenarios_.size() > 1)
    throw FamilyError("a map is of one scenario, and its runs are of " + std::to_string(scenarios_.size()) +
                      ": " + scenarios_[0] + ", " + scenarios_[1] + (scenarios_.size() > 2 ? ", ..." : ""));
  // The runs in the order of their index, without a copy of each.
  std::vector<std::reference_wrapper<const Run>> runs(runs_.begin(), runs_.end());
  // Sorting fixes three things at once: the order of the ticks, which of two runs with the same
  // field values gets the cell, and which run is the front one. Rows may therefore be added in any
  // order.
  std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.index < b.index; });

  // The mapped fields, by their place among the field columns.
  std::vector<std::size_t> mapped;
  for (std::size_t f = 0; f < field_columns_.size(); ++f) {
    const std::string& name = columns_[field_columns_[f]];
    // Comparing each run with the front one is enough, since texts that all equal the first also
    // equal each other. A single run therefore has no field that differs.
    const bool differs = std::any_of(
        runs.begin(), runs.end(), [&](const Run& r) { return r.fields[f] != runs.front().get().fields[f]; });
    // Fields asked for by name are mapped even when they hold one value. Without names, only those
    // that differ are taken.
    if (wanted_.empty() ? differs : std::find(wanted_.begin(), wanted_.end(), name) != wanted_.end())
      mapped.push_back(f);
  }
  if (!wanted_.empty())  // in the order asked for
    std::sort(mapped.begin(), mapped.end(), [&](std::size_t a, std::size_t b) {
      return std::find(wanted_.begin(), wanted_.end(), columns_[field_columns_[a]]) <
             std::find(wanted_.begin(), wanted_.end(), columns_[field_columns_[b]]);
    });
  if (mapped.empty())
    throw FamilyError("no field of its runs takes more than one value: there is nothing to map");
  if (mapped.size() > 2) {
    std::string names;
    for (const std::size_t f : mapped) names += (names.empty() ? "" : ", ") + columns_[field_columns_[f]];
    throw FamilyError("a map is of one or two varied fields, and its runs vary " +
                      std::to_string(mapped.size()) + ": " + names);
  }

  StabilityMap map;
  map.measure = measure_;
  Ticks row_ticks, column_ticks;
  const bool two = mapped.size() == 2;
  // The last mapped field runs across. With two fields the first goes down the rows; with one
  // there is only the across direction.
  const std::size_t across = two ? mapped[1] : mapped[0];
  for (const std::size_t f : mapped) map.fields.push_back(columns_[field_columns_[f]]);
  for (const Run& r : runs) {
    if (two) row_ticks.Add(map.fields[0], r.fields[mapped[0]]);
    column_ticks.Add(columns_[field_columns_[across]], r.fields[across]);
  }
  // One empty tick makes rows() 1, so the grid size and the cell index work for one field just as
  // for two.
  if (!two) row_ticks.texts = {""}, row_ticks.values = {0};
  map.row_ticks = row_ticks.texts;
  map.row_values = row_ticks.values;
  map.column_ticks = column_ticks.texts;
  map.column_values = column_ticks.values;
  // Every cell starts with the end None and index 0, and a combination of values that no run has
  // stays that way.
  map.cells.resize(map.rows() * map.columns());
  for (const Run& r : runs) {
    const std::size_t row = two ? row_ticks.place.at(r.fields[mapped[0]]) : 0;
    MapCell& cell = map.cells[row * map.columns() + column_ticks.place.at(r.fields[across])];
    // A filled cell is kept. As the runs come by rising index, runs 3 and 7 with the same values
    // leave run 3 in the cell, and run 7 does not touch low or high either.
    if (cell.end != MapEnd::None) continue;
    cell = {r.end, r.index, r.value};
    // Infinite and NaN values stay in their cells but out of the range, where one infinity would
    // make the colour scale useless for the rest.
    if (cell.finite()) {
      if (!map.low || *r.value < *map.low) map.low = r.value;
      if (!map.high || *r.value > *map.high) map.high = r.value;
    }
  }

  // The title: the scenario, the fields set, and the settings its runs share.
  map.title = scenarios_[0];
  // A setting whose column the summary lacks reads as empty, and the loop below leaves empty
  // settings out of the title.
  const auto cell = [&](const std::string& name) -> std::string {
    const auto found = std::find(columns_.begin(), columns_.end(), name);
    return found == columns_.end() ? ""
                                   : first_[static_cast<std::size_t>(found - columns_.begin())].value_or("");
  };
  for (std::size_t f = 0; f < field_columns_.size(); ++f)
    if (std::find(mapped.begin(), mapped.end(), f) == mapped.end())
      map.title += " " + columns_[field_columns_[f]] + "=" + runs.front().get().fields[f];
  std::string settings;
  for (const char* name : {"structure", "law", "time_step", "steps", "stop_outside", "stop_closer",
                           "stop_apart", "stop_pair", "chaos", "chaos_every", "stop_chaos"}) {
    const std::string value = cell(name);
    if (!value.empty()) settings += (settings.empty() ? "" : ", ") + std::string(name) + " " + value;
  }
  if (!settings.empty()) map.title += " (" + settings + ")";
  return map;
}

StabilityMap MapOfSummary(std::string_view text, bool json, MapMeasure measure,
                          std::vector<std::string> fields) {
  std::vector<std::string> columns;
  std::optional<StabilityMapMaker> maker;
  // The maker is built at the first row, not before, because columns is filled by the reader.
  // fields is copied, not moved, since the check after the reading needs it too.
  ReadAnySummary(text, json ? SummaryFormat::Json : SummaryFormat::Csv, columns, [&](const StoredRow& row) {
    if (!maker) maker.emplace(columns, measure, fields);
    maker->Add(row.cells);
  });
  // With no rows the constructor is still run for its checks, so a summary lacking a needed column
  // or a requested field is reported as that, before the complaint that it holds no run.
  if (!maker) StabilityMapMaker(columns, measure, fields);
  return maker ? maker->Make() : throw FamilyError("it holds no run to map");
}

}  // namespace quondel
