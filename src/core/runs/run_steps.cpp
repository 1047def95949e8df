// MakeSteps: the window's run loop without the window, measured and with its stops.
#include "runs/run_steps.h"

#include "common/errors.h"
#include "motion/time_step.h"
#include "runs/setting_table.h"

namespace quondel {

// Drives a table step by step and says how that ended. Each round asks the watcher, makes the
// step, measures it, shows it to the watcher and only then acts on a stop, so the step that met a
// condition is still seen by traces.
const char* RunEndName(RunEndKind kind) {
  switch (kind) {
    case RunEndKind::Completed: return "completed";
    case RunEndKind::Stopped: return "stopped";
    case RunEndKind::Faulted: return "faulted";
    case RunEndKind::Interrupted: return "interrupted";
  }
  return "";
}

RunEnd MakeSteps(TaonTable& table, Controls& controls, StepThreads& threads, std::int64_t steps,
                 const StopConditions& conditions, RunMeasures& measures, StepWatcher* watcher,
                 std::atomic<std::int64_t>* progress) {
  const Structure structure = controls.CheckedStructure();
  const int moving = MovingTaonCount(structure);
  CheckStopPairs(conditions, structure);
  // Taken once for each RunMeasures: a later call keeps the first start, and so do the thresholds
  // given as factors.
  if (!measures.start.taken) MeasureStart(measures, table, moving);
  RunEnd end;
  for (std::int64_t made = 0; made < steps;) {
    if (watcher && watcher->StopWanted()) {
      end.kind = RunEndKind::Interrupted;
      return end;
    }
    // Kept to tell, after a fault, whether the step had already been counted.
    const std::int64_t before = table.TimeCount;
    try {
      MakeStep(table, controls, threads);
    } catch (const QuondelError& e) {
      end.kind = RunEndKind::Faulted;
      end.fault = e.what();
      end.fault_step = before + 1;
      // A fault of the drawing comes after the step has been counted and stored.
      if (table.TimeCount != before) {
        // Empty conditions: the measures are taken, but no stop can replace the fault. The watcher
        // is not told of this step.
        MeasureStep(measures, table, moving, table.TimeCount, {});
        if (progress) progress->store(made + 1, std::memory_order_relaxed);
      }
      return end;
    }
    ++made;
    if (progress) progress->store(made, std::memory_order_relaxed);
    const std::optional<StopEvent> stop = MeasureStep(measures, table, moving, table.TimeCount, conditions);
    if (watcher) watcher->Stepped(table);
    if (stop) {
      end.kind = RunEndKind::Stopped;
      end.stop = stop;
      return end;
    }
  }
  // kind is still Completed, its default; with steps at 0 the loop is never entered.
  return end;
}

}  // namespace quondel
