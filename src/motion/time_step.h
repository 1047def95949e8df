// One time step of the checked structure, and the hand-brake factor.
#pragma once

#include "common/controls.h"
#include "common/extended.h"
#include "state/taon_table.h"

namespace quondel {

Extended BrakeFactor(const Controls& controls);

// How many taons a step of the structure moves: taons 1 to that number.
int MovingTaonCount(Structure structure);

// Advances the moving taons, counts the step, shows it when ShowTime is checked, draws.
void MakeStep(TaonTable& table, Controls& controls);

// The same step with ForceX and ForceY evaluated directly, term by term: the reference
// that MakeStep matches bit for bit, and the baseline of its benchmark.
void MakeDirectStep(TaonTable& table, Controls& controls);

}  // namespace quondel
