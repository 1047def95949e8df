// The archive of each run: --archive and --archive-every read, and an existing archive
// checked before any run starts.
#pragma once

#include <string>

#include "cli/command_line.h"
#include "cli/family_plan.h"
#include "cli/option_readers.h"
#include "runs/run_settings.h"
#include "state/run_archive.h"

namespace quondel::cli {

// --archive and --archive-every into c; throws BadInput.
void ReadArchiveOptions(const OptionValues& options, CommandLine& c);

// The settings a run's archive records: those the run moves under, its time step
// once its scenario is loaded with its values.
ArchiveSettings ArchiveSettingsOf(const RunSettings& settings, const RunPlan& plan, Extended time_step);

// Every run's archive that exists already: an archive, readable, of this run's settings.
// Throws BadInput naming the first that is not; tells on stderr (but quiet) of a torn
// last snapshot that the run will cut off.
void CheckArchives(const CommandLine& command, const FamilyPlan& plan);

}  // namespace quondel::cli
