// ValueToText on every kind of ten bytes a scenario file can hold, against an exact
// decimal expansion of the value the arithmetic takes them for.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/extended.h"
#include "common/number_text.h"

namespace quondel {
namespace {

// A non-negative integer in base 10^9, least significant limb first.
class BigDecimal {
 public:
  // A 32-bit value needs at most two limbs: 4294967295 becomes {294967295, 4}.
  explicit BigDecimal(std::uint32_t v) : limbs_{v % kBase} {
    if (v >= kBase) limbs_.push_back(v / kBase);
  }
  // A limb is below 10^9 and both factor and carry are below 2^32, so the product plus carry fits
  // 64 bits and the next carry is below 2^32 again.
  void Multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs_) {
      const std::uint64_t p = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(p % kBase);
      carry = p / kBase;
    }
    // The last carry can reach 4294967295, more than one limb holds, so this may append two.
    while (carry) {
      limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
      carry /= kBase;
    }
  }
  void Add(const BigDecimal& other) {
    // The shorter number is padded with zero limbs, so the carry can run on past the end of other.
    limbs_.resize(std::max(limbs_.size(), other.limbs_.size()), 0);
    std::uint32_t carry = 0;
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      // At most 999999999 + 1 + 999999999, which fits 32 bits. The carry is therefore 0 or 1, and
      // the limb appended at the end can just be 1.
      std::uint32_t sum = limbs_[i] + carry + (i < other.limbs_.size() ? other.limbs_[i] : 0);
      carry = sum >= kBase;
      limbs_[i] = carry ? sum - kBase : sum;
    }
    if (carry) limbs_.push_back(1);
  }
  // this times a 64-bit integer.
  BigDecimal Times(std::uint64_t m) const {
    // Splits m into halves: this * m = this * (m >> 32) * 2^32 + this * (m mod 2^32).
    BigDecimal high = *this;
    high.Multiply(static_cast<std::uint32_t>(m >> 32));
    // 2^32 does not fit the 32-bit factor, so it is applied as 65536 twice.
    high.Multiply(65536);
    high.Multiply(65536);
    BigDecimal low = *this;
    low.Multiply(static_cast<std::uint32_t>(m));
    high.Add(low);
    return high;
  }
  // Relies on a nonzero top limb for a text without leading zeros. Times keeps that for a nonzero
  // m; a product with 0 would leave a row of zero limbs.
  std::string Digits() const {
    std::string s = std::to_string(limbs_.back());
    for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
      const std::string part = std::to_string(limbs_[i]);
      // Each limb below the top one stands for nine digits, so its leading zeros must be written:
      // {5, 1} is "1000000005" and not "15".
      s += std::string(9 - part.size(), '0') + part;
    }
    return s;
  }

 private:
  static constexpr std::uint32_t kBase = 1000000000;
  std::vector<std::uint32_t> limbs_;
};

// 2^n and 5^n, built up once and kept.
const BigDecimal& PowerOf(std::uint32_t base, int n) {
  // The exponents run into the thousands, and multiplying up from 1 for each sample would repeat
  // the same work.
  static std::map<std::pair<std::uint32_t, int>, BigDecimal> cache;
  const auto found = cache.find({base, n});
  if (found != cache.end()) return found->second;
  BigDecimal p(1);
  int from = 0;
  // The first key not below (base, n). The entry before it, if of the same base, holds the largest
  // smaller exponent: with 5^100 kept, 5^103 takes three multiplications.
  auto below = cache.lower_bound({base, n});
  if (below != cache.begin() && std::prev(below)->first.first == base) {
    p = std::prev(below)->second;
    from = std::prev(below)->first.second;
  }
  for (int i = from; i < n; ++i) p.Multiply(base);
  // Just the power asked for is kept, not the steps on the way. A std::map does not move its
  // elements on insertion, so references returned earlier stay valid.
  return cache.emplace(std::make_pair(base, n), p).first->second;
}

// |v| = 0.digits * 10^exponent, digits without trailing zeros.
struct Decimal {
  // 12.5 is {"125", 2} and 0.0025 is {"25", -2}. Without trailing zeros a value has one form, so
  // == compares values.
  std::string digits;
  int exponent;
  bool operator==(const Decimal&) const = default;
};

