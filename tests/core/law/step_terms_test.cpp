// The step's shortcuts in the terms give the bits of the direct terms, on both sides of
// every threshold they use, and the safe box they rely on really is free of faults.
#include "law/step_terms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "common/fp_faults.h"
#include "law/plain_law.h"
#include "law/terms.h"

namespace quondel {
namespace {

// Values around v: v itself, its neighbours a few ulps away, and a few per cent off.
std::vector<Extended> Around(Extended v) {
  // Fifteen values for a positive v: v, four steps up, four steps down and six scaled ones. A v of
  // 0 would give nothing but zeros.
  std::vector<Extended> out{v};
  Extended up = v, down = v;
  for (int i = 0; i < 4; ++i)
    out.push_back(up = std::nextafter(up, 2 * v)), out.push_back(down = std::nextafter(down, 0.0L));
  for (const Extended f : {0.9L, 0.95L, 0.99L, 1.01L, 1.05L, 1.1L}) out.push_back(v * f);
  return out;
}

TEST(SafeCoreTerm, HasTheBitsOfTheCoreTerm) {
  std::vector<Extended> distances = {kSafeLow, 1e-20L,        0.01L, 0.1L,  0.11L,
                                     1,        2.72L / 0.09L, 100,   1e10L, kSafeHigh};
  for (const Extended threshold : {0.19L, 0.26L, 0.185L, 0.272L})
    for (const Extended d : Around(threshold)) distances.push_back(d);
  // The fixed seed draws the same sequence on a repeated run, so a distance that fails can be met
  // again.
  std::mt19937_64 random(1);
  // The second range is of exponents of 2, so those distances spread evenly over the magnitudes
  // from 2^-100 to 2^100 instead of crowding at the top.
  std::uniform_real_distribution<double> band(0.15, 0.3), exponent(-100, 100);
  for (int i = 0; i < 400; ++i) distances.push_back(band(random));
  for (int i = 0; i < 400; ++i) distances.push_back(std::exp2(static_cast<Extended>(exponent(random))));
  const LawConstants constants;
  for (const Extended d : distances) {
    // Fault flags stay raised until cleared; without this a fault at an earlier distance would be
    // blamed on this one.
    ClearFaultFlags();
    const Extended direct = CoreTerm(d);
    // Read before SafeCoreTerm runs, so the flags speak for the direct term alone.
    ASSERT_EQ(RaisedFaultFlags(), 0) << "the safe box has a fault at d = " << static_cast<double>(d);
    EXPECT_EQ(plain::Bits(SafeCoreTerm(constants, d)), plain::Bits(direct)) << static_cast<double>(d);
  }
}

// A zero shell may differ in its sign only; the forces cannot see it.
void ExpectSameShell(Extended fast, Extended direct, Extended p, Extended d) {
  // If just one of the two is zero, the comparison of bits below still fails.
  if (direct == 0 && fast == 0) return;
  EXPECT_EQ(plain::Bits(fast), plain::Bits(direct))
      << "P " << static_cast<double>(p) << ", d " << static_cast<double>(d);
}

TEST(SafeShellTerm, HasTheBitsOfTheShellTerm) {
  const Extended lengths[] = {kSafeLow, 1e-9L,  0.3L, 0.424L, 0.6L,     0.848L,
                              1.03L,    2.718L, 25,   1e12L,  kSafeHigh};
  std::vector<Extended> ratios = {1e-20L, 0.1L, 0.5L, 0.97L, 1, 1.029L, 1.04L, 1.05L, 1.372L, 1.6L, 3, 1e6L};
  for (const Extended threshold : {0.009L, 1.55L, 0.0103L, 1.515L})
    for (const Extended x : Around(threshold)) ratios.push_back(x);
  std::mt19937_64 random(2);
  std::uniform_real_distribution<double> near(0.5, 1.6), exponent(-100, 100);
  for (int i = 0; i < 200; ++i) ratios.push_back(near(random));
  for (const Extended p : lengths) {
    // One set of factors serves all distances of this P, while the PairDistance below is made anew
    // for each d.
    ShellFactors factors(p);
    ASSERT_TRUE(factors.safe());
    std::vector<Extended> distances;
    // Turns a ratio x = 1.029·d/P back into a distance: x = 1.029 gives d = P but for rounding,
    // and x = 0.5 gives about 0.486·P.
    for (const Extended x : ratios) distances.push_back(x * p / 1.029L);
    for (int i = 0; i < 100; ++i) distances.push_back(std::exp2(static_cast<Extended>(exponent(random))));
    for (const Extended d : distances) {
      // Extreme ratios at the ends of the lengths can leave the box: P = kSafeHigh with x = 1e6
      // gives d near 9.7e5·kSafeHigh.
      if (!InSafeBox(d)) continue;
      ClearFaultFlags();
      const Extended direct = ShellTerm(p, d);
      ASSERT_EQ(RaisedFaultFlags(), 0)
          << "the safe box has a fault at P " << static_cast<double>(p) << ", d " << static_cast<double>(d);
      PairDistance distance(d);
      ExpectSameShell(SafeShellTerm(factors, distance), direct, p, d);
    }
  }
}

TEST(SafeShellTerm, LeavesTheBoxToTheDirectTerms) {
  for (const Extended p :
       {0.0L, -0.3L, std::nextafter(kSafeLow, 0.0L), std::nextafter(kSafeHigh, 1e300L),
        std::numeric_limits<Extended>::quiet_NaN(), std::numeric_limits<Extended>::infinity()})
    EXPECT_FALSE(ShellFactors(p).safe()) << static_cast<double>(p);
  // Both ends belong to the box, though one step beyond either is refused above.
  EXPECT_TRUE(ShellFactors(kSafeLow).safe());
  EXPECT_TRUE(ShellFactors(kSafeHigh).safe());
}

// log2 |v|, or -inf for 0: |v| < 2^b must hold for every bound b a tail gives.
Extended Log2Of(Extended v) { return v == 0 ? -INFINITY : std::log2(std::fabs(v)); }

TEST(TailBounds, BoundTheCoreTermFromAbove) {
  int bounded = 0;
  for (Extended d = 0.2L; d < 7; d *= 1.001L) {
    Extended bound = 0;
    if (!CoreTailBound(d, bound)) continue;
    ++bounded;
    // Strict, and in powers of 2: a term that underflows to 0 has the logarithm -inf and passes
    // under any finite bound.
    EXPECT_LT(Log2Of(CoreTerm(d)), bound) << static_cast<double>(d);
  }
  // The sweep makes about 3560 distances. A CoreTailBound that refused them all would pass the
  // loop with nothing checked, so over 2000 must get a bound.
  EXPECT_GT(bounded, 2000);
  Extended bound = 0;
  EXPECT_FALSE(CoreTailBound(0.25L, bound)) << "the step part is not bounded";
  EXPECT_FALSE(CoreTailBound(6, bound)) << "nor the bump beyond y = 0.5";
}

TEST(TailBounds, BoundTheShellTermFromAbove) {
  int bounded = 0;
  for (const Extended p : {kSafeLow, 1e-9L, 0.3L, 0.424L, 0.848L, 2.718L, 25.0L, 1e12L, kSafeHigh}) {
    const ShellFactors factors(p);
    for (Extended x = 0.005L; x < 1.6L; x *= 1.002L) {
      const Extended d = x * p / 1.029L;
      Extended bound = 0;
      if (!ShellTailBound(factors, d, bound)) continue;
      ++bounded;
      EXPECT_LT(Log2Of(ShellTerm(p, d)), bound)
          << "P " << static_cast<double>(p) << ", x " << static_cast<double>(x);
    }
  }
  // About 2890 ratios for each of nine lengths. The count is of the whole, so one length may fall
  // below 1000 if others make up for it.
  EXPECT_GT(bounded, 9 * 1000);
}

// The spacing of extended values halves below a power of 2: the rule must hold there too.
TEST(TailBounds, AbsorbedTermsLeaveTheSumAsItIs) {
  for (const Extended v : {1.0L, -1.0L, 0.75L, 1.9999L, 0x1p-3000L, -0x1p3000L, 6.0456L, 1e-12L}) {
    int e = 0;
    // frexp gives 2^(e-1) <= |v| < 2^e. For v = 1, e is 1 and the bound -71, while the spacing is
    // 2^-63 above 1 and 2^-64 below it.
    std::frexp(v, &e);
    const Extended bound = e - 72;
    ASSERT_TRUE(Absorbs(v, bound));
    // Ten powers higher the term may reach 2^-61 beside v = 1, four spacings, and would change the
    // sum.
    EXPECT_FALSE(Absorbs(v, bound + 10));
    // Just under 2^bound, nearly the largest term the bound admits; adding and subtracting it
    // tries both sides of v.
    const Extended t = std::ldexp(0.9999L, static_cast<int>(bound));
    EXPECT_EQ(plain::Bits(v + t), plain::Bits(v));
    EXPECT_EQ(plain::Bits(v - t), plain::Bits(v));
  }
  // Zeros, a subnormal and values that are not finite must be refused however small the term.
  for (const Extended v : {0.0L, -0.0L, 0x1p-16440L, std::numeric_limits<Extended>::infinity(),
                           std::numeric_limits<Extended>::quiet_NaN()})
    EXPECT_FALSE(Absorbs(v, -100000)) << static_cast<double>(v);
}

TEST(PairDistance, SharesTheBitsOfThePowersOfD) {
  for (const Extended d : {1e-30L, 0.3L, 1.0L, 24.3L, 1e30L}) {
    PairDistance distance(d);
    // The reference is the power function, not 1/(d·d), whose own roundings can end in other last
    // bits.
    EXPECT_EQ(plain::Bits(distance.InverseSquare()), plain::Bits(plain::Pow(d, -2)));
    EXPECT_EQ(plain::Bits(distance.LogD()), plain::Bits(std::log(d)));
  }
}

}  // namespace
}  // namespace quondel
