// Go and Stop: the run loop between two presses of Go, and the close request.
#pragma once

#include "common/controls.h"
#include "state/taon_table.h"

namespace quondel {

// Starts a run and returns when it ends, or stops the run in progress (or a halted one).
void GoClick(TaonTable& table, Controls& controls);
// A step, then every waiting message, until Stopped.
void RunLoop(TaonTable& table, Controls& controls);
// Sets Stopped; the window always closes.
void FormCloseQuery(TaonTable& table);

}  // namespace quondel
