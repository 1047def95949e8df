// The options of quondel-run that draw a stability map: after a family (--map), or
// from a summary without running anything (--map-from).
#pragma once

#include "cli/command_line.h"
#include "cli/option_readers.h"

namespace quondel::cli {

// Whether the command line draws a map from a summary (--map-from).
bool DrawsMapFromSummary(const OptionValues& options);

// --map-from SUMMARY [--map-of MEASURE] FILE: no other option but --quiet, and FILE as
// the one positional argument or as --map. Throws BadInput.
void ReadMapDrawing(const OptionValues& options, CommandLine& command);

// --map and --map-of beside a family, whose other options are read: one scenario, one
// or two --vary fields. Throws BadInput.
void ReadMapOptions(const OptionValues& options, CommandLine& command);

}  // namespace quondel::cli
