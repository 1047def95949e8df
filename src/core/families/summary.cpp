// The summary's columns and rows, and their CSV and JSON texts.
#include "families/summary.h"

#include <charconv>
#include <cmath>

#include "common/number_text.h"
#include "common/utf8.h"
#include "common/version.h"
#include "runs/control_names.h"

namespace quondel {

namespace {

using Kind = SummaryField::Kind;

// The columns before the family's own fields, and those after them.
// family_runs, the family's size in every row, and family_key, its fingerprint, let the
// shares of a family prove that together they hold all of it and nothing of another; both
// are empty for the probes of a search, which has no size.
constexpr const char* kLeading[] = {"name", "index", kFamilyRunsColumn, kFamilyKeyColumn, "scenario"};
// The order here is a contract with SettingsCells and MakeSummaryRow, which push their cells by
// position: SettingsCells fills structure to stop_pair and the chaos settings, MakeSummaryRow the
// rest from steps_made on. A name moved or added here needs the same change there, or the CSV
// header no longer fits its records. "structure" must stay first, as the map maker takes the
// columns between "scenario" and "structure" for the family's fields.
constexpr const char* kTrailing[] = {
    "structure",     "law",           "brake",         "scale",           "time_step",
    "steps",         "stop_outside",  "stop_closer",   "stop_apart",      "stop_pair",
    "steps_made",    "end",           "stop",          "end_step",        "end_taon",
    "end_other",     "end_distance",  "fault",         "checkpoint_step", "farthest",
    "farthest_taon", "farthest_step", "spread",        "spread_taon",     "spread_step",
    "closest",       "closest_taon",  "closest_other", "closest_step"};
// The chaos indicator's settings, after stop_pair, and its results, after closest_step.
constexpr const char* kChaosSettings[] = {"chaos", "chaos_every", "stop_chaos"};
// MakeSummaryRow pushes these four in this order, after closest_step and before the final
// positions.
constexpr const char* kChaosResults[] = {"chaos_d0", "chaos_exponent", "chaos_renormalisations", "chaos_end"};

SummaryField Text(std::string name, std::string text) {
  return {std::move(name), Kind::Text, std::move(text)};
}
SummaryField Whole(std::string name, std::int64_t n) {
  return {std::move(name), Kind::Whole, std::to_string(n)};
}
// The text is empty, so CSV shows an empty cell, while JsonObject goes by the kind and writes
// null.
SummaryField None(std::string name) { return {std::move(name), Kind::None, {}}; }
// NaN is spelled here so that it has one form, "nan", which JsonObject compares against and the
// map maker reads back.
SummaryField Number(std::string name, Extended v) {
  return {std::move(name), Kind::Number, std::isnan(v) ? std::string("nan") : ShortestText(v)};
}
// std::to_chars ignores the locale and gives the shortest digits that read back as the same
// double. Those take at most 24 characters, so the buffer suffices and the error code is not
// looked at.
SummaryField Seconds(std::string name, double v) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  return {std::move(name), Kind::Number, std::string(text, end)};
}
// n is evaluated by the caller even when known is false, which is why callers with a possibly
// missing source pass a 0 in its place.
SummaryField WholeOrNone(std::string name, bool known, std::int64_t n) {
  return known ? Whole(std::move(name), n) : None(std::move(name));
}

bool NeedsQuotes(std::string_view text) { return text.find_first_of(",\"\r\n") != std::string_view::npos; }

void AppendCsvField(std::string& out, std::string_view text) {
  if (!NeedsQuotes(text)) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    // A quote inside a quoted field is doubled: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

// A JSON string. A byte that is no part of valid UTF-8 (a file name may hold one) is
// written as the lone surrogate U+DC80 + byte, as Python's file names carry it.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    char escape[8];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n' || c == '\r' || c == '\t') {
      out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : "\\t";
    } else if (c < 0x20) {
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else if (const std::size_t length = Utf8Length(text, at); length > 0) {
      out += text.substr(at, length);
      at += length;
      // at has already moved past the whole sequence. Falling through to the increment below would
      // skip the byte after it.
      continue;
    } else {
      std::snprintf(escape, sizeof escape, "\\u%04x", 0xDC00 + c);
      out += escape;
    }
    ++at;
  }
  out += '"';
}

}  // namespace

// Settings come before variations, the order in which SettingsCells pushes their values.
std::vector<std::string> SummaryColumns(const Family& family) {
  std::vector<std::string> fields;
  for (const FieldSetting& s : family.settings()) fields.push_back(s.name);
  for (const Variation& v : family.variations()) fields.push_back(v.name);
  return SummaryColumns(fields);
}

