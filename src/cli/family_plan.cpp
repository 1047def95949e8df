// The names of a run's outputs, and its plan made from the family's.
#include "cli/family_plan.h"

#include <string_view>

namespace quondel::cli {

namespace {

constexpr std::string_view kNameField = "{name}";
constexpr std::string_view kIndexField = "{index}";
constexpr std::string_view kStepField = "{step}";

// The search goes on behind each field found in the pattern, so text put in is not searched again
// by the same call. The field must not be empty, or the loop would never advance.
std::string ReplaceField(const std::string& pattern, std::string_view field, const std::string& by) {
  std::string out;
  for (std::size_t at = 0;;) {
    const std::size_t found = pattern.find(field, at);
    if (found == std::string::npos) return out + pattern.substr(at);
    out += pattern.substr(at, found - at);
    out += by;
    at = found + field.size();
  }
}

}  // namespace

// For example, out/{name}-{index}.png with name a and index 7 gives out/a-7.png. A {step} is left
// standing for StepName.
std::string OutputName(const std::string& pattern, const std::string& name, std::uint64_t index) {
  return ReplaceField(ReplaceField(pattern, kNameField, name), kIndexField, std::to_string(index));
}

std::string StepName(const std::string& pattern, std::int64_t step) {
  return ReplaceField(pattern, kStepField, std::to_string(step));
}

// With label orbit.txt, scenario name orbit and run name orbit-2, this gives orbit.txt-2. A run
// name that doesn't begin with the scenario's name adds nothing.
std::string RunLabel(const RunPlan& plan) {
  const std::string& name = plan.run.name;
  const std::string& scenario = plan.scenario.name;
  return plan.scenario.label + (name.starts_with(scenario) ? name.substr(scenario.size()) : std::string());
}

RunPlan PlanRun(const FamilyPlan& plan, std::uint64_t index) {
  // The first scenario only holds the place until the family's run tells which one it uses.
  RunPlan run{plan.scenarios[0], {}, plan.family.Run(index), plan.guard};
  run.scenario = plan.scenarios[run.run.scenario];
  for (const OutputOption& o : kOutputOptions) {
    const std::string& pattern = plan.patterns.*o.name;
    if (!pattern.empty()) run.outputs.*o.name = OutputName(pattern, run.run.file_name, index);
  }
  return run;
}

}  // namespace quondel::cli
