// The plans of a family's runs, and the names of their outputs: what the runs and the
// check of the outputs before them share.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/output_guard.h"
#include "families/family.h"
#include "runs/scenario_source.h"

namespace quondel::cli {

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

// The outputs of a run: the option that names each, and whether it may go to the
// standard output, "-".
struct OutputOption {
  const char* option;
  std::string OutputNames::*name;
  bool streams;
};
inline constexpr OutputOption kOutputOptions[] = {{"picture", &OutputNames::picture, false},
                                                  {"trace", &OutputNames::trace, true},
                                                  {"save", &OutputNames::save, false},
                                                  {"archive", &OutputNames::archive, false}};

// What the lines on stderr call a run: its SCENARIO as given, and its varied values
// ("runs/x.elec A3=0.25").
std::string RunLabel(const RunPlan& plan);

// pattern with every {name} replaced by name and every {index} by index.
std::string OutputName(const std::string& pattern, const std::string& name, std::uint64_t index = 1);
// A picture's name with {step} replaced by step.
std::string StepName(const std::string& pattern, std::int64_t step);

// The plan of the run of this index, from 1 to the family's size.
RunPlan PlanRun(const FamilyPlan& family, std::uint64_t index);

}  // namespace quondel::cli
