// The --summary of a family: each run's row as it ends, the file replaced with every
// finished row at most every few seconds, so that a family stopped or killed keeps the
// rows of its finished runs; --resume reads them back.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "cli/map_drawing.h"
#include "cli/options.h"
#include "cli/run.h"
#include "cli/run_plan.h"
#include "cli/sheet.h"
#include "cli/summary_check.h"
#include "cli/summary_spool.h"
#include "common/file_lock.h"

namespace quondel::cli {

// The text of the summary at path, read as a whole: only from a regular file, opened
// without waiting, and of at most `most` bytes, else BadInput starting with what; none
// when there is no such file.
std::optional<std::string> ReadSummaryFile(const std::string& path, const std::string& what,
                                           std::uint64_t most);

// A stored row's setting as the command line gives it: "--brake 4", "no --stop-apart".
std::string SettingSaid(const std::string& column, const std::string& cell);

// What is wrong with the stored row of this index, for a message of --resume or
// --merge (verb: "resumed", "merged").
std::string RowDifferenceText(const RowDifference& d, std::uint64_t index, const std::string& verb);

// The table written to summary (the standard output for "-"), replacing the file whole.
// Throws FileError.
void WriteSummaryTable(const SummarySpool& table, const std::string& summary);

class SummaryOutput {
 public:
  // Takes the summary's lock for as long as it lives (not for the standard output or
  // a device): BadInput when another process holds it. With command.resume, reads the
  // rows of the summary there is: rows that this command line would make, every cell
  // as this program writes it, else BadInput; then removes the temporary files that
  // a killed command left beside this share's outputs. A missing file is a family
  // with no run made yet.
  //
  // With a sheet, the pictures of the summary's runs are kept beside it (SheetStoreName),
  // written before each replacement of the summary, and a resumed summary gives the
  // sheet the pictures of the rows it holds; BadInput when one was not kept. With a map,
  // a resumed summary gives it the rows it holds.
  SummaryOutput(const FamilyPlan& plan, const CommandLine& command, Sheet* sheet = nullptr,
                FamilyMap* map = nullptr);

  // The rows of a share of the family (--merge): each as --resume takes a summary's,
  // and none that the table holds already. BadInput on the first that is not.
  void TakeShare(const std::string& path);

  bool Has(std::uint64_t index) const { return table_.Has(index); }
  std::uint64_t count() const { return table_.count(); }

  // The run's row; the file is replaced when the last replacement is a few seconds old
  // (longer for a long table).
  void Add(const RunPlan& plan, const RunReport& report);
  // Now and then while runs last: rows added since the last replacement are written
  // once it is a few seconds old.
  void Tick();
  // The whole table, written once more. The first failure met on the way, if any.
  std::optional<std::string> Finish();

 private:
  void Replace();
  void RemoveStaleTemporariesOfFamily() const;
  struct KeptRow {
    std::uint64_t index;
    std::string name;
    std::uint64_t hash;        // RowHash of its text
    std::uint64_t table_hash;  // of its text in the table: a row of before family_runs gains it
  };
  void TakeStoredPictures(const std::vector<KeptRow>& rows);
  // The rows of the summary at path into the table, each checked as this command line's;
  // false when there is no such file. option names it in messages; kept (none: a share)
  // gets the rows whose pictures a sheet needs.
  bool ReadRows(const std::string& path, const std::string& option, std::vector<KeptRow>* kept);

  const FamilyPlan& plan_;
  const CommandLine& command_;
  SummaryFormat format_;
  SummarySpool table_;
  std::chrono::steady_clock::time_point next_;  // of the next replacement; the first row's is at once
  bool pending_ = false;                        // rows added since
  std::optional<std::string> failure_;
  std::optional<FileLock> lock_;
  Sheet* sheet_;
  FamilyMap* map_;                                     // with --map: gets the rows a resumed summary holds
  std::map<std::uint64_t, std::uint64_t> row_hashes_;  // with a sheet: each row's RowHash, by index
  bool sheet_pending_ = false;                         // pictures added since the store was written
};

}  // namespace quondel::cli
