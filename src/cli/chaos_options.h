// The options of quondel-run that run the chaos indicator beside each run: --chaos, and
// --chaos-d0, --chaos-every and --stop-chaos, which need it.
#pragma once

#include "cli/command_line.h"
#include "cli/option_readers.h"

namespace quondel::cli {

// Reads them into command.settings through the rows of the table of settings. Throws
// BadInput.
void ReadChaosOptions(const OptionValues& options, CommandLine& command);

}  // namespace quondel::cli
