// The step's evaluation of the law against the plain evaluation of the tests: the same
// bits and the same errors, on random configurations of every structure and function.
#include "law/step_forces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "common/errors.h"
#include "fake_controls.h"
#include "law/force.h"
#include "law/plain_law.h"

namespace quondel {
namespace {

// The bits of a result, or the message of its error.
struct Outcome {
  std::array<std::uint8_t, kExtendedBytes> bits{};
  std::string error;
  bool operator==(const Outcome&) const = default;
};

template <typename F>
Outcome Evaluate(F&& f) {
  Outcome o;
  try {
    o.bits = plain::Bits(f());
  } catch (const FloatError& e) {
    o.error = e.what();
  }
  return o;
}

std::string Describe(const TaonTable& t) {
  std::string s;
  for (int i = 1; i <= kTaonCount; ++i) {
    s += "taon " + std::to_string(i) + ":";
    for (const Extended v : {t.CurX[i], t.CurY[i], t.ParamA[i], t.ParamB[i], t.ParamC[i], t.ParamD[i]})
      s += " " + std::to_string(static_cast<double>(v));
    s += "\n";
  }
  return s;
}

// Compares every component of every taon, in the order the step asks for them, with the
// tail bounds of the sums and without. The evaluator carries on after an error, which
// must change nothing it gives later.
void ExpectSameForces(const TaonTable& t, const FakeControls& controls) {
  StepForces fast(t, controls);
  StepForces unbounded(t, controls, LawShortcuts{.tail_bounds = false});
  for (int k = 1; k <= kTaonCount; ++k) {
    for (const bool y : {false, true}) {
      const Outcome expected =
          Evaluate([&] { return plain::Force(t, controls.structure, controls.law, k, y); });
      const Outcome direct = Evaluate([&] { return y ? ForceY(t, controls, k) : ForceX(t, controls, k); });
      const Outcome step = Evaluate([&] { return y ? fast.ForceY(k) : fast.ForceX(k); });
      const Outcome whole_sums = Evaluate([&] { return y ? unbounded.ForceY(k) : unbounded.ForceX(k); });
      ASSERT_EQ(direct, expected) << "direct, taon " << k << (y ? " y" : " x") << " error '" << expected.error
                                  << "'\n"
                                  << Describe(t);
      ASSERT_EQ(step, expected) << "step, taon " << k << (y ? " y" : " x") << " error '" << expected.error
                                << "' vs '" << step.error << "'\n"
                                << Describe(t);
      ASSERT_EQ(whole_sums, expected) << "step without tail bounds, taon " << k << (y ? " y" : " x") << "\n"
                                      << Describe(t);
    }
  }
}

// Configurations that meet every part of the law: clusters of every size, so that the
// shells, the core's step and bump and the ring are all met, and now and then a value
// outside the safe box or one that faults.
class RandomTables {
 public:
  explicit RandomTables(std::uint64_t seed) : random_(seed) {}

  TaonTable Next() {
    TaonTable t;
    const Extended spread = Pick<Extended>({0.05L, 0.2L, 0.4L, 1, 3, 30, 300});
    for (int i = 1; i <= kTaonCount; ++i) {
      t.CurX[i] = spread * Uniform(-1, 1);
      t.CurY[i] = spread * Uniform(-1, 1);
      if (Chance(0.15)) t.CurY[i] += Pick<Extended>({1000.0L, -2400.0L});
      t.ParamA[i] = Chance(0.2) ? 0 : Uniform(-3, 5);
      t.ParamB[i] = Length();
      t.ParamC[i] = Length();
      t.ParamD[i] = Length();
    }
    if (Chance(0.1)) Oddity(t);
    return t;
  }

  template <typename T>
  T Pick(std::initializer_list<T> values) {
    return values.begin()[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random_)];
  }
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }

