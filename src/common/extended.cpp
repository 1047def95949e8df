// Byte form of the extended value. On x86 a long double holds exactly these ten
// bytes in this order (significand, then sign and exponent), followed by padding.
#include "common/extended.h"

#include <bit>
#include <cstring>

namespace quondel {

static_assert(std::endian::native == std::endian::little && sizeof(Extended) >= kExtendedBytes);

void ExtendedToBytes(Extended v, std::uint8_t* out) { std::memcpy(out, &v, kExtendedBytes); }

Extended ExtendedFromBytes(const std::uint8_t* in) {
  Extended v = 0;  // clears the padding bytes beyond the ten
  std::memcpy(&v, in, kExtendedBytes);
  return v;
}

}  // namespace quondel
