// The 10-byte file form of the extended value.
#include "common/extended.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

namespace quondel {
namespace {

using Bytes = std::array<std::uint8_t, kExtendedBytes>;

struct ByteCase {
  Extended value;
  Bytes bytes;
};

const ByteCase kByteCases[] = {
    {0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {1.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
    {2.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0x40}},
    {-12.0L, {0, 0, 0, 0, 0, 0, 0, 0xC0, 0x02, 0xC0}},
    {0.0005L, {0x3B, 0xDF, 0x4F, 0x8D, 0x97, 0x6E, 0x12, 0x83, 0xF4, 0x3F}},
};

TEST(ExtendedBytes, WritesTheFileForm) {
  for (const auto& c : kByteCases) {
    Bytes out{};
    ExtendedToBytes(c.value, out.data());
    EXPECT_EQ(out, c.bytes) << static_cast<double>(c.value);
  }
}

TEST(ExtendedBytes, ReadsTheFileForm) {
  for (const auto& c : kByteCases) EXPECT_EQ(ExtendedFromBytes(c.bytes.data()), c.value);
}

TEST(ExtendedBytes, KeepsEveryBitOfWhatItReads) {
  // Negative zero, a denormal, infinity, a NaN with payload and an invalid encoding
  // (integer bit clear) all come back as the same ten bytes.
  const Bytes samples[] = {
      {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80},
      {1, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00},
      {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F},
      {0x34, 0x12, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xFF},
      {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x11, 0x22, 0x33, 0x44},
  };
  for (const auto& s : samples) {
    Bytes back{};
    ExtendedToBytes(ExtendedFromBytes(s.data()), back.data());
    EXPECT_EQ(back, s);
  }
  EXPECT_TRUE(std::signbit(ExtendedFromBytes(samples[0].data())));
}

TEST(ExtendedBytes, SameBitsComparesTheTenBytesNotTheValues) {
  const Extended nan = ExtendedFromBytes(Bytes{0x34, 0x12, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xFF}.data());
  EXPECT_TRUE(SameBits(1.5L, 1.5L));
  EXPECT_TRUE(SameBits(nan, nan));
  EXPECT_FALSE(SameBits(0.0L, -0.0L));
  EXPECT_FALSE(SameBits(1.0L, std::nextafter(1.0L, 2.0L)));
  // The padding beyond the ten bytes does not count.
  Extended padded = 0;
  std::memset(&padded, 0xFF, sizeof padded);
  std::memset(&padded, 0, kExtendedBytes);
  EXPECT_TRUE(SameBits(padded, 0.0L));
}

}  // namespace
}  // namespace quondel