 private:
  Extended Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }
  Extended Length() { return std::exp(static_cast<Extended>(Uniform(std::log(0.05), std::log(40)))); }

  void Oddity(TaonTable& t) {
    const int i = std::uniform_int_distribution<int>(1, kTaonCount)(random_);
    const int j = i % kTaonCount + 1;
    switch (std::uniform_int_distribution<int>(0, 9)(random_)) {
      case 0: t.CurX[i] = t.CurX[j], t.CurY[i] = t.CurY[j]; break;
      case 1: t.ParamB[i] = Pick<Extended>({0.0L, -0.3L, 1e-40L, 1e-200L}); break;
      case 2: t.ParamC[i] = Pick<Extended>({0.0L, -1.0L, 1e40L, 1e200L}); break;
      case 3: t.ParamD[i] = Pick<Extended>({0.0L, -25.0L, 1e-35L, 1e35L, 1e-4940L}); break;
      case 4:
        t.CurX[i] = t.CurX[j] + Pick<Extended>({1e-40L, 1e-2470L, 1e-300L});
        t.CurY[i] = t.CurY[j];
        break;
      case 5: t.CurX[i] = Pick<Extended>({1e40L, -1e200L, 1e3000L}); break;
      case 6: t.ParamA[i] = Pick<Extended>({1e4930L, -1e4000L, 1e300L}); break;
      case 7: t.CurY[i] = std::numeric_limits<Extended>::quiet_NaN(); break;
      case 8: t.ParamB[i] = (std::sqrt(t.CurX[i] * t.CurX[i] + t.CurY[i] * t.CurY[i]) + 0) / 4; break;
      case 9: t.ParamB[i] = std::numeric_limits<Extended>::infinity(); break;
    }
  }

  std::mt19937_64 random_;
};

TEST(StepForces, MatchesThePlainLawOnRandomTables) {
  RandomTables tables(20240611);
  FakeControls controls;
  for (int n = 0; n < 3000; ++n) {
    const TaonTable t = tables.Next();
    controls.structure = static_cast<Structure>(n % 10);  // every structure in turn
    controls.law = tables.Pick({LawForm::E, LawForm::PE, LawForm::PES, LawForm::PESE});
    ExpectSameForces(t, controls);
    if (HasFatalFailure()) return;
  }
}

// A taon on the ring of another under PESE, where the ring term is 0.
TEST(StepForces, MatchesOnTheRing) {
  TaonTable t;
  for (int i = 1; i <= kTaonCount; ++i) {
    t.CurX[i] = 1.2L * (i - 1);
    t.ParamA[i] = 2;
    t.ParamB[i] = 0.3L;
    t.ParamC[i] = 0.424L;
    t.ParamD[i] = 25;
  }
  FakeControls controls;
  controls.law = LawForm::PESE;
  ExpectSameForces(t, controls);
}

TEST(StepForces, MatchesOnFaults) {
  struct Case {
    const char* name;
    void (*spoil)(TaonTable&);
  };
  const Case cases[] = {
      {"two taons at one place", [](TaonTable& t) { t.CurX[5] = t.CurX[2], t.CurY[5] = t.CurY[2]; }},
      {"B of 0 after a clean pair", [](TaonTable& t) { t.ParamB[3] = 0; }},
      {"C and D spoiled in one pair", [](TaonTable& t) { t.ParamC[4] = -1, t.ParamD[4] = 0; }},
      {"two spoiled pairs", [](TaonTable& t) { t.ParamD[6] = 0, t.ParamD[2] = -1; }},
      {"an overflowing strength", [](TaonTable& t) { t.ParamA[3] = 1.1e4932L; }},
      {"a source without strength whose PE profile overflows",
       [](TaonTable& t) {
         t.ParamA[5] = 0, t.ParamB[5] = 1e6L, t.CurX[5] = t.CurX[1] + 3, t.CurY[5] = t.CurY[1];
       }},
  };
  RandomTables tables(7);
  FakeControls controls;
  for (const Case& c : cases) {
    for (const LawForm law : {LawForm::E, LawForm::PE, LawForm::PES, LawForm::PESE}) {
      SCOPED_TRACE(c.name);
      TaonTable t = tables.Next();
      c.spoil(t);
      controls.law = law;
      ExpectSameForces(t, controls);
    }
  }
}

}  // namespace
}  // namespace quondel
