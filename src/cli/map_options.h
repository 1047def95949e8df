// The options of quondel-run that draw a stability map: after a family (--map), or
// from a summary without running anything (--map-from).
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "cli/command_line.h"

namespace quondel::cli {

class MapOptions {
 public:
  explicit MapOptions(QCommandLineParser& parser);

  // Whether the command line draws a map from a summary (--map-from).
  bool DrawsFromSummary(const QCommandLineParser& parser) const { return parser.isSet(map_from_); }
  // --map-from SUMMARY [--map-of MEASURE] FILE: no other option but --quiet, and FILE
  // as the one positional argument or as --map. Throws BadInput.
  void ReadDrawing(const QCommandLineParser& parser, CommandLine& command) const;
  // --map and --map-of beside a family, whose other options are read: one scenario, one
  // or two --vary fields. Throws BadInput.
  void Read(const QCommandLineParser& parser, CommandLine& command) const;

 private:
  void ReadMeasure(const QCommandLineParser& parser, CommandLine& command) const;
  QCommandLineOption map_, map_of_, map_from_;
};

}  // namespace quondel::cli
