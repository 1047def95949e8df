// Runs side by side, one per thread, each on its own table, controls and field.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/run.h"

namespace quondel::cli {

// A run under way, as the thread that reports sees it.
struct UnderWay {
  std::string label;
  std::int64_t steps_done = 0;
  std::int64_t started_ns = 0;  // steady clock
};

// Told, on the thread that runs them all, how the runs go.
class SideBySideObserver {
 public:
  virtual ~SideBySideObserver() = default;
  // About twice a second while runs last.
  virtual void Tick(const std::vector<UnderWay>& runs) = 0;
  // As each run ends, in the order they end.
  virtual void Ended(const RunPlan& plan, RunReport& report) = 0;
  // At the end, when a stop came before some runs began: how many of them all.
  virtual void NeverStarted(std::uint64_t count, std::uint64_t of) = 0;
};

// The next run to make, or none when all are made; called by one thread at a time.
using RunSource = std::function<std::optional<RunPlan>()>;

// Makes the runs that source gives, total of them, at most jobs at a time; each is
// planned as its turn comes and forgotten once told, so the number of runs costs no
// memory. Once stop is set no further run begins. Nothing the runs share changes while
// they run: the core keeps its state in each run's table and controls, and the
// floating-point unit's flags are per thread.
void RunSideBySide(const RunSource& source, std::uint64_t total, const RunSettings& settings,
                   const OutputSettings& extras, int jobs, const std::atomic<bool>& stop,
                   SideBySideObserver& observer);

// The same for a list of plans, with their reports in the plans' order.
std::vector<RunReport> RunSideBySide(const std::vector<RunPlan>& plans, const RunSettings& settings, int jobs,
                                     const std::atomic<bool>& stop, SideBySideObserver& observer);

}  // namespace quondel::cli
