// Before any run starts: every file that the command line's runs would write, each
// picture along the way too, against every input and every other output.
#pragma once

#include <memory>

#include "cli/command_line.h"
#include "cli/family_plan.h"
#include "cli/output_guard.h"

namespace quondel::cli {

// The most file names, inputs and outputs together, that a command line may have: a
// family of the most runs, each from a file of its own and with three outputs, and
// then some. Checking them takes a few seconds and 8 bytes each.
inline constexpr std::uint64_t kMostNamesChecked = 5'000'000;

// Checks that no output is an input, or the output of another run or option, or of
// another picture step, by the file it reaches; that none is a pipe or a device (but
// /dev/null, and the standard output for --trace); and that each may be written. Throws
// BadInput with the first fault. The guard of the last pictures of runs that end
// early, when the pictures' names hold {step}.
std::shared_ptr<const OutputGuard> CheckOutputs(const CommandLine& command, const FamilyPlan& plan);

}  // namespace quondel::cli
