// PlanRuns: every error of the input found before the first step.
#include "cli/run_plan.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "cli/standard_output.h"
#include "common/errors.h"
#include "common/file_bytes.h"

namespace quondel::cli {

namespace {

constexpr std::string_view kNameField = "{name}";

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

}  // namespace

std::string OutputName(const std::string& pattern, const std::string& name) {
  std::string out;
  for (std::size_t at = 0;;) {
    const std::size_t field = pattern.find(kNameField, at);
    if (field == std::string::npos) return out + pattern.substr(at);
    out += pattern.substr(at, field - at);
    out += name;
    at = field + kNameField.size();
  }
}

std::vector<RunPlan> PlanRuns(const CommandLine& command) {
  std::vector<RunPlan> plans;
  for (const std::string& argument : command.scenarios) {
    try {
      plans.push_back({ScenarioFromArgument(argument), {}});
    } catch (const FileError& e) {
      throw BadInput(argument + ": " + e.what());
    }
  }

  for (const Output& o : kOutputs) {
    const std::string& pattern = command.outputs.*o.name;
    if (IsStandardOutput(pattern) && !o.streams)
      throw BadInput(std::string("--") + o.option +
                     " -: only --trace writes to the standard output; a file named - is ./-");
    if (plans.size() > 1 && !pattern.empty() && pattern.find(kNameField) == std::string::npos)
      throw BadInput(std::string("--") + o.option + " " + pattern +
                     ": with several SCENARIOs the name needs {name}, or the runs would write one file");
    for (RunPlan& plan : plans)
      if (!pattern.empty()) plan.outputs.*o.name = OutputName(pattern, plan.scenario.name);
  }

  // No output may write over an input or over another output: each file's identity,
  // and who reads or writes it.
  std::map<std::string, std::string> scenarios, writers;
  for (const RunPlan& plan : plans)
    if (plan.scenario.kind == ScenarioKind::File)
      if (const auto identity = FileIdentity(plan.scenario.label))
        scenarios.emplace(*identity, plan.scenario.label);
  for (const RunPlan& plan : plans)
    for (const Output& o : kOutputs) {
      const std::string& name = plan.outputs.*o.name;
      if (name.empty() || IsStandardOutput(name)) continue;
      const std::string writer = std::string("--") + o.option + " " + name + " of " + plan.scenario.label;
      const std::optional<std::string> identity = FileIdentity(name);
      if (!identity) continue;
      if (const auto input = scenarios.find(*identity); input != scenarios.end())
        throw BadInput(std::string("--") + o.option + " " + name + ": is the scenario " + input->second +
                       ", which no run writes over");
      const auto [it, added] = writers.emplace(*identity, writer);
      if (!added) throw BadInput("one file written twice: " + it->second + " and " + writer);
    }

  for (const RunPlan& plan : plans)
    for (const Output& o : kOutputs) {
      const std::string& name = plan.outputs.*o.name;
      if (name.empty() || IsStandardOutput(name)) continue;
      try {
        CheckWritable(name);
      } catch (const FileError& e) {
        throw BadInput(std::string("--") + o.option + " " + name + ": " + e.what());
      }
    }
  return plans;
}

}  // namespace quondel::cli
