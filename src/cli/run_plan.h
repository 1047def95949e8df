// The runs of a command line: its scenarios read and its family made, every output name
// checked before any run starts, and each run's plan made as its turn comes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/output_guard.h"
#include "families/family.h"
#include "families/scenario_source.h"

namespace quondel::cli {

// A sheet keeps a small picture of every run until the end.
inline constexpr std::uint64_t kMostSheetRuns = 400;

struct RunPlan {
  Scenario scenario;
  OutputNames outputs;  // this run's files, {name} and {index} replaced ({step} kept)
  FamilyRun run;        // its name, index and values; for a single scenario its name alone
  std::shared_ptr<const OutputGuard> guard = nullptr;  // of its last picture, when that may come early
};

struct FamilyPlan {
  std::vector<Scenario> scenarios;  // each SCENARIO, read once
  Family family;
  OutputNames patterns;  // as given
  std::shared_ptr<const OutputGuard> guard = nullptr;
};

// What the lines on stderr call a run: its SCENARIO as given, and its varied values
// ("runs/x.elec A3=0.25").
std::string RunLabel(const RunPlan& plan);

// pattern with every {name} replaced by name and every {index} by index.
std::string OutputName(const std::string& pattern, const std::string& name, std::uint64_t index = 1);
// A picture's name with {step} replaced by step.
std::string StepName(const std::string& pattern, std::int64_t step);

// Reads every scenario and makes the family, then (but for --dry-run) checks every
// output name of every run and picture step: that no two name one file, that none is
// an input, and that each may be written as it will be at the end (CheckOutputs).
// Throws BadInput with the argument and the message.
FamilyPlan PlanFamily(const CommandLine& command);

// The plan of the run of this index, from 1 to the family's size.
RunPlan PlanRun(const FamilyPlan& family, std::uint64_t index);

// Every run of the command line, planned: for a handful of scenarios and tests.
std::vector<RunPlan> PlanRuns(const CommandLine& command);

}  // namespace quondel::cli
