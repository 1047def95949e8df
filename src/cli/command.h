// quondel-run as a whole: the command line parsed and checked, the runs side by side,
// what they leave on stderr, and the exit status.
#pragma once

#include <string>
#include <vector>

namespace quondel::cli {

// arguments: the program's name, then its arguments, byte for byte as the system gave
// them. Returns the exit status.
int RunCommandLine(const std::vector<std::string>& arguments);

}  // namespace quondel::cli