std::vector<std::string> SummaryColumns(const std::vector<std::string>& fields) {
  std::vector<std::string> columns(std::begin(kLeading), std::end(kLeading));
  columns.insert(columns.end(), fields.begin(), fields.end());
  for (const char* name : kTrailing) {
    columns.push_back(name);
    // Comparing the std::string just pushed compares characters. Comparing name itself with the
    // literal would compare pointers.
    if (columns.back() == "stop_pair")
      columns.insert(columns.end(), std::begin(kChaosSettings), std::end(kChaosSettings));
  }
  columns.insert(columns.end(), std::begin(kChaosResults), std::end(kChaosResults));
  // Taons are numbered from 1 and each has its four columns together: final_x1, final_y1,
  // final_speed_x1, final_speed_y1, then final_x2. MakeSummaryRow fills them in the same nesting.
  for (int i = 1; i <= kTaonCount; ++i)
    for (const char* quantity : {"final_x", "final_y", "final_speed_x", "final_speed_y"})
      columns.push_back(quantity + std::to_string(i));
  for (const char* last : {"wall_seconds", "wall_steps_per_second", "version"}) columns.push_back(last);
  return columns;
}

// Gives the kind of a filled cell from its column's name alone, so it never returns None. It has
// to agree with the kinds that SettingsCells and MakeSummaryRow give their cells; a new text or
// whole column must be added to the lists, since a name not recognised counts as a Number.
SummaryField::Kind SummaryColumnKind(std::string_view column) {
  for (const char* text : {"name", "scenario", "structure", "law", "stop_pair", "end", "stop", "fault",
                           "version", "chaos", "chaos_end", kFamilyKeyColumn})
    if (column == text) return Kind::Text;
  for (const char* whole :
       {"index", kFamilyRunsColumn, "brake", "scale", "steps", "steps_made", "checkpoint_step",
        "closest_other", "end_other", "chaos_every", "chaos_renormalisations"})
    if (column == whole) return Kind::Whole;
  // The suffixes cover columns such as end_step and spread_taon. time_step has the same ending but
  // holds a real number, so it is excluded and falls through to Number.
  if (column != "time_step" && (column.ends_with("_step") || column.ends_with("_taon"))) return Kind::Whole;
  return Kind::Number;
}

// stop_apart is the one column whose kind depends on its cell: "1.5x" is a factor and a Text,
// while "3" is a distance and a Number.
SummaryField::Kind SummaryCellKind(std::string_view column, std::string_view text) {
  if (column == "stop_apart" && text.ends_with('x')) return Kind::Text;
  return SummaryColumnKind(column);
}

// Builds the front part of a row, from name to stop_chaos, out of what is known before a run.
// MakeSummaryRow appends the results to it. Every branch pushes a cell even when there is nothing
// to tell, because a skipped one would shift all later cells under the wrong columns.
SummaryRow SettingsCells(const Family& family, const FamilyRun& run, const std::string& scenario_label,
                         const RunSettings& settings, Structure structure, Extended time_step) {
  SummaryRow row;
  row.push_back(Text("name", run.name));
  row.push_back(Whole("index", static_cast<std::int64_t>(run.index)));
  // Only a run of the grid carries the family's size and key; for others both cells are None.
  row.push_back(WholeOrNone(kFamilyRunsColumn, run.in_grid, static_cast<std::int64_t>(family.size())));
  row.push_back(run.in_grid ? Text(kFamilyKeyColumn, family.key()) : None(kFamilyKeyColumn));
  row.push_back(Text("scenario", scenario_label));
  for (const FieldSetting& s : family.settings()) row.push_back(Number(s.name, s.value));
  for (std::size_t v = 0; v < family.variations().size(); ++v)
    row.push_back(Number(family.variations()[v].name, run.varied[v]));
  row.push_back(Text("structure", StructureName(structure)));
  row.push_back(Text("law", LawName(settings.law)));
  // The enumerators of brake and scale are written one higher than their value, so the one with
  // value 0 appears as 1.
  row.push_back(Whole("brake", static_cast<int>(settings.brake) + 1));
  row.push_back(Whole("scale", static_cast<int>(settings.scale) + 1));
  row.push_back(Number("time_step", time_step));
  row.push_back(Whole("steps", settings.steps));
  const StopConditions stops = RunStopConditions(settings);
  // The pairs hold pointers to the optionals in stops, so *threshold asks whether a threshold is
  // set and **threshold reads it.
  for (const auto& [name, threshold] :
       {std::pair{"stop_outside", &stops.outside}, {"stop_closer", &stops.closer}})
    row.push_back(*threshold ? Number(name, **threshold) : None(name));
  // A threshold given as a factor is a text: "1.5x".
  if (stops.apart_factor)
    row.push_back(Text("stop_apart", ApartText(stops)));
  else
    row.push_back(stops.apart ? Number("stop_apart", *stops.apart) : None("stop_apart"));
  row.push_back(stops.pairs.empty() ? None("stop_pair") : Text("stop_pair", PairsText(stops)));
  // The chaos indicator as asked for: its d0 given (default: relative to the structure),
  // its interval, its stop.
  if (settings.chaos) {
    // The cell is Text in both cases because it may hold the word "default", which a d0 of zero or
    // below gives. It is never empty when the indicator is on, and the map maker relies on that to
    // tell runs made without it.
    row.push_back(settings.chaos_d0 > 0 ? Text("chaos", ShortestText(settings.chaos_d0))
                                        : Text("chaos", "default"));
    // When no interval was given, the default one is written out, so the row shows the interval by
    // its number.
    row.push_back(Whole("chaos_every", settings.chaos_every.value_or(kChaosInterval)));
  } else {
    row.push_back(None("chaos"));
    row.push_back(None("chaos_every"));
  }
  row.push_back(stops.chaos ? Number("stop_chaos", *stops.chaos) : None("stop_chaos"));
  return row;
}

