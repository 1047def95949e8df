// PlanRuns: every error of the input found before the first step.
#include "cli/run_plan.h"

#include "cli/archive_options.h"
#include "cli/file_identity.h"
#include "cli/output_check.h"
#include "cli/setting_message.h"
#include "cli/sheet.h"
#include "cli/standard_output.h"
#include "common/errors.h"

namespace quondel::cli {

namespace {

constexpr std::string_view kNameField = "{name}";
constexpr std::string_view kIndexField = "{index}";

}  // namespace

// Problems surface in a fixed order: the scenarios as given, the family, the stop pairs, then the
// outputs. Each later stage relies on the earlier ones, since the output checks need the family's
// size.
FamilyPlan PlanFamily(const CommandLine& command) {
  std::vector<Scenario> scenarios;
  std::vector<std::string> names;
  for (const std::string& argument : command.scenarios) {
    try {
      scenarios.push_back(ScenarioFromArgument(argument));
      // Read from the stored scenario, so that names and scenarios stay in the same order, one
      // name for each.
      names.push_back(scenarios.back().name);
    } catch (const FileError& e) {
      throw BadInput(argument + ": " + ScenarioFileMessage(e));
    } catch (const ArchiveError& e) {
      throw BadInput(argument + ": " + e.what());
    }
  }
  // Made with an empty family first, so that the plan outlives the try block in which the real
  // family is made and its errors are turned into BadInput.
  FamilyPlan plan{std::move(scenarios), Family({}, {}, {}), command.outputs};
  try {
    plan.family = Family(std::move(names), command.values, command.variations);
  } catch (const SettingError& e) {
    throw BadInput(OptionMessage(e));
  } catch (const FamilyError& e) {
    throw BadInput(e.what());
  }
  const Family& family = plan.family;
  // The pairs of the stop conditions are of the taons each scenario's structure moves.
  try {
    for (const Scenario& scenario : plan.scenarios)
      CheckStopPairs(command.settings.stops, command.settings.structure.value_or(scenario.OwnStructure()));
  } catch (const SettingError& e) {
    throw BadInput(OptionMessage(e));
  }
  // A dry run leaves here, before any output name is looked at and before the guard is set.
  if (command.dry_run) return plan;
  if (IsStandardOutput(command.summary) && IsStandardOutput(command.outputs.trace))
    throw BadInput("--summary - and --trace -: both would write to the standard output");
  if (!command.sheet.empty() && family.size() > kMostSheetRuns)
    throw BadInput("--sheet " + command.sheet + ": a family of " + std::to_string(family.size()) +
                   " runs; a sheet holds at most " + std::to_string(kMostSheetRuns));

  // Runs that would share a file: a name without {name} or {index}, but /dev/null.
  for (const OutputOption& o : kOutputOptions) {
    // The table names each output by a pointer to member, so one loop serves them all.
    const std::string& pattern = command.outputs.*o.name;
    if (IsStandardOutput(pattern) && !o.streams)
      throw BadInput(std::string("--") + o.option +
                     " -: only --trace writes to the standard output; a file named - is ./-");
    // Either field is enough to pass here. Two runs whose names still come out alike, as {name}
    // alone may give in a varied family, are left to CheckOutputs.
    if (pattern.empty() || family.size() < 2 || pattern.find(kIndexField) != std::string::npos ||
        pattern.find(kNameField) != std::string::npos || IsNullDevice(pattern))
      continue;
    // Without variations only several scenarios can make two or more runs, so {name} is the
    // advice; with them {index} is offered too.
    throw BadInput(std::string("--") + o.option + " " + pattern +
                   (family.variations().empty()
                        ? ": with several SCENARIOs the name needs {name}, or the runs would write one file"
                        : ": a family of " + std::to_string(family.size()) +
                              " runs needs {name} or {index} in the name, or the runs would write one file"));
  }
  plan.guard = CheckOutputs(command, plan);
  // With --merge the archives are not checked.
  if (command.merge.empty()) CheckArchives(command, plan);
  return plan;
}

std::vector<RunPlan> PlanRuns(const CommandLine& command) {
  const FamilyPlan plan = PlanFamily(command);
  std::vector<RunPlan> runs;
  // Runs are numbered from 1, so the last index is the family's size itself.
  for (std::uint64_t index = 1; index <= plan.family.size(); ++index) runs.push_back(PlanRun(plan, index));
  return runs;
}

}  // namespace quondel::cli
