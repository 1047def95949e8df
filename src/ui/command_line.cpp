// --help and --version of the window program.
#include "ui/command_line.h"

#include <string_view>

#include "common/version.h"

namespace quondel::ui {

namespace {

constexpr std::string_view kHelp =
    "Usage: quondel [--help | --version]\n"
    "\n"
    "Opens the Quondel window: seven charged bodies moving in a plane under a\n"
    "pairwise law, drawn with their trails. The options of Qt (-platform NAME,\n"
    "...) are accepted too.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Environment: DISPLAY or WAYLAND_DISPLAY, the display to use; QT_QPA_PLATFORM,\n"
    "the Qt platform (offscreen, xcb, ...); QUONDEL_THREADS, the threads of a step.\n"
    "\n"
    "Exit status: 0 when the window is closed, 1 when there is no display.\n"
    "To run scenarios without a window, see quondel-run --help.\n";

}  // namespace

std::optional<int> AnswerCommandLine(int argc, char* argv[], std::FILE* out) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--version") {
      std::fprintf(out, "quondel %s\n", kVersion);
      return 0;
    }
    if (arg == "--help" || arg == "-h") {
      std::fwrite(kHelp.data(), 1, kHelp.size(), out);
      return 0;
    }
  }
  return std::nullopt;
}

}  // namespace quondel::ui
