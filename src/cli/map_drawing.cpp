// FamilyMap and DrawMapFromSummary.
#include "cli/map_drawing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cli/exit_status.h"
#include "cli/file_identity.h"
#include "cli/map_file.h"
#include "cli/message_line.h"
#include "common/errors.h"
#include "common/file_descriptor.h"

namespace quondel::cli {

namespace {

// Draws a stability map by one of two ways that meet in WriteMapFile. FamilyMap is built before
// the rows come, takes a row for each run or stored row through Add, and lays them out in Write.
// DrawMapFromSummary checks the output, reads the summary's text and makes the map from that, with
// no run at all. Faults of the request are thrown as BadInput, while a failed write is reported
// apart from them.
std::vector<std::string> FieldNames(const Family& family) {
  std::vector<std::string> names;
  for (const Variation& v : family.variations()) names.push_back(v.name);
  return names;
}

// Called while FamilyMap is being constructed, so a measure that cannot be drawn is refused before
// any row is added.
StabilityMapMaker MakerOf(const FamilyPlan& plan, const CommandLine& command) {
  const std::string option = "--map-of " + std::string(MapMeasureName(command.map_of));
  if (command.map_of == MapMeasure::Chaos && !command.settings.chaos)
    throw BadInput(option + " needs --chaos: each run's chaos_exponent is the chaos indicator's");
  try {
    return StabilityMapMaker(SummaryColumns(plan.family), command.map_of, FieldNames(plan.family));
  } catch (const FamilyError& e) {
    // The maker's error knows nothing of the command line, so it is thrown again with the option
    // and measure in front.
    throw BadInput(option + ": " + e.what());
  }
}

// The whole of a regular file, opened without waiting (a named pipe would wait for a
// writer); a device or a pipe is refused, since it may never end.
std::string ReadSummaryFile(const std::string& path) {
  const std::string what = "--map-from " + path + ": ";
  // O_NOCTTY keeps a terminal given by mistake from becoming the controlling one, and O_CLOEXEC
  // keeps the descriptor out of programs started later.
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file) throw BadInput(what + FileError::FromErrno(errno).what());
  struct stat st;
  // Asks about the open descriptor, not the path, so the type checked is that of the very file
  // read below, even if the name is replaced meanwhile.
  if (::fstat(file.get(), &st) != 0) throw BadInput(what + FileError::FromErrno(errno).what());
  if (!S_ISREG(st.st_mode)) throw BadInput(what + "not a regular file; a summary is read only from one");
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    // A signal came before any byte was read: nothing is lost, and the read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw BadInput(what + FileError::FromErrno(errno).what());
    if (n == 0) break;
    // A read may return less than the buffer holds, so only the n bytes it gave are appended, and
    // the end is known by a read of 0.
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// The map's file may be no input, no folder, pipe or device (but /dev/null).
void CheckMapOutput(const CommandLine& command) {
  const FileReach map = ReachOf(command.map);
  const std::string given = "--map " + command.map + ": ";
  if (map.reach == Reach::Folder) throw BadInput(given + "is a folder");
  if (map.reach == Reach::StandardOutput || map.reach == Reach::Special)
    throw BadInput(given + "is a pipe or a device: give a file, or /dev/null");
  const FileReach summary = ReachOf(command.map_from);
  // Keys are compared, not names, so a link or a second hard link to the summary is refused too.
  if (map.reach == Reach::File && summary.reach == Reach::File && map.key == summary.key)
    throw BadInput(given + "is the summary --map-from " + command.map_from +
                   ", which the map never writes over");
}

}  // namespace

// Keeps references to plan and command, so both must outlive this object. The maker is built from
// the parameters and may throw BadInput, in which case no object exists.
FamilyMap::FamilyMap(const FamilyPlan& plan, const CommandLine& command)
    : plan_(plan), command_(command), maker_(MakerOf(plan, command)) {}

void FamilyMap::Add(const RunPlan& plan, const RunReport& report) {
  if (report.interrupted) return;
  const SummaryRow row = MakeSummaryRow(plan_.family, plan.run, plan.scenario.label,
                                        SettingsForScenario(command_.settings, plan.scenario), report.result);
  std::vector<std::optional<std::string>> cells;
  cells.reserve(row.size());
  // A field of kind None becomes a cell without a value, which stays distinct from a cell whose
  // text is empty.
  for (const SummaryField& f : row)
    cells.push_back(f.kind == SummaryField::Kind::None ? std::nullopt : std::optional<std::string>(f.text));
  maker_.Add(cells);
}

// Every std::exception comes back as a message instead of passing on, so a failed map does not
// unwind the caller. Being const, it leaves the rows as they are.
std::optional<std::string> FamilyMap::Write() const {
  try {
    WriteMapFile(maker_.Make(), command_.map);
  } catch (const std::exception& e) {
    return "map " + command_.map + ": " + e.what();
  }
  return std::nullopt;
}

// Works in two stages, each with its own exit status: whatever is wrong with the request or the
// summary ends in kBadInput before the map's file is touched, and a failure from writing on ends
// in kOutputFailed.
int DrawMapFromSummary(const CommandLine& command) {
  StabilityMap map;
  try {
    CheckMapOutput(command);
    const std::string text = ReadSummaryFile(command.map_from);
    // The inner try turns a FamilyError into BadInput with the file and measure named, so that the
    // outer catch prints it like the other faults.
    try {
      // The format is told from the summary's name, not from its content.
      map = MapOfSummary(text, SummaryFormatOf(command.map_from) == SummaryFormat::Json, command.map_of);
    } catch (const FamilyError& e) {
      throw BadInput("--map-from " + command.map_from + ": no map of " + MapMeasureName(command.map_of) +
                     " can be drawn from it: " + e.what());
    }
  } catch (const BadInput& e) {
    PrintLine(stderr, "quondel-run: " + std::string(e.what()));
    return exit_status::kBadInput;
  }
  try {
    WriteMapFile(map, command.map);
  } catch (const std::exception& e) {
    PrintLine(stderr, "quondel-run: map " + command.map + ": " + e.what());
    return exit_status::kOutputFailed;
  }
  if (!command.quiet) PrintLine(stderr, "quondel-run: wrote map " + command.map);
  return exit_status::kOk;
}

}  // namespace quondel::cli
