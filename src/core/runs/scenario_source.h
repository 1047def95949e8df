// The scenario of a run: a scenario file or a preset, and its load as the
// window loads it.
#pragma once

#include <string>

#include "common/choices.h"
#include "common/errors.h"
#include "runs/headless_controls.h"
#include "runs/run_settings.h"
#include "state/run_archive.h"
#include "state/taon_table.h"

namespace quondel {

enum class ScenarioKind { File, Preset, Startup };

struct Scenario {
  std::string label;  // as given on the command line, for messages
  std::string name;   // what {name} stands for: a file's name without ".elec", a preset's name
  ScenarioKind kind = ScenarioKind::Startup;
  Structure preset = Structure::TableOfData;  // Preset: its structure button
  TaonRecordBytes record{};                   // File: its first record, read before any run
  // A snapshot of an archive is a File whose record is the snapshot's state: the steps
  // the run had made, which the step count goes on from, and the settings it ran under.
  std::int64_t step = 0;
  std::optional<ArchiveSettings> archived = std::nullopt;

  // The structure a run moves unless told otherwise.
  Structure OwnStructure() const { return kind == ScenarioKind::Preset ? preset : Structure::TableOfData; }
};

// The scenario file at path, its first record read now, named after the file without
// ".elec". Throws FileError with Open's messages.
Scenario ScenarioFromFile(const std::string& path);

// What the front ends say of a scenario file that could not be read or written: Open's
// message, but for a folder, of which Open's "File access denied" would tell the
// wrong thing: "is a folder, not a scenario file".
std::string ScenarioFileMessage(const FileError& error);

// "start-up", "System1" to "System9", a snapshot of an archive as ScenarioFromSnapshot
// reads it (FILE.qarc@STEP), or else a file, as ScenarioFromFile reads it.
Scenario ScenarioFromArgument(const std::string& argument);

// A snapshot of the archive at path: "last", "-K" (the K-th from the end) or a step it
// holds. Named after the file without ".qarc" and with "@STEP", its step. Throws
// ArchiveError (a word that is no snapshot is NoSuchSnapshot) and FileError.
Scenario ScenarioFromSnapshot(const std::string& path, const std::string& which);

// settings with those of an archive's snapshot in place of the structure, law,
// brake, scale and time step that were not given; the settings as they are for any
// other scenario.
RunSettings SettingsForScenario(const RunSettings& settings, const Scenario& scenario);

// Loads the scenario into a fresh table as the window would: a file as File > Open
// does, a preset as Refresh does with its button checked, start-up as the window's
// creation and first showing do. Each ends with the field cleared and drawn. Throws the
// errors of that drawing.
void LoadScenario(const Scenario& scenario, TaonTable& table, HeadlessControls& controls);

}  // namespace quondel
