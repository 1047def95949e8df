// LacksDisplay, NoDisplayMessage and the watch on opening the display.
#include "ui/display_check.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quondel::ui {

namespace {

// Decides whether a display is named or a platform chosen, and replaces Qt's abort on a display
// that will not open with the program's own message. The checks take the environment as a function
// and count a variable set to an empty text as unset. WatchDisplayOpening installs OnMessage as
// Qt's message handler, and DisplayOpened puts back the one it replaced, so they must be called in
// that order.
bool IsSet(const Environment& environment, const char* name) {
  const char* value = environment(name);
  return value && *value;
}

// Qt takes a plain function as handler, which can carry no state, so what OnMessage needs is kept
// here.
QtMessageHandler previous_handler = nullptr;
std::string watched_program;

// Qt's one fatal message while the application is made is its failure to open the display.
void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fputs(NoDisplayMessage(std::getenv, watched_program).c_str(), stderr);
    // _Exit need not flush open streams, and it ends the process before Qt can abort on the fatal
    // message.
    std::fflush(stderr);
    std::_Exit(1);
  }
  // Qt's notes on loading its platform plugin point to the plugin; the message says more.
  if (context.category && std::string_view(context.category) == "qt.qpa.plugin") return;
  if (previous_handler) return previous_handler(type, context, text);
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

}  // namespace

bool PlatformChosen(const Environment& environment, int argc, const char* const* argv) {
  if (IsSet(environment, "QT_QPA_PLATFORM")) return true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg == "-platform" || arg == "--platform") return true;
  }
  return false;
}

bool LacksDisplay(const Environment& environment) {
  return !IsSet(environment, "DISPLAY") && !IsSet(environment, "WAYLAND_DISPLAY");
}

std::string NoDisplayMessage(const Environment& environment, const std::string& program) {
  std::string message;
  if (LacksDisplay(environment)) {
    message = "quondel: no graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set.\n";
  } else {
    message = "quondel: cannot open the graphical display";
    // With only DISPLAY set to :1, the sentence ends "display DISPLAY=:1."; when both are set,
    // both are listed.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
      if (IsSet(environment, name)) message += std::string(" ") + name + "=" + environment(name);
    message += ".\n";
  }
  return message +
         "Quondel is a desktop program and needs one. Start it in a desktop session, over ssh with X\n"
         "forwarding (ssh -X), or under a virtual X server: xvfb-run -a " +
         program + " (Debian packages xvfb and xauth).\n";
}

void WatchDisplayOpening(const std::string& program) {
  // Set before the handler goes in, so that a fatal message already finds the program's name.
  watched_program = program;
  previous_handler = qInstallMessageHandler(OnMessage);
}

void DisplayOpened() { qInstallMessageHandler(previous_handler); }

}  // namespace quondel::ui
