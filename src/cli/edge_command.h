// quondel-run --find-edge: the search of the edge between a run that held and one that
// did not, each round's probes run side by side as a family's runs are.
#pragma once

#include <atomic>

#include "cli/command_line.h"

namespace quondel::cli {

// Runs FROM and TO, then rounds of up to command.jobs probes at once, each probe's row
// added to the --summary as it ends (its index the probe's number), until the search
// ends; then prints the last value that held and the first that broke, each with its
// run's end, and how the search ended. Throws BadInput before any run. Returns the exit
// status: 2 when FROM and TO end alike (after their two runs, said in one line), 4 when
// the summary or the lines could not be written. Once stop is set no further probe
// begins and nothing is printed but the summary of the probes made.
int FindEdge(const CommandLine& command, const std::atomic<bool>& stop);

}  // namespace quondel::cli
