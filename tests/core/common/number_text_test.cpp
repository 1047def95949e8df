// ValueToText and TextToValue: the texts of the edit boxes.
#include "common/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

#include "common/errors.h"

namespace quondel {
namespace {

// One value with its expected text under each separator; the two texts differ only in that
// character, and the exponent form keeps its capital E under both.
struct ShowCase {
  Extended value;
  const char* point;  // with '.' as separator
  const char* comma;  // with ','
};

const ShowCase kShowCases[] = {
    {0.0L, "0", "0"},
    {-0.0L, "0", "0"},
    {25.0L, "25", "25"},
    {-12.0L, "-12", "-12"},
    {0.3L, "0.3", "0,3"},
    {-1000.0175L, "-1000.0175", "-1000,0175"},
    {2400.7L, "2400.7", "2400,7"},
    {0.0005L, "0.0005", "0,0005"},              // e = -3: still plain
    {0.00012345L, "0.00012345", "0,00012345"},  // e = -3
    {0.000012345L, "1.2345E-5", "1,2345E-5"},   // e = -4: exponent form
    {0.00005L, "5E-5", "5E-5"},
    {0.001L, "0.001", "0,001"},
    {123456789012345.0L, "123456789012345", "123456789012345"},  // e = 15
    {100000000000000.0L, "100000000000000", "100000000000000"},
    {1e15L, "1E15", "1E15"},  // e = 16
    {1234567890123456.0L, "1.23456789012346E15", "1,23456789012346E15"},
    {1.0L / 3.0L, "0.333333333333333", "0,333333333333333"},  // 15 digits
    {2.0L / 3.0L, "0.666666666666667", "0,666666666666667"},  // rounded up
    {0.9999999999999999L, "1", "1"},                          // rounds into the next decade
    {9999999999999999.0L, "1E16", "1E16"},
    {1.5e300L, "1.5E300", "1,5E300"},
    {1.420956299e-552L, "1.420956299E-552", "1,420956299E-552"},
    {-std::numeric_limits<Extended>::denorm_min(), "-3.64519953188247E-4951", "-3,64519953188247E-4951"},
    {std::numeric_limits<Extended>::max(), "1.18973149535723E4932", "1,18973149535723E4932"},
    {std::numeric_limits<Extended>::infinity(), "INF", "INF"},
    {-std::numeric_limits<Extended>::infinity(), "-INF", "-INF"},
    {std::numeric_limits<Extended>::quiet_NaN(), "NAN", "NAN"},
};

TEST(ValueToText, ShowsEachValue) {
  for (const auto& c : kShowCases) {
    EXPECT_EQ(ValueToText(c.value, "."), c.point) << c.point;
    EXPECT_EQ(ValueToText(c.value, ","), c.comma) << c.point;
  }
}

TEST(ValueToText, IgnoresTheCLocale) {
  // The window toolkit sets the C locale from the environment; a comma locale must not leak in.
  const char* old = std::setlocale(LC_ALL, nullptr);
  // The copy is needed because a later setlocale call may overwrite the string the pointer refers
  // to.
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE locale here";
  EXPECT_EQ(ValueToText(-1000.0175L, "."), "-1000.0175");
  EXPECT_EQ(TextToValue("1.5", "."), 1.5L);
  // The locale belongs to the whole process, so it is put back for the tests that follow. The
  // checks above are EXPECT, not ASSERT, so a mismatch still reaches this line.
  std::setlocale(LC_ALL, saved.c_str());
}

struct ReadCase {
  const char* text;
  const char* separator;
  Extended value;
};

// Outer spaces are dropped, and digits may be absent on one side of the separator but not on both.
// Results are compared exactly, so each text must give the same nearest value as the compiler's
// literal.
TEST(TextToValue, ReadsTheGrammar) {
  const ReadCase cases[] = {
      {"25", ".", 25.0L},
      {"  -12  ", ".", -12.0L},
      {"+0.3", ".", 0.3L},
      {"0,3", ",", 0.3L},
      {"5.", ".", 5.0L},
      {".5", ".", 0.5L},
      {"-,5", ",", -0.5L},
      {"1E3", ".", 1000.0L},
      {"1e-3", ".", 0.001L},
      {"2.5E+2", ".", 250.0L},
      {"007", ".", 7.0L},
      {"0.0005", ".", 0.0005L},
      {"1.420956299E-552", ".", 1.420956299e-552L},
      {"1e-5000", ".", 0.0L},  // below the range: 0, no error
      {"1.18973149535723E4932", ".", 1.18973149535723e4932L},
      {"0.12345678901234567890123", ".", 0.12345678901234567890123L},  // nearest, not 15 digits
  };
  for (const auto& c : cases) EXPECT_EQ(TextToValue(c.text, c.separator), c.value) << c.text;
  // Needs its own check, because -0 == 0 would hide a lost sign in the table above.
  EXPECT_TRUE(std::signbit(TextToValue("-0", ".")));
}

// Grouping marks, tabs, hexadecimal and a separator other than the given one are refused. So are
// "inf" and "NAN", so what ValueToText shows for a non-finite value cannot be read back.
TEST(TextToValue, RejectsWithTheWholeText) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "."},      {"   ", "."},     {"1.5", ","},     {"1,5", "."},
      {"1,000", "."}, {"1.000,5", ","}, {"1 000", "."},   {"abc", "."},
      {"12a", "."},   {"-", "."},       {".", "."},       {"+-1", "."},
      {"1.2.3", "."}, {"1E", "."},      {"1E+", "."},     {"E5", "."},
      {"1e5.5", "."}, {"inf", "."},     {"NAN", "."},     {"0x10", "."},
      {"\t1", "."},   {"1e5000", "."},  {"-1E4933", "."}, {"1.2e99999999999999999999", "."},
  };
  for (const auto& [text, separator] : cases) {
    try {
      TextToValue(text, separator);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const ConvertError& e) {
      // The message quotes the text untrimmed: three spaces appear as three spaces between the
      // quotes.
      EXPECT_EQ(std::string(e.what()), std::string("'") + text + "' is not a valid floating point value");
      // Only a number beyond the range is told apart, for the front doors' words.
      const std::string_view t = text;
      // Too large is an error while too small is not: "1e5000" lands here, but "1e-5000" reads as
      // 0 in the test above.
      const bool beyond = t == "1e5000" || t == "-1E4933" || t == "1.2e99999999999999999999";
      EXPECT_EQ(e.beyond_range(), beyond) << text;
      EXPECT_EQ(NumberProblem(e),
                beyond ? "is beyond the range of the numbers (\u00b11.19e4932)" : "is not a number");
    }
  }
}

