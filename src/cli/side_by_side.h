// Runs side by side, one per thread, each on its own table, controls and field.
#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

#include "cli/run.h"

namespace quondel::cli {

// Told, on the thread that runs them all, how the runs go.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // About twice a second while runs last.
  virtual void Tick(const std::vector<RunWatch>& watches) = 0;
  // As each run ends, in the order they end.
  virtual void Ended(std::size_t index, const RunReport& report) = 0;
  // At the end, when a stop came before some runs began: how many of them all.
  virtual void NeverStarted(std::size_t count, std::size_t of) = 0;
};

// Runs every plan, at most jobs at a time, and returns their reports in the plans'
// order. Once stop is set no further run begins. Nothing the runs share changes while they run: the core
// keeps its state in each run's table and controls, and the floating-point unit's flags are per thread.
std::vector<RunReport> RunSideBySide(const std::vector<RunPlan>& plans, const RunSettings& settings, int jobs,
                                     const std::atomic<bool>& stop, RunObserver& observer);

}  // namespace quondel::cli
