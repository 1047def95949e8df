// The options of quondel-run that search the edge between a run that held and one that
// did not: --find-edge and --edge-tolerance, and which options of a family go with them.
#pragma once

#include "cli/command_line.h"
#include "cli/option_readers.h"

namespace quondel::cli {

// Reads them into command, whose family's and chaos indicator's options are read.
// Throws BadInput: for a search without a stop condition, beside --vary, of several
// SCENARIOs, or with an option it has no use for.
void ReadEdgeOptions(const OptionValues& options, CommandLine& command);

}  // namespace quondel::cli