// m * 2^k rounded to 15 significant digits, ties to even.
Decimal Exact15(std::uint64_t m, int k) {
  // Works on the complete decimal expansion as text, so the one rounding is the step to 15 digits.
  std::string digits;
  int exponent;
  if (k >= 0) {
    digits = PowerOf(2, k).Times(m).Digits();
    exponent = static_cast<int>(digits.size());
  } else {
    // For m = 1 and k = -2 the digits are "25" and the exponent is 2 - 2 = 0, thus 0.25.
    digits = PowerOf(5, -k).Times(m).Digits();  // m * 2^k = m * 5^-k * 10^k
    exponent = static_cast<int>(digits.size()) + k;
  }
  if (digits.size() > 15) {
    const std::string rest = digits.substr(15);
    digits.resize(15);
    // Above half means a first dropped digit over 5, or a 5 with any nonzero digit after it. A 5
    // followed by nothing but zeros is the exact tie.
    const bool above_half =
        rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
    const bool half = rest[0] == '5' && !above_half && rest.find_first_not_of('0', 1) == std::string::npos;
    // On a tie an odd last digit goes up and an even one stays, so both end even.
    if (above_half || (half && (digits.back() - '0') % 2 == 1)) {
      // The carry turns trailing nines into zeros and raises the first digit before them: ...1299
      // becomes ...1300.
      int i = 14;
      while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
        digits[static_cast<std::size_t>(i--)] = '0';
      if (i < 0) {
        // All 15 digits were nines: the number becomes 1 followed by zeros, kept at 15 digits, and
        // the exponent grows by one.
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++exponent;
      } else {
        ++digits[static_cast<std::size_t>(i)];
      }
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return {digits, exponent};
}

// Reads a text of ValueToText, with '.' as separator, back into its digits.
Decimal Parse(std::string text) {
  // Drops the sign, which the caller has to check by itself. The value must not be zero, since "0"
  // has no first nonzero digit to find.
  if (text.front() == '-') text.erase(0, 1);
  const std::size_t e = text.find('E');
  if (e != std::string::npos) {
    std::string digits = text.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    // One digit stands before the point, so the exponent of the form 0.digits is one higher:
    // "5.48E-4932" gives {"548", -4931}. Zeros at the end are not trimmed here, so a text that
    // writes them compares unequal.
    return {digits, std::stoi(text.substr(e + 1)) + 1};
  }
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  if (whole == "0") {
    const std::size_t first = fraction.find_first_not_of('0');
    // For "0.0025" the fraction is "0025" with its first nonzero digit at 2, which gives {"25",
    // -2}.
    return {fraction.substr(first), -static_cast<int>(first)};
  }
  std::string digits = whole + fraction;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // The whole part's length is taken before trimming counts: "1200" gives {"12", 4}.
  return {digits, static_cast<int>(whole.size())};
}

// Lays out the ten bytes by hand, since arithmetic could not produce the invalid kinds: the
// significand in bytes 0 to 7, lowest first, then the 15-bit exponent with the sign in the top bit
// of byte 9. Exponent 16383 (0x3FFF) with a minus gives 0xFF, 0xBF.
Extended FromParts(bool negative, unsigned exponent, std::uint64_t significand) {
  std::array<std::uint8_t, kExtendedBytes> b{};
  for (int i = 0; i < 8; ++i)
    b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(significand >> (8 * i));
  b[8] = static_cast<std::uint8_t>(exponent);
  b[9] = static_cast<std::uint8_t>((exponent >> 8) | (negative ? 0x80 : 0));
  return ExtendedFromBytes(b.data());
}

// The extended format stores the bit before the binary point explicitly. That makes room for the
// kinds in which it contradicts the exponent.
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr unsigned kMaxExponent = 0x7FFF;

// Exponent 0 holds the denormals, pseudo when the integer bit is set. The top exponent holds
// infinity and NaN, pseudo when the bit is clear. Between them a set bit is normal and a clear one
// unnormal.
enum class Kind { Normal, Denormal, PseudoDenormal, Unnormal, Infinity, NaN, PseudoInfinity, PseudoNaN };

struct Encoding {
  unsigned exponent;
  std::uint64_t significand;
};

// Random encodings of a kind, its extremes first.
std::vector<Encoding> Samples(Kind kind, std::mt19937_64& random, int count) {
  const std::uint64_t fraction_max = kIntegerBit - 1;
  std::vector<Encoding> out;
  auto fraction = [&] { return random() & fraction_max; };
  // A zero fraction would change the kind: a denormal would become zero and a NaN an infinity.
  auto nonzero_fraction = [&] {
    std::uint64_t f = 0;
    while (f == 0) f = fraction();
    return f;
  };
  // The remainder is 0 to 0x7FFD, so the result is 1 to 0x7FFE and misses both reserved exponents.
  auto exponent = [&] { return 1 + static_cast<unsigned>(random() % (kMaxExponent - 1)); };
  switch (kind) {
    case Kind::Normal:
      // The smallest normal, the largest significand at that exponent, the largest finite value,
      // and 1.
      out = {{1, kIntegerBit},
             {1, ~std::uint64_t{0}},
             {kMaxExponent - 1, ~std::uint64_t{0}},
             {16383, kIntegerBit}};
      while (static_cast<int>(out.size()) < count) out.push_back({exponent(), kIntegerBit | fraction()});
      break;
    case Kind::Denormal:
      out = {{0, 1}, {0, fraction_max}};
      while (static_cast<int>(out.size()) < count) out.push_back({0, nonzero_fraction()});
      break;
    case Kind::PseudoDenormal:
      out = {{0, kIntegerBit}, {0, ~std::uint64_t{0}}, {0, 0xD0A356A20B3818C5}};
      while (static_cast<int>(out.size()) < count) out.push_back({0, kIntegerBit | fraction()});
      break;
    case Kind::Unnormal:
      // A zero fraction belongs here too: with a nonzero exponent and no integer bit it is not an
      // encoding of zero.
      out = {{1, 0}, {kMaxExponent - 1, fraction_max}};
      while (static_cast<int>(out.size()) < count) out.push_back({exponent(), fraction()});
      break;
    // This kind has one encoding apart from its sign, so count does not apply.
    case Kind::Infinity: out = {{kMaxExponent, kIntegerBit}}; break;
    case Kind::NaN:
      out = {{kMaxExponent, kIntegerBit | 1}, {kMaxExponent, ~std::uint64_t{0}}};
      while (static_cast<int>(out.size()) < count)
        out.push_back({kMaxExponent, kIntegerBit | nonzero_fraction()});
      break;
    case Kind::PseudoInfinity: out = {{kMaxExponent, 0}}; break;
    case Kind::PseudoNaN:
      out = {{kMaxExponent, 1}, {kMaxExponent, fraction_max}};
      while (static_cast<int>(out.size()) < count) out.push_back({kMaxExponent, nonzero_fraction()});
      break;
  }
  return out;
}

TEST(ValueTextEncodings, EveryKindOfTenBytesShowsTheValueTheArithmeticTakes) {
  const struct {
    Kind kind;
    const char* name;
    const char* text;  // a fixed text, or null for the exact decimal of the value
  } kinds[] = {
      {Kind::Normal, "normal", nullptr},
      {Kind::Denormal, "denormal", nullptr},
      {Kind::PseudoDenormal, "pseudo-denormal", nullptr},  // the integer bit counts
      {Kind::Unnormal, "unnormal", "NAN"},                 // an invalid operand
      {Kind::Infinity, "infinity", "INF"},
      {Kind::NaN, "NaN", "NAN"},
      {Kind::PseudoInfinity, "pseudo-infinity", "NAN"},
      {Kind::PseudoNaN, "pseudo-NaN", "NAN"},
  };
  // The fixed seed gives the same samples in each run, so a failure can be repeated. All rows draw
  // from this one generator, so a change to a row or to the count also changes the samples after
  // it.
  std::mt19937_64 random(20261224);
  for (const auto& k : kinds) {
    for (const bool negative : {false, true}) {
      for (const Encoding& e : Samples(k.kind, random, 400)) {
        const Extended v = FromParts(negative, e.exponent, e.significand);
        const std::string text = ValueToText(v, ".");
        const std::string where = std::string(k.name) + (negative ? " -" : " +") + " exponent " +
                                  std::to_string(e.exponent) + " significand " +
                                  std::to_string(e.significand);
        if (k.text) {
          // Infinity alone shows its sign; the texts for invalid operands and NaN are the same for
          // both signs.
          const std::string expected = std::string(negative && k.kind == Kind::Infinity ? "-" : "") + k.text;
          EXPECT_EQ(text, expected) << where;
          continue;
        }
        // Denormals and pseudo-denormals share the scale of the smallest normal.
        const int power = (e.exponent == 0 ? 1 : static_cast<int>(e.exponent)) - 16383 - 63;
        // Checked here because Parse discards the sign.
        ASSERT_EQ(text.front() == '-', negative) << where;
        EXPECT_EQ(Parse(text), Exact15(e.significand, power)) << where << " text " << text;
      }
    }
  }
}

TEST(ValueTextEncodings, APseudoDenormalShowsAsItComputes) {
  // Significand 0xD0A356A20B3818C5, lowest byte first, with exponent and sign zero. The integer
  // bit is set although the exponent is 0.
  const std::uint8_t bytes[kExtendedBytes] = {0xC5, 0x18, 0x38, 0x0B, 0xA2, 0x56, 0xA3, 0xD0, 0x00, 0x00};
  const Extended v = ExtendedFromBytes(bytes);
  // volatile keeps the compiler from folding the multiplication away, so the processor really
  // takes the operand.
  volatile Extended one = 1;
  EXPECT_EQ(ValueToText(v, "."), "5.48017665852038E-4932");
  EXPECT_EQ(ValueToText(v * one, "."), "5.48017665852038E-4932");
  // Negative zero must lose its sign. Zeros are tested here because Parse cannot read them.
  const Extended zeros[] = {FromParts(false, 0, 0), FromParts(true, 0, 0)};
  for (const Extended z : zeros) EXPECT_EQ(ValueToText(z, "."), "0");
}

}  // namespace
}  // namespace quondel
