// The map's file, its measure, and the summary it may be drawn from.
#include "cli/map_options.h"

#include "cli/map_file.h"

namespace quondel::cli {

namespace {

// Reads the map options into the CommandLine and throws BadInput at the first fault.
// ReadMapDrawing serves a command line that draws from a summary, and ReadMapOptions one that runs
// a family; DrawsMapFromSummary tells which it is. Both take the file's name through MapName and
// the measure through ReadMeasure. ReadMapOptions also judges the variations and scenarios, so
// those must be in the CommandLine before it is called.
std::string MapName(const std::string& option, const std::string& name) {
  if (name.empty()) throw BadInput("--" + option + ": no file name");
  if (!IsMapFileName(name)) throw BadInput("--" + option + " " + name + ": a map is FILE.png or FILE.svg");
  return name;
}

// Without --map-of, c.map_of keeps the value it came with. An unknown name is refused before
// anything is assigned.
void ReadMeasure(const OptionValues& options, CommandLine& c) {
  if (!options.IsSet("map-of")) return;
  const std::string name = options.Value("map-of");
  const std::optional<MapMeasure> measure = MapMeasureNamed(name);
  if (!measure)
    throw BadInput("--map-of: '" + name + "' is not end, steps, spread, closest, farthest or chaos");
  c.map_of = *measure;
}

}  // namespace

bool DrawsMapFromSummary(const OptionValues& options) { return options.IsSet("map-from"); }

void ReadMapDrawing(const OptionValues& options, CommandLine& c) {
  // Lists what is allowed, not what is forbidden, so an option added to the program later is
  // refused here until it is named in this test.
  for (const std::string& option : options.Given())
    if (option != "map-from" && option != "map-of" && option != "map" && option != "quiet")
      throw BadInput("--map-from draws a map from a summary and runs nothing: --" + option +
                     " has no place beside it");
  c.quiet = options.IsSet("quiet");
  c.map_from = options.Value("map-from");
  if (c.map_from.empty()) throw BadInput("--map-from: no file name");
  ReadMeasure(options, c);
  const std::vector<std::string> files = options.Positional();
  const bool named = options.IsSet("map");
  // The file comes from one place: with --map there may be no positional argument, and without it
  // there must be exactly one. So "--map a.png b.png" fails, as does giving no file at all.
  if (named ? !files.empty() : files.size() != 1)
    throw BadInput(
        "--map-from SUMMARY takes one FILE.png or FILE.svg to draw the map into, and nothing else");
  // files[0] exists here, since the test above let an unnamed file through only with one argument.
  // The option passed along is the one an error message will name.
  c.map = MapName(named ? "map" : "map-from", named ? options.Value("map") : files[0]);
}

void ReadMapOptions(const OptionValues& options, CommandLine& c) {
  if (!options.IsSet("map")) {
    // A measure alone would draw nothing, so it is refused instead of being ignored.
    if (options.IsSet("map-of")) throw BadInput("--map-of needs --map FILE, or --map-from SUMMARY");
    return;
  }
  c.map = MapName("map", options.Value("map"));
  ReadMeasure(options, c);
  // Each varied field is an axis of the map, so one or two can be drawn; none or three cannot.
  if (c.variations.empty())
    throw BadInput("--map draws the runs of a family over one or two --vary fields, and there is none");
  if (c.variations.size() > 2)
    throw BadInput("--map draws a family over one or two --vary fields, and there are " +
                   std::to_string(c.variations.size()));
  if (c.scenarios.size() > 1)
    throw BadInput("--map draws the family of one SCENARIO, and there are " +
                   std::to_string(c.scenarios.size()));
}

}  // namespace quondel::cli
