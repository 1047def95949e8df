// The command line of quondel-run, parsed and checked into plain values before any
// run starts.
#pragma once

#include <QStringList>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/controls.h"
#include "common/extended.h"
#include "families/run_settings.h"

namespace quondel::cli {

// Input that no run can start from: its message is the one line the program prints.
class BadInput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The files a run writes; an empty name is no output. The names of the command line
// may hold {name}, which each run replaces by its scenario's name.
struct OutputNames {
  std::string picture, trace, save;
};

struct CommandLine {
  RunSettings settings;
  OutputNames outputs;
  std::vector<std::string> scenarios;  // as given
  int jobs = 1;                        // runs side by side
  bool quiet = false;                  // no progress
};

enum class Request { Run, Help, Version };

struct ParsedCommandLine {
  Request request = Request::Run;
  CommandLine command;  // for Run
  std::string text;     // for Help and Version: what to print
};

// arguments: the program's name, then its arguments. Throws BadInput.
ParsedCommandLine ParseCommandLine(const QStringList& arguments);

// The number of cores this process may run on: the default of --jobs.
int AvailableCores();

}  // namespace quondel::cli
