// RunScenario: the window's run without the window, its outputs at the end.
#include "cli/run.h"

#include <chrono>

#include "families/headless_controls.h"
#include "cli/trace_writer.h"
#include "common/errors.h"
#include "common/file_bytes.h"
#include "motion/time_step.h"
#include "picture/field_png.h"
#include "state/taon_record.h"

namespace quondel::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Writes one output; a failure is the run's to report, and the other outputs go on.
template <typename Write>
void WriteOutput(RunReport& report, const char* what, const std::string& name, Write&& write) {
  try {
    write();
    report.written.push_back(std::string(what) + " " + name);
  } catch (const std::exception& e) {
    report.failures.push_back(std::string(what) + " " + name + ": " + e.what());
  }
}

}  // namespace

RunReport RunScenario(const RunPlan& plan, const RunSettings& settings, RunWatch& watch,
                      const std::atomic<bool>& stop) {
  const Clock::time_point start = Clock::now();
  watch.started_ns.store(
      std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count());
  watch.running.store(true);
  RunReport report;
  const Structure structure = settings.structure.value_or(plan.scenario.OwnStructure());

  std::optional<TraceWriter> trace;
  if (!plan.outputs.trace.empty()) {
    try {
      trace.emplace(plan.outputs.trace, MovingTaonCount(structure));
    } catch (const FileError& e) {
      report.failures.push_back("trace " + plan.outputs.trace + ": " + e.what());
    }
  }

  TaonTable table;
  HeadlessControls controls(plan.scenario.OwnStructure(), settings.law, settings.brake, settings.scale);
  std::int64_t traced = -1;  // the last step whose rows are written
  try {
    LoadScenario(plan.scenario, table, controls);
    controls.Check(structure);
    if (settings.time_step) table.Different = *settings.time_step;
    std::int64_t made = 0;
    std::int64_t next_row = settings.every;
    StepThreads threads(settings.threads, settings.cores);
    try {
      while (made < settings.steps && !stop.load(std::memory_order_relaxed)) {
        MakeStep(table, controls, threads);
        watch.steps_done.store(++made, std::memory_order_relaxed);
        if (made == next_row) {
          if (trace) trace->Step(made, table);
          traced = made;
          next_row += settings.every;
        }
      }
    } catch (const QuondelError& e) {
      report.fault = "step " + std::to_string(made + 1) + ": " + e.what();
    }
  } catch (const QuondelError& e) {
    report.fault = "step 0: " + std::string(e.what());
  }
  // A fault in a step's drawing comes after the step has been counted and stored.
  report.steps_done = table.TimeCount;
  report.interrupted = stop.load();

  if (!report.interrupted) {
    if (trace)
      WriteOutput(report, "trace", plan.outputs.trace, [&] {
        if (traced != report.steps_done) trace->Step(report.steps_done, table);
        trace->Commit();
      });
    if (!plan.outputs.picture.empty())
      WriteOutput(report, "picture", plan.outputs.picture, [&] {
        SaveFieldPicture(controls.field(), kFieldWidth, kFieldHeight, plan.outputs.picture);
      });
    if (!plan.outputs.save.empty())
      WriteOutput(report, "state", plan.outputs.save,
                  [&] { ReplaceFileBytes(plan.outputs.save, PackStateRecord(table)); });
  }
  report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  watch.ended.store(true);
  return report;
}

}  // namespace quondel::cli
