// The cuts of a step's law into units: whatever the cut, the units together compute every
// profile of every moving taon once, the last unit of each taon sums it, and the sums have
// the bits of the step without units.
#include "law/step_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "law/plain_law.h"

namespace quondel {
namespace {

// Taons on a ring, well inside the safe box, so that no unit leaves a profile to the step.
TaonTable Ring() {
  TaonTable t;
  for (int i = 1; i <= kTaonCount; ++i) {
    const Extended angle = 2 * std::numbers::pi_v<Extended> * i / kTaonCount;
    t.CurX[i] = (1 + i / 10.0L) * std::cos(angle);
    t.CurY[i] = (1 + i / 10.0L) * std::sin(angle);
    t.ParamA[i] = 1 + i / 4.0L;
    t.ParamB[i] = 0.3L + i / 20.0L;
    t.ParamC[i] = 0.6L + i / 15.0L;
    t.ParamD[i] = 1.1L + i / 9.0L;
  }
  return t;
}

unsigned MovingBits(int moving) { return ((2u << moving) - 1) & ~1u; }

void PublishAll(StepUnits& units, unsigned taons) {
  for (int k = 1; k <= kTaonCount; ++k)
    if (taons >> k & 1) units.Publish(k);
}

TEST(StepUnits, EachCutComputesEveryProfileAndTheSameSums) {
  // fewer: one unit for each of that many threads, where they are fewer than the units.
  const struct {
    LawForm law;
    int moving, heavy_parts, count, fewer = 0, units = count;
  } cases[] = {
      {LawForm::PES, 7, 2, 14},        {LawForm::PESE, 7, 2, 14},
      {LawForm::PES, 7, 3, 21},        {LawForm::PESE, 7, 4, 28},
      {LawForm::PES, 7, 6, 42},        {LawForm::PES, 7, 9, 42},
      {LawForm::PES, 7, 0, 7},         {LawForm::PES, 3, 2, 6},
      {LawForm::PES, 1, 3, 3},         {LawForm::E, 7, 2, 7},
      {LawForm::PE, 5, 6, 5},          {LawForm::PES, 7, 2, 14, 13, 13},
      {LawForm::PESE, 7, 2, 14, 8, 8}, {LawForm::PES, 7, 2, 14, 2, 2},
      {LawForm::PES, 5, 2, 10, 7, 7},  {LawForm::PES, 7, 2, 14, 20, 14},
      {LawForm::E, 7, 2, 7, 5, 5},
  };
  const TaonTable t = Ring();
  for (const auto& c : cases) {
    const std::string name = "law " + std::to_string(static_cast<int>(c.law)) + ", " +
                             std::to_string(c.moving) + " moving, cut " + std::to_string(c.heavy_parts) +
                             ", " + std::to_string(c.fewer) + " threads";
    EXPECT_EQ(StepUnits::CountFor(Structure::TableOfData, c.law, c.moving, c.heavy_parts), c.count) << name;
    StepForces forces(t, Structure::TableOfData, c.law);
    StepUnits units(forces, c.moving, c.heavy_parts, c.fewer);
    ASSERT_EQ(units.count(), c.units) << name;
    StepUnits::LaneSources sources;
    // Backwards, so that a taon's units do not end in the order of their parts.
    int summed[kTaonCount + 1] = {};
    for (int unit = units.count() - 1; unit >= 0; --unit) {
      const unsigned taons = units.Compute(unit, sources);
      ASSERT_EQ(taons & ~MovingBits(c.moving), 0u) << name;
      for (int k = 1; k <= c.moving; ++k)
        if (taons >> k & 1) ++summed[k], units.Publish(k);
    }
    StepForces alone(t, Structure::TableOfData, c.law);
    for (int k = 1; k <= c.moving; ++k) {
      EXPECT_EQ(summed[k], 1) << name << ", taon " << k;
      EXPECT_TRUE(units.Done(k)) << name << ", taon " << k;
      const StepForces::Ahead& left = units.Left(k);
      for (int i = 1; i <= kTaonCount; ++i) {
        if (i == k) continue;
        EXPECT_TRUE(left.have[i - 1]) << name << ", taon " << k << ", source " << i;
      }
      ASSERT_TRUE(left.clean[0] && left.clean[1]) << name << ", taon " << k;
      EXPECT_EQ(plain::Bits(left.sums[0]), plain::Bits(alone.ForceX(k))) << name << ", taon " << k;
      EXPECT_EQ(plain::Bits(left.sums[1]), plain::Bits(alone.ForceY(k))) << name << ", taon " << k;
    }
    // A new set of the same units computes the same again.
    units.Reset();
    for (int unit = 0; unit < units.count(); ++unit) PublishAll(units, units.Compute(unit, sources));
    for (int k = 1; k <= c.moving; ++k) EXPECT_TRUE(units.Done(k)) << name << " reset, taon " << k;
  }
}

}  // namespace
}  // namespace quondel

