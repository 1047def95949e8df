// The loop of a run shared by every front end: steps made one after another, each
// measured and checked against the stop conditions, until the steps asked for are
// made, a stop condition is met, a fault ends the run or the caller stops it.
//
//   RunMeasures measures;
//   const RunEnd end = MakeSteps(table, controls, threads, 10000, stops, measures);
//   if (end.kind == RunEndKind::Stopped) ... end.stop->taon ...
//
// A later call goes on from where the last one ended, measures and all.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "common/controls.h"
#include "motion/step_threads.h"
#include "runs/run_measures.h"
#include "runs/stop_conditions.h"
#include "state/taon_table.h"

namespace quondel {

enum class RunEndKind {
  Completed,    // every step asked for was made
  Stopped,      // a stop condition was met: a result, not a failure
  Faulted,      // a fault of the arithmetic or the drawing ended the run
  Interrupted,  // the caller asked the run to stop
};

struct RunEnd {
  RunEndKind kind = RunEndKind::Completed;
  std::optional<StopEvent> stop;  // Stopped
  std::string fault;              // Faulted: the error's message
  std::int64_t fault_step = 0;    // Faulted: the step it arose in (TimeCount + 1 before it)
};

// "completed", "stopped", "faulted", "interrupted".
const char* RunEndName(RunEndKind kind);

// What a front end does along the way. Every member is optional.
class StepWatcher {
 public:
  virtual ~StepWatcher() = default;
  // The state a run starts from, loaded, before its first step: the first row of a trace.
  virtual void Starting(const TaonTable& /*table*/) {}
  // After each complete step, measured: traces, pictures, checkpoints.
  virtual void Stepped(const TaonTable& /*table*/) {}
  // Asked before every step: true ends the run as Interrupted, with the state as it is.
  virtual bool StopWanted() { return false; }
};

// Makes up to `steps` steps of the checked structure (MakeStep on threads), measures each
// one and ends after the first that meets a stop condition. A fault ends the loop as it
// ends a run in the window; a step counted before its drawing faulted is measured too.
// progress, when given, holds the count of steps made in this call.
RunEnd MakeSteps(TaonTable& table, Controls& controls, StepThreads& threads, std::int64_t steps,
                 const StopConditions& conditions, RunMeasures& measures, StepWatcher* watcher = nullptr,
                 std::atomic<std::int64_t>* progress = nullptr);

}  // namespace quondel
