// What a person sees on stderr: while runs last, one line of progress per run, redrawn
// in place on a terminal; as each run ends, the lines it leaves.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/run_plan.h"
#include "cli/side_by_side.h"

namespace quondel::cli {

// The lines a run leaves: its fault, its failed outputs, and a one-line summary.
std::vector<std::string> EndLines(const std::string& label, const RunReport& report);

// "42 ms", "3.4 s", "2 min 05 s", "1 h 02 min"
std::string Duration(double seconds);

class TerminalReport : public RunObserver {
 public:
  // live: progress is shown, redrawn in place.
  TerminalReport(const std::vector<RunPlan>& plans, std::int64_t steps, bool live, std::FILE* out);
  ~TerminalReport() override;

  void Tick(const std::vector<RunWatch>& watches) override;
  void Ended(std::size_t index, const RunReport& report) override;

 private:
  void ClearBoard();

  const std::vector<RunPlan>& plans_;
  std::int64_t steps_;
  bool live_;
  std::FILE* out_;
  int board_lines_ = 0;  // progress lines now on the screen, above the cursor
};

}  // namespace quondel::cli
