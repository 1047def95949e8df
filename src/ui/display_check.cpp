// The platform asked for, whether it can open, and what the program says when it cannot.
#include "ui/display_check.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "ui/command_line.h"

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

// Qt reads its options with one dash or two.
bool IsOption(std::string_view arg, std::string_view name) {
  if (arg.starts_with("--")) arg.remove_prefix(1);
  return arg.size() == name.size() + 1 && arg[0] == '-' && arg.substr(1) == name;
}

// The names in a platform list ("wayland;xcb"), each without its options ("xcb:opt=1").
std::vector<std::string> PlatformNames(const std::string& platform) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= platform.size()) {
    std::size_t end = platform.find(';', start);
    if (end == std::string::npos) end = platform.size();
    std::string name = platform.substr(start, end - start);
    name = name.substr(0, name.find(':'));
    for (char& c : name) c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (!name.empty()) names.push_back(name);
    start = end + 1;
  }
  return names;
}

// The X display that the xcb platform opens: its -display option, else DISPLAY.
std::string XDisplay(const Environment& environment, int argc, const char* const* argv) {
  std::string display = IsSet(environment, "DISPLAY") ? environment("DISPLAY") : "";
  for (int i = 1; i + 1 < argc; ++i)
    if (IsOption(argv[i], "display")) display = argv[++i];
  return display;
}

// The options that the xcb platform takes out of the command line, and whether each
// takes a value.
struct XcbOption {
  std::string_view name;
  bool value;
};
constexpr XcbOption kXcbOptions[] = {
    {"display", true}, {"name", true}, {"visual", true}, {"nograb", false}, {"dograb", false}};

QtMessageHandler previous_handler = nullptr;
std::string watched_program;
std::string watched_platform;
bool watched_quietly = false;

// Qt's one fatal message while the application is made is its failure to open the platform.
void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    std::fputs(NoDisplayMessage(std::getenv, watched_program, watched_platform).c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (watched_quietly) return;
  // Qt's notes on loading its platform plugin point to the plugin; the message says more.
  if (context.category && std::string_view(context.category) == "qt.qpa.plugin") return;
  if (previous_handler) return previous_handler(type, context, text);
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

}  // namespace

std::string AskedPlatform(const Environment& environment, int argc, const char* const* argv) {
  std::string platform = IsSet(environment, "QT_QPA_PLATFORM") ? environment("QT_QPA_PLATFORM") : "";
  for (int i = 1; i + 1 < argc; ++i)
    if (IsOption(argv[i], "platform")) platform = argv[++i];
  return platform;
}

