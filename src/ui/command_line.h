// What quondel makes of its command line before it opens a window: --help and
// --version answer and exit without a display; every other argument is Qt's.
#pragma once

#include <cstdio>
#include <optional>

namespace quondel::ui {

// The exit status when the command line was answered, or none to go on.
std::optional<int> AnswerCommandLine(int argc, char* argv[], std::FILE* out);

}  // namespace quondel::ui
