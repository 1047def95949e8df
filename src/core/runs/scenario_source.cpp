// ScenarioFromArgument and LoadScenario.
#include "runs/scenario_source.h"

#include <cerrno>
#include <filesystem>

#include "runs/control_names.h"
#include "scenarios/open_scenario.h"
#include "scenarios/refresh.h"
#include "scenarios/startup.h"
#include "state/scenario_file.h"
#include "view/field_drawing.h"

namespace quondel {

namespace {

std::string FileNameWithoutElec(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  constexpr std::string_view kElec = ".elec";
  if (name.size() > kElec.size() && name.ends_with(kElec)) name.resize(name.size() - kElec.size());
  return name;
}

}  // namespace

Scenario ScenarioFromArgument(const std::string& argument) {
  Scenario s;
  s.label = argument;
  s.name = argument;
  if (argument == "start-up") return s;
  if (const auto preset = StructureNamed(argument); preset && *preset != Structure::TableOfData) {
    s.kind = ScenarioKind::Preset;
    s.preset = *preset;
    return s;
  }
  return ScenarioFromFile(argument);
}

std::string ScenarioFileMessage(const FileError& error) {
  return error.system_errno() == EISDIR ? "is a folder, not a scenario file" : error.what();
}

Scenario ScenarioFromFile(const std::string& path) {
  Scenario s;
  s.label = path;
  s.kind = ScenarioKind::File;
  s.name = FileNameWithoutElec(path);
  s.record = ReadScenarioFile(path);
  return s;
}

void LoadScenario(const Scenario& scenario, TaonTable& table, HeadlessControls& controls) {
  switch (scenario.kind) {
    case ScenarioKind::File: OpenScenarioRecord(table, controls, scenario.record); break;
    case ScenarioKind::Preset:
      controls.Check(scenario.preset);
      RefreshClick(table, controls);
      break;
    case ScenarioKind::Startup:
      LoadStartupScenario(table, controls);
      ClearField(controls);
      DrawTaons(table, controls);
      break;
  }
}

}  // namespace quondel
