// Whether a row read back from a summary is one that this program writes for a run of
// this family under these settings, for --resume: a table completed with rows of
// another run's settings, or of another version, would mix results that no single
// command makes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "families/family.h"
#include "families/summary.h"
#include "runs/run_settings.h"
#include "runs/scenario_source.h"

namespace quondel::cli {

// What is wrong with a stored row: a setting made otherwise (setting, with the column
// and both cells; an empty cell is no such setting), or a cell that this program
// never writes (problem says what).
struct RowDifference {
  bool setting = false;
  std::string column;
  std::string stored, wanted;
  std::string problem;  // not setting: "its end is 'banana'"
};

class SummaryRowCheck {
 public:
  // scenarios: in the order of the family's scenario names. Each is loaded once here,
  // for the time step it gives its runs.
  SummaryRowCheck(const Family& family, const std::vector<Scenario>& scenarios, const RunSettings& settings);
  // Without a family: the rows of a summary of these columns, each setting's cell
  // checked only as a text that the program writes for its kind, and the version.
  explicit SummaryRowCheck(std::vector<std::string> columns);

  // cells: the row's cells in the order of SummaryColumns (none: JSON's null). Empty
  // when they are a row that MakeSummaryRow makes for the run of this index under these
  // settings; row is then that row, whose text the caller compares with the text read.
  std::optional<RowDifference> Check(std::uint64_t index,
                                     const std::vector<std::optional<std::string>>& cells,
                                     SummaryRow& row) const;

 private:
  const Family* family_ = nullptr;  // none: the rows of any family
  const std::vector<Scenario>* scenarios_ = nullptr;
  RunSettings settings_;
  std::vector<std::string> columns_;
  std::vector<int> kinds_;  // of each column: a result column's place in its table; -1: a setting
  std::size_t end_, stop_, fault_, end_step_, end_taon_, end_distance_, steps_made_, time_step_,
      steps_;                            // columns
  std::vector<std::size_t> thresholds_;  // stop_outside, stop_closer, stop_apart, stop_pair, stop_chaos
  std::vector<std::size_t> taons_;       // the columns of taon numbers
  std::vector<std::optional<Extended>> own_step_;  // each scenario's time step; none: its load faults
};

}  // namespace quondel::cli
