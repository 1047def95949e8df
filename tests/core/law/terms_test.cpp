// The terms of the law against their worked values, to ten significant digits.
#include "law/terms.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/fp_faults.h"
#include "law/plain_law.h"

namespace quondel {
namespace {

// Ten significant digits: the worked values are rounded to them.
void ExpectTenDigits(Extended actual, Extended expected, const char* what) {
  EXPECT_LE(std::fabs(actual - expected), 5e-10L * std::fabs(expected))
      << what << ": " << static_cast<double>(actual) << " vs " << static_cast<double>(expected);
}

TEST(CoreTerm, WorkedValues) {
  const struct {
    Extended d, s0;
  } cases[] = {{0.1L, -0.2604385702L}, {0.11L, 30.38871479L}, {30, -0.007498989098L}, {100, 1.116671167e-5L}};
  for (const auto& c : cases) ExpectTenDigits(CoreTerm(c.d), c.s0, "S0");
}

TEST(CoreTerm, BothPartsFallBelowTheRangeAtTwoTenths) {
  ClearFaultFlags();
  EXPECT_EQ(CoreTerm(0.2L), 0);
  EXPECT_EQ(RaisedFaultFlags(), 0) << "an underflow is no fault";
}

TEST(ShellTerm, WorkedValues) {
  const struct {
    Extended p, d, sp;
  } cases[] = {
      {0.3L, 0.25L, -1.704050394L},  {0.3L, 0.29L, -54.25841017L},    {0.3L, 0.3L, 12.09569276L},
      {0.3L, 0.31L, 90.38781317L},   {0.3L, 0.4L, 1.420956299e-552L}, {0.424L, 0.4L, -33.12711438L},
      {0.424L, 0.43L, 43.98500485L}, {25, 24, -0.6579936819L},        {25, 26, 0.9813021840L},
  };
  for (const auto& c : cases) ExpectTenDigits(ShellTerm(c.p, c.d), c.sp, "SP");
}

TEST(RingTerm, WorkedValuesWithATwoAndBThreeTenths) {
  const struct {
    Extended d, t;
  } cases[] = {{0.4L, -0.5232172470L},
               {1, -3.660589957L},
               {1.15L, -2.141249458L},
               {1.25L, 2.141249458L},
               {1.5L, 2.349825729L}};
  for (const auto& c : cases) ExpectTenDigits(RingTerm(2, 0.3L, c.d), c.t, "T");
}

TEST(RingTerm, IsOddAboutTheRingAndZeroOnIt) {
  const Extended ring = 4 * 0.3L;
  for (const Extended t : {0.001L, 0.05L, 0.3L, 0.9L}) {
    const Extended inside = RingTerm(2, 0.3L, ring - t), outside = RingTerm(2, 0.3L, ring + t);
    EXPECT_NE(inside, 0);
    EXPECT_LE(std::fabs(inside + outside), 1e-15L * std::fabs(outside)) << static_cast<double>(t);
  }
  // On the ring neither expression applies; both tend to 0, and close by they reach it.
  for (const Extended d : {ring, std::nextafter(ring, 0.0L), std::nextafter(ring, 2.0L)}) {
    ClearFaultFlags();
    EXPECT_EQ(RingTerm(2, 0.3L, d), 0);
    EXPECT_EQ(RaisedFaultFlags(), 0);
  }
}

TEST(SingleTermLaws, WorkedValuesWithBThreeTenths) {
  const struct {
    Extended d, e, pe;
  } cases[] = {{0.1L, 1.493612051L, -0.09907755279L},
               {0.5L, 0.6585739633L, -1.340472659L},
               {1, 0.2222454662L, -0.3L},
               {3, 0.03016124727L, 0.003668782021L}};
  for (const auto& c : cases) {
    ExpectTenDigits(ProfileE(0.3L, c.d), c.e, "E");
    ExpectTenDigits(ProfilePE(0.3L, c.d), c.pe, "PE");
  }
  EXPECT_EQ(ProfilePE(2.718L, 1), -2.718L) << "at d = 1 the PE profile is -B exactly";
}

// Every term must have the bits of the formula as written, left to right, with each
// power as exp(e · ln b): that order is what the worked values and stored runs rest on.
TEST(Terms, HaveTheBitsOfTheFormulasAsWritten) {
  const Extended distances[] = {0.05L, 0.1L,  0.11L, 0.2L, 0.29L, 0.31L, 0.4L,
                                1,     1.15L, 3,     24,   30,    100,   1234.5L};
  const Extended lengths[] = {0.3L, 0.424L, 0.6L, 0.848L, 2.718L, 25};
  for (const Extended d : distances) {
    EXPECT_EQ(plain::Bits(CoreTerm(d)), plain::Bits(plain::S0(d))) << static_cast<double>(d);
    for (const Extended p : lengths) {
      EXPECT_EQ(plain::Bits(ShellTerm(p, d)), plain::Bits(plain::SP(p, d))) << static_cast<double>(p);
      EXPECT_EQ(plain::Bits(RingTerm(2, p, d)), plain::Bits(plain::T(2, p, d)));
      EXPECT_EQ(plain::Bits(ProfileE(p, d)), plain::Bits(plain::E(p, d)));
      EXPECT_EQ(plain::Bits(ProfilePE(p, d)), plain::Bits(plain::PE(p, d)));
    }
  }
}

}  // namespace
}  // namespace quondel