// The fixed seed makes a failure repeatable. Exponents from -40 to 40 keep the values far inside
// the range, so only the rounding to 15 digits is tested.
TEST(TextToValue, RoundTripsEveryValueOfFifteenDigits) {
  std::mt19937_64 rng(2026);
  std::uniform_int_distribution<long long> mantissa(1, 999999999999999LL);
  std::uniform_int_distribution<int> exponent(-40, 40);
  std::uniform_int_distribution<int> digits(1, 15);
  for (int i = 0; i < 20000; ++i) {
    long long m = mantissa(rng);
    // Uniform mantissas nearly all have 14 or 15 digits, so this cuts some shorter: with 12 drawn,
    // three divisions turn 123456789012345 into 123456789012. A small mantissa may reach 0, which
    // still round-trips.
    for (int d = digits(rng); d < 15; ++d) m /= 10;
    const std::string decimal = (i % 2 ? "-" : "") + std::to_string(m) + "e" + std::to_string(exponent(rng));
    const Extended v = TextToValue(decimal, ".");
    for (const char* sep : {".", ","}) {
      const std::string shown = ValueToText(v, sep);
      ASSERT_EQ(TextToValue(shown, sep), v) << decimal << " shown as " << shown;
    }
  }
}

// Unlike ValueToText, this form is not held to 15 digits: the largest value takes 19, while the
// smallest denormal needs only "4e-4951". It also keeps the sign of -0 and writes 0.0005 as
// "5e-4".
TEST(ShortestText, WritesTheExponentWithoutPlusOrLeadingZeros) {
  const std::pair<Extended, const char*> cases[] = {
      {1e245L, "1e245"},
      {4e-4L, "4e-4"},
      {5e-4L, "5e-4"},
      {-1.5e-20L, "-1.5e-20"},
      {1e16L, "1e16"},
      {1e-5L, "1e-5"},
      {0.25L, "0.25"},
      {-12.0L, "-12"},
      {100.0L, "100"},
      {-0.0L, "-0"},
      {std::numeric_limits<Extended>::max(), "1.189731495357231765e4932"},
      {std::numeric_limits<Extended>::denorm_min(), "4e-4951"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(ShortestText(value), text);
}

// The expected values equal the 15-digit text read back. The largest value rounds down to
// 1.18973149535723e4932, so it stays in range; infinity throws because its text is no number to
// TextToValue.
TEST(ShownValue, IsTheValueOfTheTextABoxShowsOfIt) {
  const std::pair<Extended, Extended> cases[] = {
      {0.055555555555555555555L, 0.0555555555555556L},
      {0.1000000000000001L, 0.1L},
      {1.0L / 3, 0.333333333333333L},
      {0.25L, 0.25L},
      {-2.5e-300L, -2.5e-300L},
      {std::numeric_limits<Extended>::max(), 1.18973149535723e4932L},
  };
  for (const auto& [value, shown] : cases) EXPECT_EQ(ShownValue(value), shown) << ShortestText(value);
  EXPECT_FALSE(std::signbit(ShownValue(-0.0L)));  // the box shows "0"
  EXPECT_THROW(ShownValue(std::numeric_limits<Extended>::infinity()), ConvertError);
}

// Malformed text and numbers out of range both give an empty optional instead of an exception.
// Unlike TextToValue, outer spaces and a leading plus are refused.
TEST(WholeNumberFromText, TakesPlainDigitsWithinTheRangeAndNothingElse) {
  const struct {
    const char* text;
    std::optional<std::int64_t> value;
  } cases[] = {
      {"0", 0},    {"5", 5},    {"-3", -3},  {"10", std::nullopt}, {"-4", std::nullopt},
      {"", {}},    {" 5", {}},  {"5 ", {}},  {"\t5", {}},          {"+5", {}},
      {"5.0", {}}, {"1e1", {}}, {"0x5", {}}, {"five", {}},         {"99999999999999999999", {}},
  };
  // With limits -3 and 9, -3 itself is accepted, while -4 and 10 fall just outside. The twenty
  // nines exceed even 64 bits and must come back empty, not wrapped into the range.
  for (const auto& c : cases) EXPECT_EQ(WholeNumberFromText(c.text, -3, 9), c.value) << "'" << c.text << "'";
}

}  // namespace
}  // namespace quondel
