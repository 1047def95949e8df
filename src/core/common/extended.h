// The extended value: the x87 80-bit format, and its 10 bytes as files hold them.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quondel {

using Extended = long double;

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "Quondel needs long double to be the x87 80-bit extended format");

inline constexpr std::size_t kExtendedBytes = 10;

// Writes v as 10 bytes, little-endian: the 64-bit significand with its explicit
// integer bit, then sign and 15-bit biased exponent.
void ExtendedToBytes(Extended v, std::uint8_t* out);

// Reads 10 bytes written as above, bit for bit, whatever they encode.
Extended ExtendedFromBytes(const std::uint8_t* in);

// Whether a and b hold the same 10 bytes: equal bits, not merely equal values (-0 and
// +0 differ, a NaN equals itself).
// Inline: the threads of a step compare parameters with it at every step.
inline bool SameBits(const Extended& a, const Extended& b) {
  return std::memcmp(&a, &b, kExtendedBytes) == 0;
}

// The value that the arithmetic takes v for, in its canonical encoding. The x87 unit
// counts the integer bit of a pseudo-denormal (exponent field 0, integer bit set), so
// that is the normal number of the same significand; it takes an unnormal, a
// pseudo-infinity and a pseudo-NaN (integer bit clear where it must be set) as invalid
// operands, so those are a NaN. Any other encoding is returned as it is.
Extended CanonicalExtended(Extended v);

}  // namespace quondel