SummaryRow MakeSummaryRow(const Family& family, const FamilyRun& run, const std::string& scenario_label,
                          const RunSettings& settings, const RunResult& result) {
  SummaryRow row = SettingsCells(family, run, scenario_label, settings, result.structure, result.time_step);
  // The steps this run made: a run from a snapshot counts on from the snapshot's step.
  const std::int64_t made = result.steps_done - result.start_step;
  row.push_back(Whole("steps_made", made));

  const RunEnd& end = result.end;
  row.push_back(Text("end", RunEndName(end.kind)));
  const std::optional<StopEvent>& stop = end.stop;
  row.push_back(stop ? Text("stop", StopKindName(stop->kind)) : None("stop"));
  // Later assignments win: the last step done, then the step of a stop if there was one, then the
  // step of the fault for a faulted run.
  std::int64_t end_step = result.steps_done;
  if (stop) end_step = stop->step;
  if (end.kind == RunEndKind::Faulted) end_step = end.fault_step;
  row.push_back(Whole("end_step", end_step));
  // Taon number 0 means that no taon is concerned, so the cell is left empty. The same rule
  // governs the measures below.
  row.push_back(WholeOrNone("end_taon", stop && stop->taon != 0, stop ? stop->taon : 0));
  row.push_back(WholeOrNone("end_other", stop && stop->other != 0, stop ? stop->other : 0));
  // A stop of the chaos indicator has no taon, and its exponent is chaos_exponent's.
  row.push_back(stop && stop->kind != StopKind::Chaos ? Number("end_distance", stop->distance)
                                                      : None("end_distance"));
  row.push_back(end.kind == RunEndKind::Faulted ? Text("fault", end.fault) : None("fault"));
  // A negative step stands for no checkpoint. Step 0 is a real one and is written.
  row.push_back(WholeOrNone("checkpoint_step", result.checkpoint_step >= 0, result.checkpoint_step));

  const RunMeasures& m = result.measures;
  for (const auto& [name, extreme] : {std::pair{"farthest", &m.farthest}, {"spread", &m.spread}}) {
    // Distance, taon and step stand or fall together: without a taon all three cells are None, so
    // a distance that was never measured is not shown as a number.
    const bool known = extreme->taon != 0;
    row.push_back(known ? Number(name, extreme->distance) : None(name));
    row.push_back(WholeOrNone(std::string(name) + "_taon", known, extreme->taon));
    row.push_back(WholeOrNone(std::string(name) + "_step", known, extreme->step));
  }
  const bool close_known = m.closest.taon != 0;
  row.push_back(close_known ? Number("closest", m.closest.distance) : None("closest"));
  row.push_back(WholeOrNone("closest_taon", close_known, m.closest.taon));
  row.push_back(WholeOrNone("closest_other", close_known, m.closest.other));
  row.push_back(WholeOrNone("closest_step", close_known, m.closest.step));

  const ChaosResult* chaos = result.chaos ? &*result.chaos : nullptr;
  // The exponent can be missing even when the indicator ran. chaos_d0 is then filled while
  // chaos_exponent stays empty, and a map of chaos gives that run a cell without a value.
  const std::optional<Extended> exponent = chaos ? chaos->Exponent() : std::nullopt;
  row.push_back(chaos ? Number("chaos_d0", chaos->d0) : None("chaos_d0"));
  row.push_back(exponent ? Number("chaos_exponent", *exponent) : None("chaos_exponent"));
  row.push_back(WholeOrNone("chaos_renormalisations", chaos != nullptr, chaos ? chaos->renormalisations : 0));
  // An indicator still running when the run ended leaves chaos_end empty.
  row.push_back(chaos && chaos->end != ChaosEndKind::Running ? Text("chaos_end", ChaosEndText(*chaos))
                                                             : None("chaos_end"));

  const TaonTable& t = result.table;
  for (int i = 1; i <= kTaonCount; ++i) {
    const std::string n = std::to_string(i);
    row.push_back(Number("final_x" + n, t.CurX[i]));
    row.push_back(Number("final_y" + n, t.CurY[i]));
    row.push_back(Number("final_speed_x" + n, t.CurVX[i]));
    row.push_back(Number("final_speed_y" + n, t.CurVY[i]));
  }
  row.push_back(Seconds("wall_seconds", result.seconds));
  // The rate counts the steps made by this run, not those of the snapshot it began from: 600 steps
  // in 1.5 seconds give 400. A time of zero gives an empty cell instead of a division by zero.
  row.push_back(result.seconds > 0
                    ? Seconds("wall_steps_per_second", static_cast<double>(made) / result.seconds)
                    : None("wall_steps_per_second"));
  row.push_back(Text("version", kVersion));
  return row;
}

