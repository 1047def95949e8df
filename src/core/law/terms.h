// The terms of the interaction law's profiles, each a function of the distance d of a
// pair and of the source taon's parameters. Every value is extended; every power goes
// through Power, in the order the formulas are written.
#pragma once

#include "common/extended.h"

namespace quondel {

// S0: the core term, the same for every source taon. A step from 1 down to 0 near
// d = 1/9.45 and a broad bump near d = 30.
Extended CoreTerm(Extended d);

// SP: the shell term of length p (the source's B, C or D): a thin shell around d = p / 1.029.
Extended ShellTerm(Extended p, Extended d);

// T: the ring term of the PESE law at the distance 4·b, carrying its own factor a.
// At exactly 4·b both of its expressions tend to 0, and it is 0 there.
Extended RingTerm(Extended a, Extended b, Extended d);

// The single-term profiles of the E and PE laws, in the source's B.
Extended ProfileE(Extended b, Extended d);
Extended ProfilePE(Extended b, Extended d);

}  // namespace quondel
