// The checksum against the check values that zlib and the CRC catalogues publish.
#include "common/crc32.h"

#include <gtest/gtest.h>

#include <string>

namespace quondel {
namespace {

std::uint32_t CrcOf(const std::string& text) {
  return Crc32(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

TEST(Crc32, PublishedCheckValues) {
  const struct {
    std::string text;
    std::uint32_t crc;
  } cases[] = {
      {"", 0x00000000u},
      {"a", 0xE8B7BE43u},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
      {std::string(32, '\0'), 0x190A55ADu},
      {std::string(32, '\xFF'), 0xFF6CAB0Bu},
  };
  for (const auto& c : cases) EXPECT_EQ(CrcOf(c.text), c.crc) << '"' << c.text << '"';
}

}  // namespace
}  // namespace quondel
