// A family's counts at their bounds: its size known before its values are made and
// counted without wrapping, the runs of a share walked without passing the family's
// size, and no run outside the family.
#include <gtest/gtest.h>

#include <limits>

#include "families/family.h"

namespace quondel {
namespace {

// Checks the counts of a family at their limits. The size of a variation must agree with the
// values that parsing makes, or fail with the same message. The size of a family must be exact
// even past 64 bits, and a run's index must lie between 1 and that size.
constexpr std::uint64_t kMost64 = std::numeric_limits<std::uint64_t>::max();

TEST(VariationSize, CountsTheValuesWithoutMakingThemAndRefusesAsParseVariationDoes) {
  for (const char* text :
       {"A1=0:1:2", "A1=0:1:1000000", "X3=1,2,3", "D1=-1e4900:1e4900:7", "Different=1e-4950"})
    EXPECT_EQ(VariationSize(text), ParseVariation(text).values.size()) << text;
  EXPECT_EQ(VariationSize("A1=0:1:1000000"), 1'000'000u);
  // 18446744073709551617 is 2^64 + 1, which wrapped to 64 bits would pass as a count of 1.
  for (const char* text : {"A1=0:1:1000001", "A1=0:1:18446744073709551617", "A1=::", "A1=:::", "A1=",
                           "A1=1,,2", "A1=nan:1:2", "A1=-1e4932:1e4932:2", "Q1=1,2", "A1"}) {
    std::string parsed, counted;
    try {
      ParseVariation(text);
    } catch (const SettingError& e) {
      parsed = e.what();
    }
    try {
      VariationSize(text);
    } catch (const SettingError& e) {
      counted = e.what();
    }
    // A text that both functions accepted would leave two empty strings, which compare equal.
    EXPECT_FALSE(counted.empty()) << text;
    EXPECT_EQ(counted, parsed) << text;
  }
}

TEST(CheckFamilySize, CountsEveryProductWithoutWrapping) {
  EXPECT_NO_THROW(CheckFamilySize(1, {1000, 1000}));
  EXPECT_NO_THROW(CheckFamilySize(1'000'000, {}));
  // No scenarios make no runs, however large the other factors are.
  EXPECT_NO_THROW(CheckFamilySize(0, {1'000'000, 1'000'000, 1'000'000, 1'000'000}));
  const struct {
    std::uint64_t scenarios;
    std::vector<std::uint64_t> counts;
    const char* message;
  } cases[] = {
      {1'000'001, {}, "a family of 1000001 runs: at most 1000000"},
      {2, {500'001}, "a family of 1000002 runs: at most 1000000"},
      // 2^64 runs, which a product of 64-bit numbers would count as none.
      {1, {4294967296, 4294967296}, "a family of 18446744073709551616 runs: at most 1000000"},
      {kMost64, {2}, "a family of 36893488147419103230 runs: at most 1000000"},
      {1,
       {1'000'000, 1'000'000, 1'000'000, 1'000'000},
       "a family of 1000000000000000000000000 runs: at most 1000000"},
  };
  for (const auto& c : cases) {
    try {
      CheckFamilySize(c.scenarios, c.counts);
      ADD_FAILURE() << c.message << ": no error";
    } catch (const FamilyError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(Family, NoRunOutsideTheFamily) {
  const Family family({"S", "T"}, {}, {ParseVariation("A1=1,2")});
  EXPECT_EQ(family.Run(4).name, "T A1=2");
  // Runs count from 1: two scenarios by two values give 1 to 4, so 0 and 5 are the nearest indices
  // outside.
  for (const std::uint64_t index : {std::uint64_t{0}, std::uint64_t{5}, kMost64})
    EXPECT_THROW(family.Run(index), std::out_of_range) << index;
  // An empty family has not even a first run.
  EXPECT_THROW(Family({}, {}, {}).Run(1), std::out_of_range);
}

}  // namespace
}  // namespace quondel
