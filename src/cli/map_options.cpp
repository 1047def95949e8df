// MapOptions: the map's file, its measure, and the summary it may be drawn from.
#include "cli/map_options.h"

#include "cli/map_file.h"

namespace quondel::cli {

namespace {

std::string Text(const QString& s) { return s.toLatin1().toStdString(); }

std::string MapName(const std::string& option, const std::string& name) {
  if (name.empty()) throw BadInput("--" + option + ": no file name");
  if (!IsMapFileName(name)) throw BadInput("--" + option + " " + name + ": a map is FILE.png or FILE.svg");
  return name;
}

}  // namespace

MapOptions::MapOptions(QCommandLineParser& parser)
    : map_("map",
           "Draw the family's stability map after its runs, as PNG or SVG: with two --vary fields a grid of "
           "cells, the first field down and the second across; with one, the measure against the value. The "
           "cells are coloured by --map-of, and a run that stopped or faulted is marked by a stroke that "
           "does not rest on colour alone.",
           "FILE.png|FILE.svg"),
      map_of_("map-of",
              "What the map's cells show: end (how each run ended, the default), steps (steps made), spread, "
              "closest, farthest (the summary's measures), or chaos (the summary's chaos_exponent).",
              "MEASURE"),
      map_from_("map-from",
                "Draw the map of a summary that quondel-run wrote (after --resume, or of shares put "
                "together) into the FILE given after the options, running nothing; its fields are those "
                "whose values differ from row to row.",
                "SUMMARY.csv|SUMMARY.json") {
  for (const QCommandLineOption* o : {&map_, &map_of_, &map_from_}) parser.addOption(*o);
}

void MapOptions::ReadMeasure(const QCommandLineParser& parser, CommandLine& c) const {
  if (!parser.isSet(map_of_)) return;
  const std::string name = Text(parser.value(map_of_));
  const std::optional<MapMeasure> measure = MapMeasureNamed(name);
  if (!measure)
    throw BadInput("--map-of: '" + name + "' is not end, steps, spread, closest, farthest or chaos");
  c.map_of = *measure;
}

void MapOptions::ReadDrawing(const QCommandLineParser& parser, CommandLine& c) const {
  for (const QString& option : parser.optionNames())
    if (option != "map-from" && option != "map-of" && option != "map" && option != "quiet")
      throw BadInput("--map-from draws a map from a summary and runs nothing: --" + Text(option) +
                     " has no place beside it");
  c.quiet = parser.isSet("quiet");
  c.map_from = Text(parser.value(map_from_));
  if (c.map_from.empty()) throw BadInput("--map-from: no file name");
  ReadMeasure(parser, c);
  const QStringList files = parser.positionalArguments();
  if (parser.isSet(map_) ? !files.isEmpty() : files.size() != 1)
    throw BadInput(
        "--map-from SUMMARY takes one FILE.png or FILE.svg to draw the map into, and nothing else");
  c.map = MapName(parser.isSet(map_) ? "map" : "map-from",
                  Text(parser.isSet(map_) ? parser.value(map_) : files[0]));
}

void MapOptions::Read(const QCommandLineParser& parser, CommandLine& c) const {
  if (!parser.isSet(map_)) {
    if (parser.isSet(map_of_)) throw BadInput("--map-of needs --map FILE, or --map-from SUMMARY");
    return;
  }
  c.map = MapName("map", Text(parser.value(map_)));
  ReadMeasure(parser, c);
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
