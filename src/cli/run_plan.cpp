// PlanRuns: every error of the input found before the first step.
#include "cli/run_plan.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include "cli/standard_output.h"
#include "common/errors.h"
#include "common/file_bytes.h"

namespace quondel::cli {

namespace {

constexpr std::string_view kNameField = "{name}";
constexpr std::string_view kIndexField = "{index}";
constexpr std::string_view kStepField = "{step}";
// Past this many runs, only the first run's outputs are checked one by one.
constexpr std::uint64_t kMostRunsChecked = 10'000;

struct Output {
  const char* option;
  std::string OutputNames::*name;
  bool streams;  // may go to the standard output, "-"
};
constexpr Output kOutputs[] = {{"picture", &OutputNames::picture, false},
                               {"trace", &OutputNames::trace, true},
                               {"save", &OutputNames::save, false}};

// The file a name reaches, whatever names lead to it: an existing one by its device
// and inode; a new one by its folder's device and inode and its own name (a symbolic
// link that leads nowhere yet, by the name it leads to). Devices and pipes are no file
// that a run could write over, so they have none.
std::optional<std::string> FileIdentity(const std::string& name, int links_left = 40) {
  struct stat st;
  if (::stat(name.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  }
  const std::filesystem::path path(name);
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code error;
  if (links_left > 0 && std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) {
    const std::filesystem::path target = std::filesystem::read_symlink(path, error);
    if (!error)
      return FileIdentity((target.is_absolute() ? target : folder / target).string(), links_left - 1);
  }
  if (::stat(folder.c_str(), &st) != 0) {
    const std::filesystem::path absolute = std::filesystem::absolute(name, error);
    return (error ? path : absolute).lexically_normal().string();
  }
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + "/" + path.filename().string();
}

// Replacing the file now, and giving up at once, tells whether it may be replaced at
// the end, and leaves it as it was. A named pipe is not opened: its reader would see
// the end of what it reads.
void CheckWritable(const std::string& name) {
  struct stat st;
  if (::stat(name.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) return;
  FileReplacement probe(name);
}

// No two runs of the family have one file name.
void CheckDistinctFileNames(const Family& family) {
  std::vector<std::pair<std::size_t, std::uint64_t>> hashes;  // hash, index
  hashes.reserve(family.size());
  for (std::uint64_t index = 1; index <= family.size(); ++index)
    hashes.emplace_back(std::hash<std::string>{}(family.Run(index).file_name), index);
  std::sort(hashes.begin(), hashes.end());
  for (std::size_t i = 1; i < hashes.size(); ++i) {
    if (hashes[i].first != hashes[i - 1].first) continue;
    const FamilyRun a = family.Run(hashes[i - 1].second), b = family.Run(hashes[i].second);
    if (a.file_name == b.file_name)
      throw BadInput("runs " + std::to_string(a.index) + " and " + std::to_string(b.index) +
                     " are both named " + a.file_name +
                     ", so their outputs would be one file: give {index} in the names");
  }
}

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

std::string OutputName(const std::string& pattern, const std::string& name, std::uint64_t index) {
  return ReplaceField(ReplaceField(pattern, kNameField, name), kIndexField, std::to_string(index));
}

std::string StepName(const std::string& pattern, std::int64_t step) {
  return ReplaceField(pattern, kStepField, std::to_string(step));
}

std::string RunLabel(const RunPlan& plan) {
  const std::string& name = plan.run.name;
  const std::string& scenario = plan.scenario.name;
  return plan.scenario.label + (name.starts_with(scenario) ? name.substr(scenario.size()) : std::string());
}

RunPlan PlanRun(const FamilyPlan& plan, std::uint64_t index) {
  RunPlan run{plan.scenarios[0], {}, plan.family.Run(index)};
  run.scenario = plan.scenarios[run.run.scenario];
  for (const Output& o : kOutputs) {
    const std::string& pattern = plan.patterns.*o.name;
    if (!pattern.empty()) run.outputs.*o.name = OutputName(pattern, run.run.file_name, index);
  }
  return run;
}

FamilyPlan PlanFamily(const CommandLine& command) {
  std::vector<Scenario> scenarios;
  std::vector<std::string> names;
  for (const std::string& argument : command.scenarios) {
    try {
      scenarios.push_back(ScenarioFromArgument(argument));
      names.push_back(scenarios.back().name);
    } catch (const FileError& e) {
      throw BadInput(argument + ": " + e.what());
    }
  }
  FamilyPlan plan{std::move(scenarios), Family({}, {}, {}), command.outputs};
  try {
    plan.family = Family(std::move(names), command.values, command.variations);
  } catch (const FamilyError& e) {
    throw BadInput(e.what());
  }
  const Family& family = plan.family;
  if (command.dry_run) return plan;
  if (IsStandardOutput(command.summary) && IsStandardOutput(command.outputs.trace))
    throw BadInput("--summary - and --trace -: both would write to the standard output");
  if (!command.sheet.empty() && family.size() > kMostSheetRuns)
    throw BadInput("--sheet " + command.sheet + ": a family of " + std::to_string(family.size()) +
                   " runs; a sheet holds at most " + std::to_string(kMostSheetRuns));

  // Runs that would share a file: a name without {name} or {index}, or two runs of one
  // file name, found through their names' hashes so that no name need be kept.
  bool by_name_only = false;
  for (const Output& o : kOutputs) {
    const std::string& pattern = command.outputs.*o.name;
    if (IsStandardOutput(pattern) && !o.streams)
      throw BadInput(std::string("--") + o.option +
                     " -: only --trace writes to the standard output; a file named - is ./-");
    if (pattern.empty() || family.size() < 2 || pattern.find(kIndexField) != std::string::npos) continue;
    if (pattern.find(kNameField) == std::string::npos)
      throw BadInput(
          std::string("--") + o.option + " " + pattern +
          (family.variations().empty()
               ? ": with several SCENARIOs the name needs {name}, or the runs would write one file"
               : ": a family of " + std::to_string(family.size()) +
                     " runs needs {name} or {index} in the name, or the runs would write one file"));
    by_name_only = true;
  }
  const bool every_run = family.size() <= kMostRunsChecked;
  if (by_name_only && !every_run) CheckDistinctFileNames(family);

  // No output may write over an input or over another output: each file's identity,
  // and who reads or writes it. A large family is checked by its first run of this part,
  // and by the names above.
  std::map<std::string, std::string> inputs, writers;
  for (const Scenario& s : plan.scenarios)
    if (s.kind == ScenarioKind::File)
      if (const auto identity = FileIdentity(s.label)) inputs.emplace(*identity, s.label);
  std::vector<std::pair<std::string, std::string>> outputs;  // option, name
  if (!command.summary.empty() && command.summary != "-") outputs.emplace_back("summary", command.summary);
  if (!command.sheet.empty()) outputs.emplace_back("sheet", command.sheet);
  std::vector<std::string> owners(outputs.size(), "");
  // A share beyond the family's size has no first run: none of it is checked.
  const std::uint64_t first = every_run ? 1 : command.part.k, last = every_run                ? family.size()
                                                                     : first <= family.size() ? first
                                                                                              : 0;
  for (std::uint64_t index = first; index <= last; ++index) {
    const RunPlan run = PlanRun(plan, index);
    for (const Output& o : kOutputs)
      if (const std::string& name = run.outputs.*o.name; !name.empty() && !IsStandardOutput(name)) {
        outputs.emplace_back(o.option, StepName(name, command.settings.steps));
        owners.push_back(RunLabel(run));
      }
  }
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const auto& [option, name] = outputs[i];
    const std::string writer = "--" + option + " " + name + (owners[i].empty() ? "" : " of " + owners[i]);
    const std::optional<std::string> identity = FileIdentity(name);
    if (!identity) continue;
    if (const auto input = inputs.find(*identity); input != inputs.end())
      throw BadInput("--" + option + " " + name + ": is the scenario " + input->second +
                     ", which no run writes over");
    const auto [it, added] = writers.emplace(*identity, writer);
    if (!added) throw BadInput("one file written twice: " + it->second + " and " + writer);
  }
  for (const auto& [option, name] : outputs) {
    try {
      CheckWritable(name);
    } catch (const FileError& e) {
      throw BadInput("--" + option + " " + name + ": " + e.what());
    }
  }
  return plan;
}

std::vector<RunPlan> PlanRuns(const CommandLine& command) {
  const FamilyPlan plan = PlanFamily(command);
  std::vector<RunPlan> runs;
  for (std::uint64_t index = 1; index <= plan.family.size(); ++index) runs.push_back(PlanRun(plan, index));
  return runs;
}

}  // namespace quondel::cli
