// The options of quondel-run that make a family of runs, stop them, and gather their
// results: declared on the parser with the others, read once it has parsed.
#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <vector>

#include "cli/command_line.h"

namespace quondel::cli {

class FamilyOptions {
 public:
  // Adds the options to parser.
  explicit FamilyOptions(QCommandLineParser& parser);

  // Reads them into command, whose other options are read, with the SCENARIOs as given.
  // Throws BadInput, also for no SCENARIO at all and a family too large.
  void Read(const QCommandLineParser& parser, CommandLine& command) const;

 private:
  QCommandLineOption set_, vary_, dry_run_, stop_outside_, stop_closer_, stop_apart_, summary_, sheet_,
      checkpoint_, picture_every_, scenarios_, part_, resume_, merge_;
};

// The longest line of a list of scenarios: the longest path the system takes.
inline constexpr std::size_t kMostScenarioLine = 4096;

// The scenarios of a list, one a line; blank lines are skipped. "-" is stdin. Throws
// BadInput, also for a line with a NUL byte or longer than kMostScenarioLine, and for more
// than kMostFamilyRuns scenarios.
std::vector<std::string> ScenarioList(const std::string& file);

}  // namespace quondel::cli
