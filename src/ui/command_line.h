// What quondel makes of its command line: --help and --version answer and exit without a
// display; once Qt has taken its own options, what is left names at most one scenario file.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace quondel::ui {

// The exit status when the command line was answered, or none to go on.
std::optional<int> AnswerCommandLine(int argc, char* argv[], std::FILE* out);

// The exit status of a command line that is bad input.
inline constexpr int kBadCommandLine = 2;

struct WindowArguments {
  std::optional<std::string> scenario;  // the file to open, byte for byte as given
  std::string error;                    // empty, or why the command line is bad: one line
};

// Reads the arguments that Qt has left: "--" ends the options, an option of neither the
// program nor Qt is bad, and so are a second file and an empty name.
WindowArguments ReadWindowArguments(int argc, const char* const* argv);

}  // namespace quondel::ui
