// MergeShares: the rows of every share go into one table through the reader and check
// of --resume; the file is written only once the table holds every run. Without the
// family's command line, the shares' own family_runs tells the family's size, and their
// family-wide cells (family_key, the fingerprint of its scenarios and values, among them)
// must agree with those of the first row read.
#include "cli/share_merge.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <unordered_map>

#include "cli/exit_status.h"
#include "cli/message_line.h"
#include "cli/row_batch.h"
#include "cli/standard_output.h"
#include "cli/summary_check.h"
#include "cli/summary_output.h"
#include "common/errors.h"
#include "common/file_lock.h"
#include "common/number_text.h"
#include "common/version.h"

namespace quondel::cli {

namespace {

int Merged(const CommandLine& command, std::uint64_t runs) {
  if (!command.quiet)
    PrintLine(stderr,
              "family: " + std::to_string(runs) + " runs from " + std::to_string(command.merge.size()) +
                  (command.merge.size() == 1 ? " share" : " shares") + "; wrote summary " + command.summary);
  return exit_status::kOk;
}

// The cells that every run of a family has alike, whatever its scenario and values.
constexpr const char* kFamilyWide[] = {
    kFamilyRunsColumn, kFamilyKeyColumn, "law",       "brake", "scale",       "steps",      "stop_outside",
    "stop_closer",     "stop_apart",     "stop_pair", "chaos", "chaos_every", "stop_chaos", "version"};

// The most bytes of a share whose family is not known yet: the largest family's rows,
// each at most a fault's message and every cell escaped.
std::uint64_t MostShareBytes(std::uint64_t runs, std::size_t columns) {
  return (runs + 1) * (8192 + 4 * 64 * static_cast<std::uint64_t>(columns + 100));
}

// The fields set or varied: the columns between scenario and structure.
std::vector<std::string> Fields(const std::vector<std::string>& columns) {
  const auto scenario = std::find(columns.begin(), columns.end(), "scenario");
  const auto structure = std::find(columns.begin(), columns.end(), "structure");
  if (scenario >= structure) return {};
  return {scenario + 1, structure};
}

std::string FieldsText(const std::vector<std::string>& columns) {
  std::string out;
  for (const std::string& name : Fields(columns)) out += (out.empty() ? "" : ", ") + name;
  return out.empty() ? "none" : out;
}

class LoneMerge {
 public:
  explicit LoneMerge(const CommandLine& command)
      : command_(command),
        format_(IsStandardOutput(command.summary) ? SummaryFormat::Csv : SummaryFormatOf(command.summary)) {
    // The summary is locked as a family's is, so that two merges do not write it at once.
    struct stat st;
    if (IsStandardOutput(command.summary) ||
        (::stat(command.summary.c_str(), &st) == 0 && !S_ISREG(st.st_mode)))
      return;
    try {
      lock_ = FileLock::Take(command.summary);
    } catch (const FileError& e) {
      throw BadInput("--summary " + command.summary + ": " + e.what());
    }
    if (!lock_)
      throw BadInput("--summary " + command.summary + ": another quondel-run is writing this summary");
  }

  void Take(const std::string& path, std::uint32_t share) {
    const std::string what = "--merge " + path + ": ";
    const std::optional<std::string> text = ReadSummaryFile(
        path, what, MostShareBytes(runs_ ? runs_ : kMostFamilyRuns, columns_.empty() ? 0 : columns_.size()));
    if (!text) throw BadInput(what + FileError::FromErrno(ENOENT).what());
    const SummaryFormat format = SummaryFormatOf(path);
    // A share beyond the family's size holds no row: in JSON, no columns either.
    if (format == SummaryFormat::Json && *text == "[]\n") return;
    std::vector<std::string> columns;
    bool known = false;
    RowBatch batch(
        [&](const StoredRow& stored, std::size_t slot) { CheckRow(format, stored, checked_[slot]); },
        [&](const StoredRow& stored, std::size_t slot) {
          TakeRow(what, path, share, stored, checked_[slot]);
        });
    try {
      ReadAnySummary(*text, format, columns, [&](const StoredRow& stored) {
        if (!known) TakeColumns(what, path, columns);
        known = true;
        batch.Add(stored);
      });
    } catch (const FamilyError& e) {
      // The rows before the one that could not be read come first.
      batch.Flush();
      throw BadInput(what + "not a summary of quondel-run: " + e.what());
    }
    batch.Flush();
    if (!known) TakeColumns(what, path, columns);
  }

