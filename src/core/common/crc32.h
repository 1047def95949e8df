// The CRC-32 of zlib, PNG and Ethernet, by which a file tells a whole piece from a
// damaged one.
#pragma once

#include <cstdint>
#include <span>

namespace quondel {

// The reflected CRC-32 of polynomial 0x04C11DB7, starting from all ones and inverted at
// the end: "123456789" gives 0xCBF43926.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

}  // namespace quondel