namespace {

// libxcb is loaded only to ask: where it is missing, so is the xcb platform, and Qt says so.
std::optional<bool> XServerAnswers(const std::string& display) {
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  void* library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
  if (!library) return std::nullopt;
  const auto connect = reinterpret_cast<Connect>(dlsym(library, "xcb_connect"));
  const auto has_error = reinterpret_cast<HasError>(dlsym(library, "xcb_connection_has_error"));
  const auto disconnect = reinterpret_cast<Disconnect>(dlsym(library, "xcb_disconnect"));
  std::optional<bool> answers;
  if (connect && has_error && disconnect) {
    void* connection = connect(display.c_str(), nullptr);
    answers = has_error(connection) == 0;
    disconnect(connection);
  }
  dlclose(library);
  return answers;
}

std::optional<bool> CompositorAnswers(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return std::nullopt;
  path.copy(address.sun_path, path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  const bool answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return answers;
}

}  // namespace

std::optional<bool> DisplayAnswers(const std::string& platform, const std::string& display) {
  if (platform == "xcb") return XServerAnswers(display);
  if (platform == "wayland") return CompositorAnswers(display);
  return std::nullopt;
}

bool PlatformCanOpen(const Environment& environment, int argc, const char* const* argv,
                     const DisplayProbe& probe) {
  std::vector<std::string> names = PlatformNames(AskedPlatform(environment, argc, argv));
  if (names.empty()) names = {"xcb", "wayland"};
  for (const std::string& name : names) {
    if (name == "xcb") {
      const std::string display = XDisplay(environment, argc, argv);
      if (!display.empty() && probe("xcb", display).value_or(true)) return true;
    } else if (name.starts_with("wayland")) {
      if (IsSet(environment, "WAYLAND_SOCKET")) return true;
      // A name that is no path lies in XDG_RUNTIME_DIR, without which there is none.
      std::string socket =
          IsSet(environment, "WAYLAND_DISPLAY") ? environment("WAYLAND_DISPLAY") : "wayland-0";
      if (!socket.starts_with('/')) {
        if (!IsSet(environment, "XDG_RUNTIME_DIR")) continue;
        socket = std::string(environment("XDG_RUNTIME_DIR")) + "/" + socket;
      }
      if (probe("wayland", socket).value_or(true)) return true;
    } else {
      return true;
    }
  }
  return false;
}

bool LacksDisplay(const Environment& environment) {
  return !IsSet(environment, "DISPLAY") && !IsSet(environment, "WAYLAND_DISPLAY");
}

std::string NoDisplayMessage(const Environment& environment, const std::string& program,
                             const std::string& platform) {
  std::string message;
  if (LacksDisplay(environment)) {
    message = "quondel: no graphical display: neither DISPLAY nor WAYLAND_DISPLAY is set";
  } else {
    message = "quondel: cannot open the graphical display";
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
      if (IsSet(environment, name)) message += std::string(" ") + name + "=" + environment(name);
  }
  if (!platform.empty()) message += " (Qt platform \"" + platform + "\")";
  return message +
         ".\n"
         "Quondel is a desktop program and needs one. Start it in a desktop session, over ssh with X\n"
         "forwarding (ssh -X), or under a virtual X server: xvfb-run -a " +
         program +
         " (Debian packages xvfb and xauth).\n"
         "Under xvfb-run nobody sees the window, and it runs until it is ended: Ctrl+C in that\n"
         "terminal, or kill PID from another. To run scenarios without a display, use\n"
         "quondel-run (quondel-run --help) or the Python module quondel.\n";
}

int RefuseStart(int argc, char* argv[], const std::string& program, const std::string& platform) {
  // The command line as the platform asked for would leave it, read on one that needs no
  // display: Qt takes its own options out, and the xcb platform takes its own.
  const std::vector<std::string> names = PlatformNames(platform);
  const bool xcb = names.empty() || std::find(names.begin(), names.end(), "xcb") != names.end();
  static char minimal[] = "minimal";
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i > 0 && xcb) {
      bool taken = false;
      for (const XcbOption& option : kXcbOptions)
        if (IsOption(arg, option.name) && (!option.value || i + 1 < argc)) {
          i += option.value ? 1 : 0;
          taken = true;
          break;
        }
      if (taken) continue;
    }
    args.push_back(argv[i]);
    if (i + 1 < argc && IsOption(arg, "platform")) {
      args.push_back(minimal);
      ++i;
    }
  }
  int count = int(args.size());
  args.push_back(nullptr);
  qputenv("QT_QPA_PLATFORM", "minimal");
  // What Qt notes while it makes this application is about the stand-in, not the display.
  WatchDisplayOpening(program, platform);
  watched_quietly = true;
  const QApplication application(count, args.data());
  watched_quietly = false;
  DisplayOpened();
  const WindowArguments arguments = ReadWindowArguments(count, args.data());
  if (!arguments.error.empty()) {
    std::fprintf(stderr, "quondel: %s\n", arguments.error.c_str());
    return kBadCommandLine;
  }
  std::fputs(NoDisplayMessage(std::getenv, program, platform).c_str(), stderr);
  return 1;
}

void WatchDisplayOpening(const std::string& program, const std::string& platform) {
  watched_program = program;
  watched_platform = platform;
  previous_handler = qInstallMessageHandler(OnMessage);
}

void DisplayOpened() { qInstallMessageHandler(previous_handler); }

}  // namespace quondel::ui
