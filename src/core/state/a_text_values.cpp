// ATextValues::Value.
#include "state/a_text_values.h"

#include "common/number_text.h"

namespace quondel {

// Keeps one converted value per taon and parses again only when the text or the separator differs.
Extended ATextValues::Value(int taon, const std::string& text, const std::string& separator) {
  Entry& e = entries_[taon];
  // A new entry holds empty strings, so without valid an empty text and separator would match it
  // unconverted.
  if (!e.valid || e.text != text || e.separator != separator) {
    e.value = TextToValue(text, separator);  // throws before the entry changes
    e.text = text;
    e.separator = separator;
    e.valid = true;
  }
  return e.value;
}

}  // namespace quondel
