// ScenarioFromArgument and LoadScenario.
#include "runs/scenario_source.h"

#include <cerrno>
#include <filesystem>
#include <limits>

#include "common/number_text.h"
#include "runs/control_names.h"
#include "scenarios/open_scenario.h"
#include "scenarios/refresh.h"
#include "scenarios/startup.h"
#include "state/scenario_file.h"
#include "view/field_drawing.h"

namespace quondel {

namespace {

// Turns a SCENARIO word into a Scenario and a Scenario into a loaded table. The word is tried as
// start-up, then as a preset, then as a snapshot of an archive, and is otherwise read as a file.
// Snapshots become File scenarios too, with a step and archived settings added, so LoadScenario
// opens both alike and SettingsForScenario fills in what was not asked for.
std::string FileNameWithoutElec(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  constexpr std::string_view kElec = ".elec";
  // Only a longer name is cut: "a.elec" gives "a", while ".elec" stays whole rather than becoming
  // empty.
  if (name.size() > kElec.size() && name.ends_with(kElec)) name.resize(name.size() - kElec.size());
  return name;
}

std::string BadSnapshotWord(const std::string& which) {
  return "'" + which + "' is no snapshot: give its step, last, or -K for the K-th from the end";
}

constexpr std::string_view kArchiveEnd = ".qarc";

}  // namespace

Scenario ScenarioFromArgument(const std::string& argument) {
  Scenario s;
  s.label = argument;
  s.name = argument;
  if (argument == "start-up") return s;
  // The name of TableOfData is no preset and falls through to the file.
  if (const auto preset = StructureNamed(argument); preset && *preset != Structure::TableOfData) {
    s.kind = ScenarioKind::Preset;
    s.preset = *preset;
    return s;
  }
  if (const std::size_t at = argument.rfind('@');
      at != std::string::npos && std::string_view(argument).substr(0, at).ends_with(kArchiveEnd)) {
    Scenario snapshot = ScenarioFromSnapshot(argument.substr(0, at), argument.substr(at + 1));
    snapshot.label = argument;
    return snapshot;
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

Scenario ScenarioFromSnapshot(const std::string& path, const std::string& which) {
  const RunArchive archive(path);
  ArchiveSnapshot snapshot;
  if (which == "last") {
    snapshot = archive.At(-1);
  } else if (which.starts_with('-')) {
    // "-3" is read as 3 and asked for as At(-3). The range starts at 1, so "-0" is refused.
    const auto back = WholeNumberFromText(which.substr(1), 1, std::numeric_limits<std::int64_t>::max());
    if (!back) throw ArchiveError(ArchiveProblem::NoSuchSnapshot, BadSnapshotWord(which));
    snapshot = archive.At(-*back);
  } else {
    // Here 0 is allowed, as it is a step and not a place counted from the end.
    const auto step = WholeNumberFromText(which, 0, std::numeric_limits<std::int64_t>::max());
    if (!step) throw ArchiveError(ArchiveProblem::NoSuchSnapshot, BadSnapshotWord(which));
    snapshot = archive.AtStep(*step);
  }
  Scenario s;
  s.label = path + "@" + which;
  s.kind = ScenarioKind::File;
  std::string name = std::filesystem::path(path).filename().string();
  if (name.size() > kArchiveEnd.size() && name.ends_with(kArchiveEnd))
    name.resize(name.size() - kArchiveEnd.size());
  // The name carries the step found, the label the word given: "run.qarc" with "last" at step 900
  // is named "run@900".
  s.name = name + "@" + std::to_string(snapshot.step);
  s.record = snapshot.record;
  s.step = snapshot.step;
  s.archived = snapshot.settings;
  return s;
}

// What was given explicitly wins; the archive's settings fill only the rest. Without an archive
// the settings return unchanged.
RunSettings SettingsForScenario(const RunSettings& settings, const Scenario& scenario) {
  RunSettings s = settings;
  if (!scenario.archived) return s;
  const ArchiveSettings& a = *scenario.archived;
  if (!s.structure) s.structure = a.structure;
  if (!s.law_given) s.law = a.law;
  if (!s.brake_given) s.brake = a.brake;
  if (!s.scale_given) s.scale = a.scale;
  // The time step is the record's own, as a file's is, so that --set Different still
  // gives another.
  return s;
}

void LoadScenario(const Scenario& scenario, TaonTable& table, HeadlessControls& controls) {
  switch (scenario.kind) {
    case ScenarioKind::File:
      // Counted first, so that a fault of the drawing leaves the step it loaded at.
      table.TimeCount = scenario.step;
      OpenScenarioRecord(table, controls, scenario.record);
      break;
    case ScenarioKind::Preset:
      // Checked before the refresh, which works on these controls. The other kinds leave the
      // checked structure to the caller, as HeadlessRun::Load sets it after loading.
      controls.Check(scenario.preset);
      RefreshClick(table, controls);
      break;
    case ScenarioKind::Startup:
      LoadStartupScenario(table, controls);
      // Cleared before the drawing, so that no pixels of an earlier picture stay among the taons.
      ClearField(controls);
      DrawTaons(table, controls);
      break;
  }
}

}  // namespace quondel
