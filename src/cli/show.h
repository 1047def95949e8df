// --show: each SCENARIO's table of data printed, and nothing run.
#pragma once

#include "cli/command_line.h"

namespace quondel::cli {

// Prints the table of each scenario, one after another with a blank line between: the
// exit status. A scenario that cannot be read is bad input, told before any table.
int ShowScenarios(const CommandLine& command);

}  // namespace quondel::cli
