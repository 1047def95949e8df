// ValueToText and TextToValue.
#include "common/number_text.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "common/errors.h"

namespace quondel {

namespace {

constexpr int kDigits = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The "C" locale as an object of its own, for strtold_l: the process locale is the
// user's once the window toolkit has started.
locale_t CLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

}  // namespace

std::string ValueToText(Extended stored, std::string_view separator) {
  // The text must be that of the value the arithmetic computes with, whatever the bytes.
  const Extended v = CanonicalExtended(stored);
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  if (v == 0) return "0";

  // Correctly rounded scientific form d.dddddddddddddde<exp>, in any locale.
  char buf[64];
  const auto res =
      std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, kDigits - 1);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t epos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, epos))
    if (IsDigit(c)) digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  int exp10 = 0;
  std::string_view e_text = sci.substr(epos + 1);
  if (!e_text.empty() && e_text.front() == '+') e_text.remove_prefix(1);
  std::from_chars(e_text.data(), e_text.data() + e_text.size(), exp10);
  const int e = exp10 + 1;  // |v| = 0.d1...dn * 10^e
  const int n = static_cast<int>(digits.size());

  std::string text = v < 0 ? "-" : "";
  if (e >= -3 && e <= 15) {
    if (e <= 0) {
      text += '0';
      text += separator;
      text.append(static_cast<std::size_t>(-e), '0');
      text += digits;
    } else if (n <= e) {
      text += digits;
      text.append(static_cast<std::size_t>(e - n), '0');
    } else {
      text += digits.substr(0, static_cast<std::size_t>(e));
      text += separator;
      text += digits.substr(static_cast<std::size_t>(e));
    }
  } else {
    text += digits[0];
    if (n > 1) {
      text += separator;
      text += digits.substr(1);
    }
    text += 'E';
    text += std::to_string(e - 1);
  }
  return text;
}

Extended TextToValue(std::string_view text, std::string_view separator) {
  // Checks the grammar and rewrites the number with '.' for strtold_l.
  std::string number;
  std::size_t p = 0;
  const std::size_t end = text.size();
  auto reject = [&]() -> Extended { throw ConvertError(text); };

  while (p < end && text[p] == ' ') ++p;
  if (p < end && (text[p] == '+' || text[p] == '-')) number += text[p++];
  bool any_digit = false;
  bool seen_separator = false;
  while (p < end) {
    if (IsDigit(text[p])) {
      number += text[p++];
      any_digit = true;
    } else if (!seen_separator && !separator.empty() && text.substr(p, separator.size()) == separator) {
      number += '.';
      p += separator.size();
      seen_separator = true;
    } else {
      break;
    }
  }
  if (!any_digit) return reject();
  if (p < end && (text[p] == 'E' || text[p] == 'e')) {
    number += 'e';
    ++p;
    if (p < end && (text[p] == '+' || text[p] == '-')) number += text[p++];
    bool exp_digit = false;
    while (p < end && IsDigit(text[p])) {
      number += text[p++];
      exp_digit = true;
    }
    if (!exp_digit) return reject();
  }
  while (p < end && text[p] == ' ') ++p;
  if (p != end) return reject();

  const Extended v = strtold_l(number.c_str(), nullptr, CLocale());
  // Too small a value becomes 0 or a denormal; only one beyond the range is refused.
  if (std::isinf(v)) throw ConvertError(text, true);
  return v;
}

Extended ShownValue(Extended v) { return TextToValue(ValueToText(v, "."), "."); }

void AppendShortestText(std::string& out, Extended v) {
  char text[64];
  const char* const end = std::to_chars(text, text + sizeof text, CanonicalExtended(v)).ptr;
  const char* const e = std::find(static_cast<const char*>(text), end, 'e');
  out.append(static_cast<const char*>(text), e);
  if (e == end) return;
  // "e+245" and "e-04" as "e245" and "e-4": the same value in fewer characters.
  const char* digits = e + 1;
  out += 'e';
  if (*digits == '-') out += '-';
  if (*digits == '-' || *digits == '+') ++digits;
  while (digits + 1 < end && *digits == '0') ++digits;
  out.append(digits, end);
}

std::string ShortestText(Extended v) {
  std::string text;
  AppendShortestText(text, v);
  return text;
}

std::optional<std::int64_t> WholeNumberFromText(std::string_view text, std::int64_t low, std::int64_t high) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end || value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace quondel
