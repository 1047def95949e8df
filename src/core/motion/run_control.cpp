// GoClick, RunLoop and FormCloseQuery. Errors are not caught here: one raised in a step
// leaves the loop and GoClick at once, with Stopped still false and the running look
// kept (the halted state), and the window's error box reports it.
#include "motion/run_control.h"

#include "motion/threads_variable.h"
#include "motion/time_step.h"

namespace quondel {

void GoClick(TaonTable& table, Controls& controls) {
  if (!table.Stopped) {
    controls.ShowRunLook(RunLook::Stopped);
    table.Stopped = true;
    return;
  }
  controls.ShowRunLook(RunLook::Running);
  table.Stopped = false;
  RunLoop(table, controls);
}

// The run's threads live as long as the loop: when no run is going, no thread is.
void RunLoop(TaonTable& table, Controls& controls) {
  StepThreads threads(ThreadsFromEnvironment());
  do {
    MakeStep(table, controls, threads);
    controls.ProcessMessages();
  } while (!table.Stopped);
}

void FormCloseQuery(TaonTable& table) { table.Stopped = true; }

}  // namespace quondel
