// ReadArchiveOptions and CheckArchives.
#include "cli/archive_options.h"

#include <sys/stat.h>

#include <cstdio>
#include <limits>

#include "cli/file_identity.h"
#include "cli/message_line.h"
#include "common/errors.h"
#include "common/number_text.h"
#include "runs/control_names.h"
#include "runs/headless_run.h"

namespace quondel::cli {

namespace {

// One setting as text for the refusal in CheckArchives, which calls it for the archive's value and
// for the wanted one.
std::string SettingValue(const ArchiveSettings& s, ArchiveSetting which) {
  switch (which) {
    case ArchiveSetting::Structure: return StructureName(s.structure);
    case ArchiveSetting::Law: return LawName(s.law);
    case ArchiveSetting::Brake: return std::to_string(static_cast<int>(s.brake) + 1);
    case ArchiveSetting::Scale: return std::to_string(static_cast<int>(s.scale) + 1);
    case ArchiveSetting::TimeStep: return ShortestText(s.time_step);
  }
  return "";
}

}  // namespace

void ReadArchiveOptions(const OptionValues& options, CommandLine& c) {
  c.outputs.archive = options.FileName("archive");
  // Without --archive-every, c.archive_every keeps the value it came with. The archive's name is
  // read before this, since the next check depends on it.
  if (!options.IsSet("archive-every")) return;
  if (c.outputs.archive.empty()) throw BadInput("--archive-every needs --archive");
  c.archive_every = WholeNumber("archive-every", options.Value("archive-every"), 1,
                                std::numeric_limits<std::int64_t>::max());
}

// A structure that the settings leave open falls back to the scenario's own. The time step comes
// from the caller, because it may be known only after loading.
ArchiveSettings ArchiveSettingsOf(const RunSettings& given, const RunPlan& plan, Extended time_step) {
  const RunSettings settings = SettingsForScenario(given, plan.scenario);
  return {settings.structure.value_or(plan.scenario.OwnStructure()), settings.law, settings.brake,
          settings.scale, time_step};
}

void CheckArchives(const CommandLine& command, const FamilyPlan& plan) {
  if (command.outputs.archive.empty() || IsNullDevice(command.outputs.archive)) return;
  // Only the runs of this share are checked; Index turns a position in the share into the run's
  // index in the family.
  const std::uint64_t runs = command.share.Count(plan.family.size());
  for (std::uint64_t i = 0; i < runs; ++i) {
    const RunPlan run = PlanRun(plan, command.share.Index(i));
    const std::string& name = run.outputs.archive;
    struct stat st;
    // A name that stat cannot find, or an empty regular file, holds no settings to compare, so the
    // run passes. Anything else must open as an archive.
    if (::stat(name.c_str(), &st) != 0 || (S_ISREG(st.st_mode) && st.st_size == 0)) continue;
    const auto refused = [&](const std::string& why) { return BadInput("--archive " + name + ": " + why); };
    try {
      const RunArchive archive(name);
      const RunSettings settings = SettingsForScenario(command.settings, run.scenario);
      HeadlessControls controls(run.scenario.OwnStructure(), settings.law, settings.brake, settings.scale);
      TaonTable table;
      // The scenario is loaded just to learn its time step. This inner try keeps a fault of
      // loading apart from a fault of the archive, which refuses the whole command.
      try {
        LoadScenarioWithValues(run.scenario, run.run.values, table, controls);
      } catch (const QuondelError&) {
        continue;  // the run faults as it loads, and appends nothing
      }
      // A time step given on the command line wins; otherwise the one the loaded table holds
      // counts. With none given and Different at 0.5 after loading, the archive must have been
      // recorded at 0.5.
      const ArchiveSettings wanted =
          ArchiveSettingsOf(command.settings, run, command.settings.time_step.value_or(table.Different));
      // Only the first setting that differs is named, with both values, even if several differ.
      if (const auto differs = FirstDifference(archive.settings(), wanted))
        throw refused("holds a run of " + ArchiveSettingWord(*differs) + " " +
                      SettingValue(archive.settings(), *differs) + ", not " + SettingValue(wanted, *differs) +
                      ": give another archive, or the same settings to go on after its last snapshot");
      if (archive.skipped_bytes() > 0 && !command.quiet)
        PrintLine(stderr, "quondel-run: --archive " + name + ": " + SkippedTailNote(archive.skipped_bytes()));
    } catch (const ArchiveError& e) {
      throw refused(e.what());
    } catch (const FileError& e) {
      throw refused(e.what());
    }
  }
}

}  // namespace quondel::cli