  int Finish() {
    if (runs_ == 0) throw BadInput("--merge: no share holds a run, so none tells the family");
    std::uint64_t missing = 0, first = 0;
    for (std::uint64_t index = runs_; index >= 1; --index)
      if (!table_->Has(index)) ++missing, first = index;
    if (missing)
      throw BadInput("--merge: run " + std::to_string(first) + " is in no share: " + std::to_string(missing) +
                     " of the family's " + std::to_string(runs_) + " runs are missing");
    CheckOrder();
    try {
      WriteSummaryTable(*table_, command_.summary);
    } catch (const FileError& e) {
      PrintLine(stderr, "quondel-run: summary " + command_.summary + ": " + e.what());
      return exit_status::kOutputFailed;
    }
    return Merged(command_, runs_);
  }

 private:
  void TakeColumns(const std::string& what, const std::string& path,
                   const std::vector<std::string>& columns) {
    if (std::find(columns.begin(), columns.end(), kFamilyRunsColumn) == columns.end())
      throw BadInput(
          what +
          "its rows do not tell their family's size (it was written before the column family_runs): "
          "give the family's command line before --merge, as the shares were made");
    if (columns != SummaryColumns(Fields(columns)))
      throw BadInput(what + "its columns are not those of a summary of this version of quondel-run (" +
                     kVersion + ")");
    if (columns_.empty()) {
      columns_ = columns;
      first_share_ = path;
      check_.emplace(columns_);
      for (const char* name : kFamilyWide)
        wide_.push_back(
            static_cast<std::size_t>(std::find(columns_.begin(), columns_.end(), name) - columns_.begin()));
      for (std::size_t c = 0; c < columns_.size() && columns_[c] != "structure"; ++c)
        if (columns_[c] == "scenario") scenario_ = c;
      fields_end_ = static_cast<std::size_t>(std::find(columns_.begin(), columns_.end(), "structure") -
                                             columns_.begin());
      return;
    }
    if (columns == columns_) return;
    throw BadInput(what + "not a share of the family of " + first_share_ + ": its fields are " +
                   FieldsText(columns) + ", those of " + first_share_ + " " + FieldsText(columns_));
  }

  // A row's check, on any thread: its problem, or its text in the table.
  struct Checked {
    std::optional<std::string> problem;
    std::string written;  // empty: the row's own text
    SummaryRow row;
  };

  void CheckRow(SummaryFormat format, const StoredRow& stored, Checked& c) const {
    c.problem.reset();
    if (const std::optional<RowDifference> d = check_->Check(stored.index, stored.cells, c.row)) {
      c.problem = RowDifferenceText(*d, stored.index, "merged");
      return;
    }
    if ((format == SummaryFormat::Json ? JsonObject(c.row) : CsvRecord(c.row)) != stored.text) {
      c.problem = "row " + std::to_string(stored.index) +
                  " is not a row that quondel-run writes: its text is not as quondel-run writes it";
      return;
    }
    if (format == format_)
      c.written.clear();
    else
      c.written = format_ == SummaryFormat::Json ? JsonObject(c.row) : CsvRecord(c.row);
  }

  void TakeRow(const std::string& what, const std::string& path, std::uint32_t share, const StoredRow& stored,
               const Checked& checked) {
    const std::string index = std::to_string(stored.index);
    if (checked.problem) throw BadInput(what + *checked.problem);
    if (runs_ == 0) {
      const std::string size = stored.cells[wide_[0]].value_or("");
      const auto runs = WholeNumberFromText(size, 1, static_cast<std::int64_t>(kMostFamilyRuns));
      if (size.empty())
        throw BadInput(what + "row " + index +
                       " has no family_runs: it is a probe of a search (--find-edge), not a run of a family");
      if (!runs)
        throw BadInput(what + "row " + index + " is not a row that quondel-run writes: its family_runs is '" +
                       size + "'");
      runs_ = static_cast<std::uint64_t>(*runs);
      table_ = std::make_unique<SummarySpool>(format_, columns_, runs_);
      origins_.resize(runs_);
      for (const std::size_t c : wide_) wide_cells_.push_back(stored.cells[c].value_or(""));
      first_row_ = "row " + index + " of " + path;
    }
    for (std::size_t w = 0; w < wide_.size(); ++w)
      if (stored.cells[wide_[w]].value_or("") != wide_cells_[w]) {
        const std::string& column = columns_[wide_[w]];
        throw BadInput(what + "not a share of the family of " + first_share_ + ": row " + index +
                       " was made with " + SettingSaid(column, stored.cells[wide_[w]].value_or("")) + ", " +
                       first_row_ + " with " + SettingSaid(column, wide_cells_[w]));
      }
    if (stored.index > runs_)
      throw BadInput(what + "row " + index + " is past the family's " + std::to_string(runs_) + " runs");
    Origin& origin = origins_[stored.index - 1];
    if (table_->Has(stored.index))
      throw BadInput(what + "run " + index + " (" + stored.name + ") is " +
                     (origin.share == share ? "in this share twice" : "in an earlier share too"));
    const std::string& label = stored.cells[scenario_].value_or("");
    const auto id = scenario_ids_.try_emplace(label, static_cast<std::uint32_t>(scenario_ids_.size())).first;
    std::string fields;
    for (std::size_t c = scenario_ + 1; c < fields_end_; ++c) fields += stored.cells[c].value_or("") + ',';
    origin = {share, id->second, std::hash<std::string>{}(fields)};
    table_->Add(stored.index, checked.written.empty() ? stored.text : checked.written);
  }

