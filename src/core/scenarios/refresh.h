// Refresh: loads the checked preset or the typed table of data.
#pragma once

#include "common/controls.h"
#include "state/taon_table.h"

namespace quondel {

// Loads, shows, packs TaonRecord, sets TimeCount to 0 and "0" in LTime, clears and draws.
// A rejected box throws ConvertError and leaves the values read before it stored.
void RefreshClick(TaonTable& table, Controls& controls);

}  // namespace quondel
