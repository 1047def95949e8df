// ForceX and ForceY: the push or pull that the six other taons exert on taon k, used by
// the step as its acceleration. This is the direct evaluation: every term of every
// pair, for each component on its own. The step has a faster route to the same bits
// (law/step_forces.h); this one is its reference.
#pragma once

#include "common/controls.h"
#include "common/extended.h"
#include "state/taon_table.h"

namespace quondel {

// Both read CurX, CurY and ParamA to ParamD of the table and the checked structure and
// function, and change nothing. A fault raises FloatError in the order the pairs are
// summed (i ascending); within a pair the distance, then B, C and D decide first.
Extended ForceX(const TaonTable& table, const Controls& controls, int k);
Extended ForceY(const TaonTable& table, const Controls& controls, int k);

}  // namespace quondel
