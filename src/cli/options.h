// The command line of quondel-run, parsed and checked into plain values before any
// run starts.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/controls.h"
#include "common/extended.h"

namespace quondel::cli {

// Input that no run can start from: its message is the one line the program prints.
class BadInput : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What every run of one command line shares.
struct RunSettings {
  std::int64_t steps = 0;
  std::optional<Structure> structure;  // none: each scenario's own
  LawForm law = LawForm::PES;
  Brake brake = Brake::Brake1;
  Scale scale = Scale::Sc3;
  std::optional<Extended> time_step;  // none: each scenario's own
  std::int64_t every = 1;             // a trace row every this many steps
  int threads = 0;                    // of each step; 0: chosen for each run (StepThreads)
  int cores = 0;                      // that a run's chosen threads may use; 0: all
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

// arguments: the program's name, then its arguments, as the system gave them (bytes,
// not necessarily UTF-8). Throws BadInput.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace quondel::cli
