// Refresh: loads the checked preset or the typed table of data.
#pragma once

#include "common/controls.h"
#include "state/taon_table.h"

namespace quondel {

// Loads, shows, packs TaonRecord, sets TimeCount to 0 and "0" in LTime, clears and draws.
// A rejected box throws ConvertError and leaves the values read before it stored.
void RefreshClick(TaonTable& table, Controls& controls);

// Packs the scenario as Refresh leaves it into TaonRecord: A to D and the time step bit
// for bit, the positions and speeds as the values of the texts of their boxes. The
// padding is kept. A text that is no number throws ConvertError and leaves TaonRecord
// as it was.
void PackTaonRecord(TaonTable& table, const Controls& controls);

}  // namespace quondel
