// The lines quondel-run prints on stderr: whatever names they hold, each stays one line
// and leaves the terminal as it was.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace quondel::cli {

// text with each control character shown as an escape: \n, \r, \t, \x1b, \x7f for the
// bytes below 32 and DEL, \u009b for the C1 controls written in UTF-8. Every other byte
// goes through as it is, UTF-8 or not; the text has no control character left, so
// showing it twice shows it as once. Only what is shown changes: a name given to the
// system is never shown text.
std::string ShownText(std::string_view text);

// Writes the text shown, then the end of the line; a NUL byte cuts nothing off.
void PrintLine(std::FILE* out, std::string_view text);

}  // namespace quondel::cli
