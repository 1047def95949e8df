// The options of quondel-run that make a family of runs, stop them, and gather their
// results, read once the parser has parsed.
#pragma once

#include <vector>

#include "cli/command_line.h"
#include "cli/option_readers.h"

namespace quondel::cli {

// Reads the family's options into command, whose other options are read, with the
// SCENARIOs as given. Throws BadInput, also for no SCENARIO at all and a family too large.
void ReadFamilyOptions(const OptionValues& options, CommandLine& command);

// --merge with no SCENARIO, whose family is that of its shares: only --merge, --summary
// and --quiet. Throws BadInput for any other option.
void ReadMergeAlone(const OptionValues& options, CommandLine& command);

// The longest line of a list of scenarios: the longest path the system takes.
inline constexpr std::size_t kMostScenarioLine = 4096;

// The scenarios of a list, one a line; blank lines are skipped. "-" is stdin. Throws
// BadInput, also for a line with a NUL byte or longer than kMostScenarioLine, and for more
// than kMostFamilyRuns scenarios.
std::vector<std::string> ScenarioList(const std::string& file);

}  // namespace quondel::cli
