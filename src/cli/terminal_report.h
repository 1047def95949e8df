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

// The lines a run leaves: its fault, its failed outputs, and a one-line summary that
// says what it moved.
std::vector<std::string> EndLines(const std::string& label, const RunReport& report);

// The progress of the runs not yet ended, in at most rows lines of at most columns
// bytes: a line for each run going, then how many wait; when they do not fit, the
// last line counts those left out.
std::vector<std::string> BoardLines(const std::vector<RunPlan>& plans, const std::vector<RunWatch>& watches,
                                    std::int64_t steps, std::size_t rows, std::size_t columns);

// "42 ms", "3.4 s", "2 min 05 s", "1 h 02 min"
std::string Duration(double seconds);

class TerminalReport : public RunObserver {
 public:
  // terminal: out is a terminal, whose lines may be cleared. progress: the runs'
  // progress is shown there, redrawn in place, within the terminal's height.
  TerminalReport(const std::vector<RunPlan>& plans, std::int64_t steps, bool terminal, bool progress,
                 std::FILE* out);
  ~TerminalReport() override;

  void Tick(const std::vector<RunWatch>& watches) override;
  void Ended(std::size_t index, const RunReport& report) override;
  void NeverStarted(std::size_t count, std::size_t of) override;

 private:
  void ClearBoard();

  const std::vector<RunPlan>& plans_;
  std::int64_t steps_;
  bool terminal_;
  bool progress_;
  std::FILE* out_;
  int board_lines_ = 0;  // progress lines now on the screen, above the cursor
};

}  // namespace quondel::cli
