// The command line of quondel-run, parsed and checked into plain values before any
// run starts.
#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"

namespace quondel::cli {

enum class Request { Run, Help, Version, Map, Show, ArchiveList };

struct ParsedCommandLine {
  Request request = Request::Run;
  CommandLine command;  // for Run; Map: its map, map_of and map_from; Show: its scenarios and values
  std::string text;     // for Help and Version: what to print
};

// arguments: the program's name, then its arguments, as the system gave them (bytes,
// not necessarily UTF-8). Throws BadInput.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

}  // namespace quondel::cli
