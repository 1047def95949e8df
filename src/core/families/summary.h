// The table of a family's results: one row per run, as named fields, and its text as
// CSV (RFC 4180) or as a JSON array of objects. Every number is written in its
// shortest text that reads back to the same 80-bit value, so that any row can be run
// again exactly; JSON, which has no infinities or NaN, gets those as the strings
// "inf", "-inf" and "nan".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "families/family.h"
#include "runs/headless_run.h"
#include "runs/run_settings.h"

namespace quondel {

struct SummaryField {
  enum class Kind { Text, Number, Whole, None };
  std::string name;
  Kind kind = Kind::None;
  std::string text;  // Number: ShortestText; Whole: decimal; None: empty
};

using SummaryRow = std::vector<SummaryField>;

// The column of the family's size, which summaries written before it lack.
inline constexpr const char* kFamilyRunsColumn = "family_runs";
// The column of the family's fingerprint (Family::key), which stands right after it.
inline constexpr const char* kFamilyKeyColumn = "family_key";

// The columns of a family's table, in order: name, index, family_runs (the family's
// number of runs), family_key (its fingerprint), scenario, each set and each
// varied field, structure, law, brake, scale, time_step, steps, stop_outside,
// stop_closer, stop_apart, stop_pair (the thresholds of the stop conditions, stop_apart "1.5x" for
// a factor of the start, stop_pair "2,7=3x;1,4=20"; empty for none), chaos (the chaos indicator's d0
// as given, or default; empty without it), chaos_every, stop_chaos, steps_made, end, stop (outside,
// closer, apart, pair or chaos), end_step, end_taon, end_other, end_distance, fault, checkpoint_step,
// farthest, farthest_taon, farthest_step, spread, spread_taon, spread_step, closest, closest_taon,
// closest_other, closest_step, chaos_d0 (the d0 used), chaos_exponent, chaos_renormalisations,
// chaos_end ("faulted at step N: message", "coincided at step N", ...; empty when the twin followed
// the run to its end), x1, y1, speed_x1, speed_y1, ... speed_y7, wall_seconds, wall_steps_per_second
// (the wall-clock time of the run), version.
std::vector<std::string> SummaryColumns(const Family& family);
// The same for a family of these fields, set and varied, in order.
std::vector<std::string> SummaryColumns(const std::vector<std::string>& fields);

// What a column of the summary holds, as MakeSummaryRow writes it: Text for name,
// family_key, scenario, structure, law, end, stop, fault, chaos, chaos_end and version; Whole for index,
// family_runs, brake, scale, steps, steps_made, checkpoint_step, chaos_every, chaos_renormalisations and
// every step, taon and other; Number for
// the rest (each field, threshold, measure and final value, and the wall time). A cell
// of any column may be empty. stop_pair is Text.
SummaryField::Kind SummaryColumnKind(std::string_view column);

// The kind of one cell: its column's, but Text for a stop_apart given as a factor ("1.5x").
SummaryField::Kind SummaryCellKind(std::string_view column, std::string_view text);

// The row of one run of the family, in the order of SummaryColumns.
SummaryRow MakeSummaryRow(const Family& family, const FamilyRun& run, const std::string& scenario_label,
                          const RunSettings& settings, const RunResult& result);

// The cells of the row that a run's settings make before it runs, from name to
// stop_chaos: the start of MakeSummaryRow's row. structure and time_step: those the run
// gets from the settings and its scenario.
SummaryRow SettingsCells(const Family& family, const FamilyRun& run, const std::string& scenario_label,
                         const RunSettings& settings, Structure structure, Extended time_step);

// The family's run of this index made without outputs, and its row: what a front end's
// summary holds for it, but for the wall time. scenarios: in the order of the family's
// scenario names.
SummaryRow RunFamilyRow(const Family& family, const std::vector<Scenario>& scenarios, std::uint64_t index,
                        const RunSettings& settings, StepWatcher* watcher = nullptr);

// The same for a run whose scenario the front end holds itself.
SummaryRow RunFamilyRow(const Family& family, const FamilyRun& run, const Scenario& scenario,
                        const RunSettings& settings, StepWatcher* watcher = nullptr);

// CSV: the header line, and one record (ending in "\n"); a field with a comma, a quote
// or a line break is quoted, its quotes doubled.
std::string CsvHeader(const std::vector<std::string>& columns);
std::string CsvRecord(const SummaryRow& row);

// JSON: one object on one line (no "\n" at its end), and the array of such objects.
std::string JsonObject(const SummaryRow& row);
std::string JsonArray(const std::vector<std::string>& objects);

enum class SummaryFormat { Csv, Json };

// Json for a name ending in ".json", else Csv.
SummaryFormat SummaryFormatOf(std::string_view file_name);

// The rows of a summary this program wrote, each as its text (a CSV record with its
// "\n", or a JSON object) with its index, for --resume. Throws FamilyError when the
// text is not such a table of these columns, or of these columns but family_runs and family_key.
struct StoredRow {
  std::uint64_t index = 0;
  std::string name;
  std::string text;
  std::vector<std::optional<std::string>> cells;  // in the order of the columns; none: JSON's null
  // A row written before family_runs and family_key: its cells there are none, and text
  // lacks them.
  bool without_family_runs = false;
};
std::vector<StoredRow> ReadSummary(std::string_view text, SummaryFormat format,
                                   const std::vector<std::string>& columns);
// The same, each row handed to each as it is read.
void ReadSummary(std::string_view text, SummaryFormat format, const std::vector<std::string>& columns,
                 const std::function<void(const StoredRow&)>& each);

// A summary of any family, its columns read from its header (CSV) or from its first
// row (JSON) into columns: they must be those of a summary this program wrote, and
// every row must have them. Throws FamilyError; a JSON table of no rows has no columns
// and is "an empty table".
void ReadAnySummary(std::string_view text, SummaryFormat format, std::vector<std::string>& columns,
                    const std::function<void(const StoredRow&)>& each);

}  // namespace quondel
