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

TEST(StepUnits, EachCutComputesEveryProfileAndTheSameSums) {
  const struct {
    LawForm law;
    int moving, heavy_parts, count;
  } cases[] = {
      {LawForm::PES, 7, 2, 14},  {LawForm::PESE, 7, 2, 14}, {LawForm::PES, 7, 3, 21},
      {LawForm::PESE, 7, 4, 28}, {LawForm::PES, 7, 6, 42},  {LawForm::PES, 7, 9, 42},
      {LawForm::PES, 7, 0, 7},   {LawForm::PES, 3, 2, 6},   {LawForm::PES, 1, 3, 3},
      {LawForm::E, 7, 2, 7},     {LawForm::PE, 5, 6, 5},
  };
  const TaonTable t = Ring();
  for (const auto& c : cases) {
    const std::string name = "law " + std::to_string(static_cast<int>(c.law)) + ", " +
                             std::to_string(c.moving) + " moving, cut " + std::to_string(c.heavy_parts);
    EXPECT_EQ(StepUnits::CountFor(Structure::TableOfData, c.law, c.moving, c.heavy_parts), c.count) << name;
    StepForces forces(t, Structure::TableOfData, c.law);
    StepUnits units(forces, c.moving, c.heavy_parts);
    ASSERT_EQ(units.count(), c.count) << name;
    StepUnits::LaneSources sources;
    // Backwards, so that a taon's units do not end in the order of their parts.
    int summed[kTaonCount + 1] = {};
    for (int unit = units.count() - 1; unit >= 0; --unit) {
      const int k = units.Compute(unit, sources);
      ASSERT_GE(k, 0) << name;
      ASSERT_LE(k, c.moving) << name;
      if (k > 0) ++summed[k], units.Publish(k);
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
    for (int unit = 0; unit < units.count(); ++unit)
      if (const int k = units.Compute(unit, sources)) units.Publish(k);
    for (int k = 1; k <= c.moving; ++k) EXPECT_TRUE(units.Done(k)) << name << " reset, taon " << k;
  }
}

}  // namespace
}  // namespace quondel
