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
// a one-line summary. quiet: only the fault and the failures.
std::vector<std::string> EndLines(const std::string& label, const RunReport& report, bool quiet = false);

// "42 ms", "3.4 s", "2 min 05 s", "1 h 02 min"
std::string Duration(double seconds);

class TerminalReport : public RunObserver {
 public:
  // runs: how many this command line makes; live: progress is shown, redrawn in place;
  // quiet: no progress and no summary lines.
  TerminalReport(std::uint64_t runs, std::int64_t steps, bool live, bool quiet, std::FILE* out);
  ~TerminalReport() override;

  void Tick(const std::vector<RunUnderWay>& runs) override;
  void Ended(const RunPlan& plan, RunReport& report) override;

 private:
  void ClearBoard();
  std::string FamilyLine(const std::vector<RunUnderWay>& runs) const;

  std::uint64_t runs_;
  std::int64_t steps_;
  bool live_, quiet_;
  std::FILE* out_;
  int board_lines_ = 0;  // progress lines now on the screen, above the cursor
  std::int64_t start_ns_;
  std::uint64_t done_ = 0, stopped_ = 0, faulted_ = 0;
  std::int64_t steps_of_done_ = 0;
};

}  // namespace quondel::cli
