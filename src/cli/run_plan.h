// The runs of a command line, each with its scenario read and its output names made,
// checked before any of them starts.
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"
#include "families/scenario_source.h"

namespace quondel::cli {

struct RunPlan {
  Scenario scenario;
  OutputNames outputs;  // this run's files, {name} replaced
};

// pattern with every {name} replaced by name.
std::string OutputName(const std::string& pattern, const std::string& name);

// Reads every scenario and makes every output name, then checks that no two outputs
// name one file and that each may be written as it will be at the end. Throws BadInput
// with the scenario or the output and the message.
std::vector<RunPlan> PlanRuns(const CommandLine& command);

}  // namespace quondel::cli
