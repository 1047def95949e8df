// ShownText and PrintLine.
#include "cli/message_line.h"

namespace quondel::cli {

std::string ShownText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // U+0080 to U+009F: a terminal may take U+009B as the start of a command.
    if (byte == 0xc2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9f) {
        shown += "\\u00";
        shown += kHex[next >> 4];
        shown += kHex[next & 0xf];
        // Steps over the second byte, which would otherwise be copied raw after its escape.
        ++i;
        continue;
      }
    }
    // Bytes from 0x80 up pass here too, which keeps other UTF-8 text whole.
    if (byte >= 0x20 && byte != 0x7f) {
      shown += text[i];
      continue;
    }
    switch (byte) {
      case '\n': shown += "\\n"; break;
      case '\r': shown += "\\r"; break;
      case '\t': shown += "\\t"; break;
      default:
        shown += "\\x";
        // The high half of the byte, then the low: 0x1b gives "1" and "b".
        shown += kHex[byte >> 4];
        shown += kHex[byte & 0xf];
    }
  }
  return shown;
}

void PrintLine(std::FILE* out, std::string_view text) {
  // The line end is added after the escaping, or it would be shown as \n itself.
  const std::string line = ShownText(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), out);
}

}  // namespace quondel::cli
