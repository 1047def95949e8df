// The cores of the machine as a run sees them: those it may run on, and those that other
// programs leave free at this moment.
#pragma once

namespace quondel {

// The cores this process may run on.
int FreeCores();

// Of those, the cores that other threads do not run on at this moment, given that this
// program runs `own` threads.
int IdleCores(int own);

}  // namespace quondel
