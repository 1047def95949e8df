// How values are shown in and read from the edit boxes. Neither conversion depends on
// the C library's current locale: the caller passes the user's decimal separator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/extended.h"

namespace quondel {

// v rounded to 15 significant digits, trailing zeros dropped; plain notation for a
// decimal exponent e (|v| = 0.d1...dn * 10^e) from -3 to 15, else d1.d2...dnE<e-1>.
// "INF", "-INF", "NAN" for the values that are not finite.
std::string ValueToText(Extended v, std::string_view separator);

// The extended value nearest to the decimal in text: optional blanks, an optional sign,
// digits with at most one separator, an optional exponent, optional blanks. Anything
// else, and a value beyond the extended range (beyond_range), throws ConvertError with
// the whole text.
Extended TextToValue(std::string_view text, std::string_view separator);

// The value of v's box: v as ValueToText shows it, read back by TextToValue, the same
// under any separator. An A acts through its box's text (the drawing reads the A boxes
// into ParamA), so this is the A a run computes with when its table was shown with v:
// v to 15 significant digits, minus zero as 0. Throws ConvertError for a value that is
// not finite, whose text ("INF", "NAN") is no number.
Extended ShownValue(Extended v);

// The shortest text that reads back to v, in the C locale, for the files the program
// writes: "-12", "0.25", "5e-4", "1.5e-20", "1e245", "inf", "nan". The fewest digits,
// plain or with an exponent as std::to_chars chooses, the exponent without "+" or
// leading zeros. An encoding that the arithmetic reads as another value is written as
// that value.
std::string ShortestText(Extended v);
void AppendShortestText(std::string& out, Extended v);

// A whole number from low to high, as the command line and the environment give one:
// decimal digits with an optional "-", and nothing else (no blanks, no "+"). None for
// any other text.
std::optional<std::int64_t> WholeNumberFromText(std::string_view text, std::int64_t low, std::int64_t high);

}  // namespace quondel