namespace quondel {
namespace {

StepUnits::Cut CutOf(std::initializer_list<int> ends) {
  StepUnits::Cut cut{};
  std::size_t u = 0;
  for (const int e : ends) cut[u++] = static_cast<std::uint8_t>(e);
  return cut;
}

// Cuts across the taons' rows: a unit may hold the end of one taon's profiles and the
// start of the next's, and a taon's profiles may lie in three units or in one. The sums
// are those of the step alone, each made once, by the last unit of its taon to end,
// whatever the order the units run in.
TEST(StepUnits, ACutAcrossTheTaonsGivesTheSameSums) {
  const struct {
    const char* name;
    StepUnits::Cut cut;
  } cases[] = {
      {"taon 1 alone in its first unit, the rest across",
       CutOf({1, 4, 8, 11, 15, 19, 22, 26, 29, 33, 36, 39, 41, 42})},
      {"two taons and a half in one unit", CutOf({15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 42})},
      {"a unit for each of the last profiles", CutOf({3, 9, 14, 20, 25, 30, 35, 36, 37, 38, 39, 40, 41, 42})},
  };
  const TaonTable t = Ring();
  for (const LawForm law : {LawForm::PES, LawForm::PESE})
    for (const auto& c : cases) {
      const std::string name = std::string(c.name) + ", law " + std::to_string(static_cast<int>(law));
      ASSERT_TRUE(StepUnits::Fits(c.cut, 42, 14)) << name;
      StepForces forces(t, Structure::TableOfData, law);
      StepUnits units(forces, kTaonCount);
      units.CutAt(c.cut);
      units.Reset();
      ASSERT_EQ(units.cut(), c.cut) << name;
      StepUnits::LaneSources sources;
      int summed[kTaonCount + 1] = {};
      for (const int unit : {5, 0, 13, 2, 9, 1, 12, 3, 7, 11, 4, 8, 6, 10}) {
        const unsigned taons = units.Compute(unit, sources);
        for (int k = 1; k <= kTaonCount; ++k)
          if (taons >> k & 1) ++summed[k], units.Publish(k);
      }
      StepForces alone(t, Structure::TableOfData, law);
      for (int k = 1; k <= kTaonCount; ++k) {
        EXPECT_EQ(summed[k], 1) << name << ", taon " << k;
        const StepForces::Ahead& left = units.Left(k);
        ASSERT_TRUE(left.clean[0] && left.clean[1]) << name << ", taon " << k;
        EXPECT_EQ(plain::Bits(left.sums[0]), plain::Bits(alone.ForceX(k))) << name << ", taon " << k;
        EXPECT_EQ(plain::Bits(left.sums[1]), plain::Bits(alone.ForceY(k))) << name << ", taon " << k;
      }
    }
}

// A cut that is not one of the units' is ignored: the units keep the one they have.
TEST(StepUnits, ACutThatDoesNotFitIsIgnored) {
  const StepUnits::Cut bad[] = {
      CutOf({3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 41}),  // a profile left out
      CutOf({3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 43}),  // one too many
      CutOf({3, 6, 6, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42}),  // an empty unit
      CutOf({3, 6, 5, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42}),  // backwards
      CutOf({42}),                                                   // too few units
  };
  const TaonTable t = Ring();
  StepForces forces(t, Structure::TableOfData, LawForm::PES);
  StepUnits units(forces, kTaonCount);
  const StepUnits::Cut equal = units.cut();
  EXPECT_EQ(equal, CutOf({3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42}));
  for (const StepUnits::Cut& cut : bad) {
    EXPECT_FALSE(StepUnits::Fits(cut, 42, 14));
    units.CutAt(cut);
    units.Reset();
    EXPECT_EQ(units.cut(), equal);
  }
}

// The balanced cut: units in order, each at least one profile, ending as soon as the
// costs and delays allow.
TEST(StepUnits, TheBalancedCutEndsTheUnitsTogether) {
  auto costs = [](std::initializer_list<float> list, int profiles) {
    StepUnits::Costs c{};
    std::size_t p = 0;
    for (const float v : list) c[p++] = v;
    for (; p < static_cast<std::size_t>(profiles); ++p) c[p] = c[p - 1];
    return c;
  };
  const StepUnits::Costs none{};
  // Equal costs, no delays: equal units.
  EXPECT_EQ(StepUnits::BalancedCut(costs({1}, 42), none, 42, 14),
            CutOf({3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42}));
  // A heavy first profile takes a unit alone; the rest share the others.
  EXPECT_EQ(StepUnits::BalancedCut(costs({12, 1}, 12), none, 12, 4), CutOf({1, 5, 9, 12}));
  // Units that start late get less: each ends at 6.
  StepUnits::Costs delays{};
  delays[1] = 2, delays[2] = 4;
  EXPECT_EQ(StepUnits::BalancedCut(costs({1}, 12), delays, 12, 3), CutOf({6, 10, 12}));
  // A unit so late that it gets the least it can, one profile; the others share the rest.
  delays[2] = 100;
  EXPECT_EQ(StepUnits::BalancedCut(costs({1}, 12), delays, 12, 3), CutOf({7, 11, 12}));
  // Within taons: each taon's two units hold its profiles alone. Taon 1's heavy second
  // profile makes its first unit end after two; taon 2 splits in the middle.
  const StepUnits::Costs two_taons = costs({1, 9, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2}, 12);
  EXPECT_EQ(StepUnits::BalancedCut(two_taons, none, 12, 4, 2), CutOf({2, 6, 9, 12}));
  EXPECT_EQ(StepUnits::BalancedCut(two_taons, none, 12, 4), CutOf({1, 2, 8, 12}));
  EXPECT_EQ(StepUnits::BalancedCut(two_taons, none, 12, 3, 2), StepUnits::Cut{}) << "not two a taon";
  // As many units as profiles: one each.
  EXPECT_EQ(StepUnits::BalancedCut(costs({5, 1, 9}, 3), none, 3, 3), CutOf({1, 2, 3}));
  // Whatever the costs and delays, a cut that fits.
  std::uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int round = 0; round < 500; ++round) {
    const int moving = 1 + static_cast<int>(next() % kTaonCount);
    const int profiles = 6 * moving;
    const int units = 1 + static_cast<int>(next() % static_cast<std::uint32_t>(std::min(profiles, 42)));
    StepUnits::Costs c{}, d{};
    for (int p = 0; p < profiles; ++p) c[static_cast<std::size_t>(p)] = static_cast<float>(next() % 5000);
    for (int u = 0; u < units; ++u) d[static_cast<std::size_t>(u)] = static_cast<float>(next() % 9000);
    EXPECT_TRUE(StepUnits::Fits(StepUnits::BalancedCut(c, d, profiles, units), profiles, units))
        << "round " << round << ": " << profiles << " profiles, " << units << " units";
    const int parts = 1 + static_cast<int>(next() % 6);
    const StepUnits::Cut within = StepUnits::BalancedCut(c, d, profiles, parts * moving, parts);
    ASSERT_TRUE(StepUnits::Fits(within, profiles, parts * moving)) << "round " << round << ", within taons";
    for (int u = 0; u < parts * moving; ++u) {
      const int begin = u > 0 ? within[static_cast<std::size_t>(u - 1)] : 0;
      EXPECT_EQ(begin / 6, (within[static_cast<std::size_t>(u)] - 1) / 6)
          << "round " << round << ", unit " << u;
      EXPECT_EQ(begin / 6, u / parts) << "round " << round << ", unit " << u;
    }
  }
}

}  // namespace
}  // namespace quondel
