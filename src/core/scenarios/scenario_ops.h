// The operations through which every scenario is stored and shown: the start-up
// scenario, the presets and the table of data.
#pragma once

#include "common/controls.h"
#include "common/extended.h"
#include "state/taon_table.h"

namespace quondel {

inline constexpr Extended DefaultDifferent = 0.0005L;

// One taon's row of a scenario.
struct TaonRow {
  Extended A, B, C, D, X, Y, VX, VY;
};

// Sets the parameters, PosX/CurX, PosY/CurY, CurVX and CurVY of taon i; not the Next arrays.
void StoreTaon(TaonTable& table, int i, const TaonRow& row);
// Writes the 56 boxes from the table, taon by taon, in the order A, B, C, D, X, Y, VX, VY.
void ShowTaonTable(const TaonTable& table, Controls& controls);
void CopyCurToNext(TaonTable& table);
// ShowTaonTable, CopyCurToNext, Different := DefaultDifferent, and its text.
void FinishScenario(TaonTable& table, Controls& controls);

}  // namespace quondel
