// One time step of the checked structure, and the hand-brake factor.
#pragma once

#include "common/controls.h"
#include "common/extended.h"
#include "motion/step_threads.h"
#include "state/taon_table.h"

namespace quondel {

Extended BrakeFactor(const Controls& controls);

// How many taons a step of the structure moves: taons 1 to that number.
int MovingTaonCount(Structure structure);

// Advances the moving taons, counts the step, shows it when ShowTime is checked, draws.
void MakeStep(TaonTable& table, Controls& controls);

// The same step with the law computed on the threads of the run, bit for bit the same,
// faults and the state they leave included. A run hands every one of its steps the same
// threads: the law of its next step is then under way while it draws and handles its
// messages.
void MakeStep(TaonTable& table, Controls& controls, StepThreads& threads);

// The same step with ForceX and ForceY evaluated directly, term by term: the reference
// that MakeStep matches bit for bit, and the baseline of its benchmark.
void MakeDirectStep(TaonTable& table, Controls& controls);

}  // namespace quondel
