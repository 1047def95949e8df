// One run: the scenario loaded with its values, the steps made and measured, the
// outputs written along the way and at the end.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/run_plan.h"
#include "runs/headless_run.h"

namespace quondel::cli {

// How a run went, for the lines it leaves, its row of the summary and the exit status.
struct RunReport {
  bool started = false;                          // false: stopped from outside before it began
  Structure structure = Structure::TableOfData;  // the structure it moved
  LawForm law = LawForm::PES;                    // the law under TableOfData
  std::int64_t steps_done = 0;                   // complete steps: the state the outputs hold
  std::optional<std::string> fault;              // "step S: MESSAGE" of the fault that ended the run
  std::optional<std::string> stopped;            // "stopped at step S: ..." of the stop condition met
  std::vector<std::string> written;              // "picture p.png", ...
  std::vector<std::string> failures;             // "picture p.png: Disk full", ...
  bool interrupted = false;                      // stopped from outside: nothing written
  double seconds = 0;                            // the whole run, outputs included
  RunResult result;                              // the end, the measures, the final state
  std::vector<std::uint8_t> thumbnail;           // for the sheet, when asked for (SheetThumbnail)
};

// A run as another thread watches it. A cache line of its own, so that runs side by
// side do not slow each other down by counting their steps.
struct alignas(64) RunWatch {
  std::atomic<bool> running{false};
  std::atomic<bool> ended{false};
  std::atomic<std::int64_t> steps_done{0};
  std::atomic<std::int64_t> started_ns{0};  // steady clock, when the run started
};

// What a run writes besides its end-of-run outputs.
struct OutputSettings {
  std::int64_t checkpoint = 0;     // --save replaced every this many steps
  std::int64_t picture_every = 0;  // a picture every this many steps
  bool thumbnail = false;          // the field kept small for the sheet
  std::int64_t archive_every = 0;  // a snapshot in the archive every this many steps; 0: at the end
};

// Loads the scenario as the window does, gives it the run's values, makes settings.steps
// steps (fewer when a stop condition is met), and writes the outputs. A fault ends the
// run as it ends a run in the window: the outputs then hold the state after the last
// complete step. stop is looked at before every step; once it is set the run ends and
// writes nothing more.
RunReport RunScenario(const RunPlan& plan, const RunSettings& settings, RunWatch& watch,
                      const std::atomic<bool>& stop, const OutputSettings& extras = {});

}  // namespace quondel::cli
