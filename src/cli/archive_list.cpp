// ListArchive.
#include "cli/archive_list.h"

#include <cstdio>
#include <optional>

#include "cli/exit_status.h"
#include "cli/message_line.h"
#include "common/errors.h"
#include "common/number_text.h"
#include "runs/control_names.h"
#include "state/run_archive.h"

namespace quondel::cli {

namespace {

// Brake and scale print as their enum value plus one, so value 0 shows as 1; SettingValue in
// archive_options.cpp counts the same way.
std::string SettingsLine(const ArchiveSettings& s) {
  return "structure " + StructureName(s.structure) + ", law " + LawName(s.law) + ", brake " +
         std::to_string(static_cast<int>(s.brake) + 1) + ", scale " +
         std::to_string(static_cast<int>(s.scale) + 1) + ", time step " + ShortestText(s.time_step);
}

}  // namespace

int ListArchive(const std::string& path) {
  const auto fault = [&](const std::string& what) {
    PrintLine(stderr, "quondel-run: --archive-list " + path + ": " + what);
    return exit_status::kBadInput;
  };
  // Optional, so that opening can fail inside the try while the archive outlives it for the loop
  // below.
  std::optional<RunArchive> archive;
  try {
    archive.emplace(path);
  } catch (const QuondelError& e) {
    return fault(e.what());
  }
  // Written a piece at a time: an archive may hold millions of snapshots.
  std::string out = SettingsLine(archive->settings()) + "\n";
  // Runs one pass past the last index: that pass reads no snapshot and only writes what is left.
  // With 3 snapshots, passes 0 to 2 add lines and pass 3 writes them; an empty archive still
  // prints its settings.
  for (std::int64_t i = 0; i <= archive->size(); ++i) {
    if (i < archive->size()) try {
        out += std::to_string(i) + "\t" + std::to_string(archive->At(i).step) + "\n";
      } catch (const QuondelError& e) {
        // The lines gathered before the unreadable snapshot go out first, ahead of the message on
        // stderr.
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
        return fault("snapshot " + std::to_string(i) + ": " + e.what());
      }
    if (out.size() >= (1 << 16) || i == archive->size()) {
      if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) return exit_status::kOutputFailed;
      out.clear();
    }
  }
  // Earlier writes may have only reached the stdio buffer, so a failing output can show up as late
  // as here.
  if (std::fflush(stdout) != 0) return exit_status::kOutputFailed;
  if (archive->skipped_bytes() > 0)
    PrintLine(stderr,
              "quondel-run: --archive-list " + path + ": " + SkippedTailNote(archive->skipped_bytes()));
  return exit_status::kOk;
}

}  // namespace quondel::cli
