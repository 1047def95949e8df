// The start-up scenario: the core of the window's create handler.
#pragma once

#include "common/controls.h"
#include "state/taon_table.h"

namespace quondel {

// Sets Stopped, loads the built-in scenario and shows it in the table of data. It also
// packs TaonRecord, so a Save before any Refresh writes what the window shows.
void LoadStartupScenario(TaonTable& table, Controls& controls);

}  // namespace quondel