  // A family's runs are its scenarios one after another, each with the whole grid of
  // values: the stretches of one scenario are whole grids, and the values of a run are
  // those of the run one grid before it. Rows of several families of one size would
  // break that order.
  void CheckOrder() const {
    std::uint64_t grid = runs_;
    for (std::uint64_t start = 0, end = 0; start < runs_; start = end) {
      for (end = start + 1; end < runs_ && origins_[end].scenario == origins_[start].scenario;) ++end;
      grid = std::min(grid, end - start);
    }
    for (std::uint64_t i = 0, stretch = 0; i < runs_; ++i) {
      stretch = i > 0 && origins_[i].scenario == origins_[i - 1].scenario ? stretch + 1 : 1;
      const bool end = i + 1 == runs_ || origins_[i + 1].scenario != origins_[i].scenario;
      if ((end && stretch % grid != 0) || (i >= grid && origins_[i].fields != origins_[i - grid].fields))
        throw BadInput("--merge " + command_.merge[origins_[i].share] + ": run " + std::to_string(i + 1) +
                       " is not of the family of the other shares: its scenario and values are not those of "
                       "its place in the family");
    }
  }

  struct Origin {
    std::uint32_t share = 0;     // into command.merge
    std::uint32_t scenario = 0;  // into scenario_ids_
    std::size_t fields = 0;      // a hash of its set and varied fields' cells
  };

  const CommandLine& command_;
  SummaryFormat format_;
  std::vector<std::string> columns_;  // of the first share
  std::string first_share_, first_row_;
  std::optional<SummaryRowCheck> check_;
  std::vector<std::size_t> wide_;  // the columns of kFamilyWide
  std::vector<std::string> wide_cells_;
  std::size_t scenario_ = 0, fields_end_ = 0;  // the scenario's column; the fields' end
  std::uint64_t runs_ = 0;                     // the family's size, once a row is read
  std::unique_ptr<SummarySpool> table_;
  std::vector<Origin> origins_;  // by index - 1
  std::unordered_map<std::string, std::uint32_t> scenario_ids_;
  std::optional<FileLock> lock_;
  std::vector<Checked> checked_ = std::vector<Checked>(RowBatch::kSize);  // of a batch, by slot
};

}  // namespace

int MergeShares(const FamilyPlan& plan, const CommandLine& command) {
  SummaryOutput summary(plan, command);
  for (const std::string& share : command.merge) summary.TakeShare(share);
  const std::uint64_t size = plan.family.size();
  for (std::uint64_t index = 1; index <= size; ++index)
    if (!summary.Has(index))
      throw BadInput("--merge: run " + std::to_string(index) + " (" + plan.family.Run(index).name +
                     ") is in no share: " + std::to_string(size - summary.count()) + " of the family's " +
                     std::to_string(size) + " runs are missing");
  if (const std::optional<std::string> failure = summary.Finish()) {
    PrintLine(stderr, "quondel-run: " + *failure);
    return exit_status::kOutputFailed;
  }
  return Merged(command, size);
}

int MergeSharesAlone(const CommandLine& command) {
  LoneMerge merge(command);
  for (std::size_t share = 0; share < command.merge.size(); ++share)
    merge.Take(command.merge[share], static_cast<std::uint32_t>(share));
  return merge.Finish();
}

}  // namespace quondel::cli
