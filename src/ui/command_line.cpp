// --help and --version of the window program, and the scenario file it is given.
#include "ui/command_line.h"

#include <string_view>

#include "common/version.h"

namespace quondel::ui {

namespace {

// Reads the command line in two passes. AnswerCommandLine looks for a request for help or the
// version, prints the answer and gives an exit status; ReadWindowArguments sorts what remains into
// one scenario file or an error text. Both stop looking for options at "--", so a file name that
// starts with a dash can follow it.
constexpr std::string_view kHelp =
    "Usage: quondel [--help | --version] [FILE.elec]\n"
    "\n"
    "Opens the Quondel window: seven charged bodies moving in a plane under a\n"
    "pairwise law, drawn with their trails. A FILE is opened as File > Open opens\n"
    "it; an error in it is shown in the window. The options of Qt (-platform NAME,\n"
    "...) are accepted too; \"--\" ends the options.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Environment: DISPLAY or WAYLAND_DISPLAY, the display to use; QT_QPA_PLATFORM,\n"
    "the Qt platform (offscreen, xcb, ...); QUONDEL_THREADS, the threads of a step.\n"
    "\n"
    "Exit status: 0 when the window is closed, 1 when there is no display, 2 for\n"
    "an unknown option or more than one file.\n"
    "To run scenarios without a window, see quondel-run --help.\n";

}  // namespace

std::optional<int> AnswerCommandLine(int argc, char* argv[], std::FILE* out) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A --help after this mark is a file name, so it must not be answered here.
    if (arg == "--") break;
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

WindowArguments ReadWindowArguments(int argc, const char* const* argv) {
  WindowArguments result;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      result.error = "unknown option '" + arg + "' (quondel --help lists the options)";
    } else if (arg.empty()) {
      result.error = "an empty file name";
    } else if (result.scenario) {
      result.error = "one scenario file at a time: '" + *result.scenario + "' and '" + arg + "'";
    } else {
      result.scenario = arg;
    }
    // The first error ends the reading and drops a file already found: "a.elec b.elec" returns the
    // error with no scenario.
    if (!result.error.empty()) return {std::nullopt, result.error};
  }
  return result;
}

}  // namespace quondel::ui
