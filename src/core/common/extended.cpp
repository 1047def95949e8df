// Byte form of the extended value. On x86 a long double holds exactly these ten
// bytes in this order (significand, then sign and exponent), followed by padding.
#include "common/extended.h"

#include <bit>
#include <cstring>
#include <limits>

namespace quondel {

static_assert(std::endian::native == std::endian::little && sizeof(Extended) >= kExtendedBytes);

void ExtendedToBytes(Extended v, std::uint8_t* out) { std::memcpy(out, &v, kExtendedBytes); }

Extended ExtendedFromBytes(const std::uint8_t* in) {
  Extended v = 0;  // clears the padding bytes beyond the ten
  std::memcpy(&v, in, kExtendedBytes);
  return v;
}

Extended CanonicalExtended(Extended v) {
  std::uint8_t bytes[kExtendedBytes];
  ExtendedToBytes(v, bytes);
  const unsigned exponent = (bytes[8] | bytes[9] << 8) & 0x7FFFu;
  const bool integer_bit = (bytes[7] & 0x80u) != 0;
  if (exponent == 0 && integer_bit) {
    bytes[8] = static_cast<std::uint8_t>(bytes[8] | 1u);
    return ExtendedFromBytes(bytes);
  }
  if (exponent != 0 && !integer_bit) return std::numeric_limits<Extended>::quiet_NaN();
  return v;
}

}  // namespace quondel
