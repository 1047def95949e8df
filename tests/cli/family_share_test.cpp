// FamilyShare: the runs of --part K/N.
#include "cli/family_share.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace quondel::cli {
namespace {

constexpr std::uint64_t kMost64 = std::numeric_limits<std::uint64_t>::max();

TEST(FamilyShare, ItsRunsStayWithinTheFamilyHoweverLargeKAndN) {
  const struct {
    FamilyShare share;
    std::uint64_t size;
    // Indexes count from 1 and go k, k+n, k+2n while they stay within size: 2/3 of 10 gives 2, 5,
    // 8, since 11 lies past the end.
    std::vector<std::uint64_t> runs;
  } cases[] = {
      {{1, 1}, 3, {1, 2, 3}},
      {{2, 3}, 10, {2, 5, 8}},
      {{3, 3}, 3, {3}},
      {{4, 5}, 3, {}},
      {{1, 1}, 0, {}},
      {{1, kMost64}, 5, {1}},
      {{kMost64 - 1, kMost64}, 1'000'000, {}},
      {{kMost64, kMost64}, kMost64, {kMost64}},
      {{1, kMost64 - 1}, kMost64, {1, kMost64}},
      {{1'000'000, 1'000'000}, 1'000'000, {1'000'000}},
  };
  for (const auto& c : cases) {
    std::vector<std::uint64_t> runs;
    for (std::uint64_t i = 0; i < c.share.Count(c.size); ++i) {
      runs.push_back(c.share.Index(i));
      EXPECT_TRUE(c.share.Holds(runs.back()));
    }
    EXPECT_EQ(runs, c.runs) << c.share.k << "/" << c.share.n << " of " << c.size;
    // With size at kMost64 the index below could never pass it, so the walk over every index is
    // kept to sizes of 10 or less.
    if (c.size > 10) continue;
    for (std::uint64_t index = 1; index <= c.size; ++index) {
      // Comparing with exactly 1 also catches a run listed twice: Holds would be true while the
      // count is 2.
      EXPECT_EQ(c.share.Holds(index), std::count(runs.begin(), runs.end(), index) == 1)
          << c.share.k << "/" << c.share.n << " holds " << index;
    }
  }
}

}  // namespace
}  // namespace quondel::cli