SummaryRow RunFamilyRow(const Family& family, const std::vector<Scenario>& scenarios, std::uint64_t index,
                        const RunSettings& settings, StepWatcher* watcher) {
  const FamilyRun run = family.Run(index);
  // at() throws std::out_of_range if the run names a scenario beyond the list.
  return RunFamilyRow(family, run, scenarios.at(run.scenario), settings, watcher);
}

SummaryRow RunFamilyRow(const Family& family, const FamilyRun& run, const Scenario& scenario,
                        const RunSettings& given, StepWatcher* watcher) {
  // The settings are adapted to the scenario once, and the same copy goes to the controls, the run
  // and the row, so the row records what the run was really given.
  const RunSettings settings = SettingsForScenario(given, scenario);
  HeadlessControls controls(scenario.OwnStructure(), settings.law, settings.brake, settings.scale);
  const RunResult result = RunFamilyMember(scenario, run.values, settings, controls, watcher);
  return MakeSummaryRow(family, run, scenario.label, settings, result);
}

std::string CsvHeader(const std::vector<std::string>& columns) {
  std::string out;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    if (c > 0) out += ',';
    AppendCsvField(out, columns[c]);
  }
  return out + "\n";
}

// Only the texts are written, so CSV does not keep the kinds; a reader has to get them back from
// the column names. The record must have as many cells as the header, which is not checked here.
std::string CsvRecord(const SummaryRow& row) {
  std::string out;
  for (std::size_t c = 0; c < row.size(); ++c) {
    if (c > 0) out += ',';
    AppendCsvField(out, row[c].text);
  }
  return out + "\n";
}

std::string JsonObject(const SummaryRow& row) {
  std::string out = "{";
  for (std::size_t c = 0; c < row.size(); ++c) {
    if (c > 0) out += ", ";
    AppendJsonString(out, row[c].name);
    out += ": ";
    const SummaryField& f = row[c];
    // JSON has no number for infinity or NaN, so these three texts are written as strings. Other
    // numbers go out bare, with the digits they have in the CSV.
    const bool finite = f.text != "inf" && f.text != "-inf" && f.text != "nan";
    if (f.kind == Kind::None)
      out += "null";
    else if (f.kind == Kind::Whole || (f.kind == Kind::Number && finite))
      out += f.text;
    else
      AppendJsonString(out, f.text);
  }
  return out + "}";
}

// Each object must already be JSON text, as JsonObject returns it, because it is copied in as it
// stands. The last one gets no comma, which JSON would reject.
std::string JsonArray(const std::vector<std::string>& objects) {
  if (objects.empty()) return "[]\n";
  std::string out = "[\n";
  for (std::size_t i = 0; i < objects.size(); ++i)
    out += objects[i] + (i + 1 < objects.size() ? ",\n" : "\n");
  return out + "]\n";
}

SummaryFormat SummaryFormatOf(std::string_view file_name) {
  // The ending is compared exactly: "runs.JSON" and a name without an ending both count as CSV.
  return file_name.ends_with(".json") ? SummaryFormat::Json : SummaryFormat::Csv;
}

}  // namespace quondel
