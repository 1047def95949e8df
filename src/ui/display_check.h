// A start without a graphical display. Qt would end it in an abort that advises
// reinstalling; the program says instead what is missing and how to get it.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace quondel::ui {

using Environment = std::function<const char*(const char*)>;  // as std::getenv

// The Qt platform asked for: the last -platform argument, else QT_QPA_PLATFORM; empty
// when neither names one and Qt takes its default.
std::string AskedPlatform(const Environment& environment, int argc, const char* const* argv);

// Whether a display server answers: an X server at the display named for "xcb", a
// Wayland compositor at the socket's path for "wayland"; none when that cannot be told,
// as where the X library is missing.
using DisplayProbe =
    std::function<std::optional<bool>(const std::string& platform, const std::string& display)>;
std::optional<bool> DisplayAnswers(const std::string& platform, const std::string& display);

// Whether the platform asked for can open: xcb needs an X server at the display named
// (-display, else DISPLAY), wayland a compositor (WAYLAND_SOCKET, else the socket
// WAYLAND_DISPLAY names, by default wayland-0); Qt's default is either. Platforms without
// a display (offscreen, minimal, vnc, ...) always can; so can one that cannot be told,
// and Qt then decides.
bool PlatformCanOpen(const Environment& environment, int argc, const char* const* argv,
                     const DisplayProbe& probe);

// Neither DISPLAY nor WAYLAND_DISPLAY names a display.
bool LacksDisplay(const Environment& environment);

// What the program says when it has no display, or cannot open the one named; a
// platform asked for by hand is named too.
std::string NoDisplayMessage(const Environment& environment, const std::string& program,
                             const std::string& platform = {});

// The start without a display: an error of the command line as with a display (one line,
// status 2), else the message above and status 1. Qt's own options are taken out of the
// command line as on the platform asked for, without opening it.
int RefuseStart(int argc, char* argv[], const std::string& program, const std::string& platform);

// Between these two calls, around the making of the application, a platform that cannot
// open ends the program with the message above and exit status 1.
void WatchDisplayOpening(const std::string& program, const std::string& platform);
void DisplayOpened();

}  // namespace quondel::ui
