// What a person sees on stderr: while runs last, a line of progress for the family and
// one for each run under way, redrawn in place on a terminal; as each run ends, the
// lines it leaves.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/run_plan.h"
#include "cli/side_by_side.h"

namespace quondel::cli {

// The lines a run leaves: its fault, its failed outputs, the stop condition it met, and
// a one-line summary that says what it moved and which files of its own it wrote. quiet:
// only the fault and the failures. gathered: the family writes a summary or a sheet, so
// that a run without files of its own has its results written all the same.
std::vector<std::string> EndLines(const std::string& label, const RunReport& report, bool quiet = false,
                                  bool gathered = false);

// The family's last line: how its runs ended, then what the family wrote itself, the
// summary and the sheet, and what it could not write (its error is a line of its own).
// "family: 20 of 20 runs done, 19 stopped, 0 faulted; wrote summary s.csv, sheet s.png"
std::string FamilyEndLine(const std::string& tally, const std::vector<std::string>& written,
                          const std::vector<std::string>& unwritten);

// The progress of the runs going and of those waiting, in at most rows lines of at most
// columns bytes: a line for each run going, then how many wait; when they do not fit,
// the last line counts those left out. Each line is shown text (ShownText).
std::vector<std::string> BoardLines(const std::vector<UnderWay>& going, std::uint64_t waiting,
                                    std::int64_t steps, std::size_t rows, std::size_t columns);

// "42 ms", "3.4 s", "2 min 05 s", "1 h 02 min"
std::string Duration(double seconds);

class TerminalReport : public SideBySideObserver {
 public:
  // runs: how many this command line makes. terminal: out is a terminal, whose lines
  // may be cleared. progress: the progress is shown there, redrawn in place, within the
  // terminal's height; for a family, a line for the whole family comes first. quiet: no
  // summary lines either, only errors. gathered: as EndLines takes it.
  TerminalReport(std::uint64_t runs, std::int64_t steps, bool terminal, bool progress, bool quiet,
                 std::FILE* out, bool gathered = false);
  ~TerminalReport() override;

  void Tick(const std::vector<UnderWay>& runs) override;
  void Ended(const RunPlan& plan, RunReport& report) override;
  void NeverStarted(std::uint64_t count, std::uint64_t of) override;

  // "20 of 20 runs done, 19 stopped, 0 faulted"
  std::string Tally() const;

 private:
  void ClearBoard();
  std::string FamilyLine(const std::vector<UnderWay>& runs) const;

  std::uint64_t runs_;
  std::int64_t steps_;
  bool terminal_, progress_, quiet_, gathered_;
  std::FILE* out_;
  int board_lines_ = 0;  // progress lines now on the screen, above the cursor
  std::int64_t start_ns_;
  std::uint64_t done_ = 0, stopped_ = 0, faulted_ = 0;
  std::int64_t steps_of_done_ = 0;
};

}  // namespace quondel::cli
