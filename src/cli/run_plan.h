// The runs of a command line: its scenarios read and its family made, every output name
// checked before any run starts, and each run's plan made as its turn comes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/family_plan.h"
#include "cli/options.h"

namespace quondel::cli {

// Reads every scenario and makes the family, then (but for --dry-run) checks every
// output name of every run and picture step: that no two name one file, that none is
// an input, and that each may be written as it will be at the end (CheckOutputs).
// Throws BadInput with the argument and the message.
FamilyPlan PlanFamily(const CommandLine& command);

// Every run of the command line, planned: for a handful of scenarios and tests.
std::vector<RunPlan> PlanRuns(const CommandLine& command);

}  // namespace quondel::cli
