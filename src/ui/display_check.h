// A start without a graphical display. Qt would end it in an abort that advises
// reinstalling; the program says instead what is missing and how to get it.
#pragma once

#include <functional>
#include <string>

namespace quondel::ui {

using Environment = std::function<const char*(const char*)>;  // as std::getenv

// A Qt platform is chosen by hand (QT_QPA_PLATFORM, -platform): Qt's own reports stay.
bool PlatformChosen(const Environment& environment, int argc, const char* const* argv);
// Neither DISPLAY nor WAYLAND_DISPLAY names a display.
bool LacksDisplay(const Environment& environment);

// What the program says when it has no display, or cannot open the one named.
std::string NoDisplayMessage(const Environment& environment, const std::string& program);

// Between these two calls, around the making of the application, a display that is named
// but cannot be opened ends the program with the message above and exit status 1.
void WatchDisplayOpening(const std::string& program);
void DisplayOpened();

}  // namespace quondel::ui
