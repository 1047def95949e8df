// The stability map of a family, from the rows of its runs as they end (and those a
// resumed summary holds), and the map drawn from a summary file alone. Both make the
// map from summary rows, so that a map redrawn from the summary is the same file.
#pragma once

#include <optional>
#include <string>

#include "cli/command_line.h"
#include "cli/run.h"
#include "cli/run_plan.h"
#include "families/stability_map.h"
#include "families/summary.h"

namespace quondel::cli {

class FamilyMap {
 public:
  // Throws BadInput for a measure that the family's summary has no column for.
  FamilyMap(const FamilyPlan& plan, const CommandLine& command);

  // The row of a run that ended (an interrupted one has none).
  void Add(const RunPlan& plan, const RunReport& report);
  // A row of the summary a family resumes.
  void Add(const StoredRow& row) { maker_.Add(row.cells); }

  // Draws and writes the map: the failure, if any.
  std::optional<std::string> Write() const;

 private:
  const FamilyPlan& plan_;
  const CommandLine& command_;
  StabilityMapMaker maker_;
};

// --map-from: the exit status; every fault told on stderr in one line.
int DrawMapFromSummary(const CommandLine& command);

}  // namespace quondel::cli
