// ForceX and ForceY, evaluated directly: the whole law on worked examples, its faults
// and their order, and the symmetries it must keep.
#include "law/force.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/errors.h"
#include "fake_controls.h"
#include "law/plain_law.h"

namespace quondel {
namespace {

// Calls ForceX and ForceY on a table shaped with Place and on controls set with Use, and checks
// the returned force or the FloatError raised. The fixture gives taons 2 to 7 an A of 0, so only
// those a test strengthens add force, yet every pair with taon k is still evaluated and can fault.
// Worked examples are held to ten digits, while results that must not depend on some change are
// held to the same bits.
constexpr Structure kAllStructures[] = {
    Structure::TableOfData, Structure::System1, Structure::System2, Structure::System3, Structure::System4,
    Structure::System5,     Structure::System6, Structure::System7, Structure::System8, Structure::System9};
constexpr LawForm kAllLaws[] = {LawForm::E, LawForm::PE, LawForm::PES, LawForm::PESE};

const char* const kDivision = "Floating point division by zero";
const char* const kInvalid = "Invalid floating point operation";
const char* const kOverflow = "Floating point overflow";

// Taon 1 at the origin; every other taon far out on the diagonal, with A 0 and the
// parameters of the worked examples, so that it contributes nothing.
class ForceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Place(1, 0, 0, 2, 0.3L, 0.424L, 25);
    // Taon 2 stands at (50, -50) and taon 7 at (100, -100). No two share a place, so the untouched
    // taons raise no division by zero.
    for (int i = 2; i <= kTaonCount; ++i) Place(i, 10 * (i + 3), -10 * (i + 3), 0, 0.3L, 0.424L, 25);
  }
  // Replaces the place and all four parameters, so nothing of an earlier case stays behind in that
  // taon.
  void Place(int i, Extended x, Extended y, Extended a, Extended b, Extended c, Extended d) {
    t.CurX[i] = x;
    t.CurY[i] = y;
    t.ParamA[i] = a;
    t.ParamB[i] = b;
    t.ParamC[i] = c;
    t.ParamD[i] = d;
  }
  void Use(Structure s, LawForm f = LawForm::PES) {
    controls.structure = s;
    controls.law = f;
  }
  // The message of the error that ForceX(k) and ForceY(k) both raise, or "" if neither.
  std::string FaultMessage(int k = 1) {
    std::string messages[2];
    for (int y = 0; y < 2; ++y) {
      try {
        // The force is discarded, since only the error matters here. Each component has its own
        // try, so a fault in ForceX does not keep ForceY from being called.
        y ? ForceY(t, controls, k) : ForceX(t, controls, k);
      } catch (const FloatError& e) {
        messages[y] = e.what();
      }
    }
    EXPECT_EQ(messages[0], messages[1]);
    return messages[0];
  }

  TaonTable t;
  FakeControls controls;
};

void ExpectTenDigits(Extended actual, Extended expected, const std::string& what) {
  // A figure of ten digits can itself be off by up to 5e-10 of its value through rounding, which
  // is the tolerance. An expected 0 would allow no error at all.
  EXPECT_LE(std::fabs(actual - expected), 5e-10L * std::fabs(expected))
      << what << ": " << static_cast<double>(actual) << " vs " << static_cast<double>(expected);
}

TEST_F(ForceTest, ExampleOneUnderEachFunction) {
  // The distance is sqrt(0.24^2 + 0.32^2) = 0.4, so x takes 0.6 of the force and y 0.8.
  Place(2, 0.24L, 0.32L, 2, 0.3L, 0.424L, 25);
  // Under E, for example, B / d^2 * exp(-B / d) = 1.875 * exp(-0.75) = 0.885687; times A = 2 and
  // 0.6 this is 1.062825. A positive value draws taon 1 towards taon 2, a negative one drives it
  // away.
  const struct {
    LawForm law;
    Extended fx, fy;
  } cases[] = {{LawForm::PES, -39.75253726L, -53.00338301L},
               {LawForm::PESE, -40.38039795L, -53.84053060L},
               {LawForm::E, 1.062824744L, 1.417099658L},
               {LawForm::PE, -2.168647225L, -2.891529633L}};
  for (const auto& c : cases) {
    Use(Structure::TableOfData, c.law);
    const std::string name = "function " + std::to_string(static_cast<int>(c.law));
    ExpectTenDigits(ForceX(t, controls, 1), c.fx, name);
    ExpectTenDigits(ForceY(t, controls, 1), c.fy, name);
  }
}

TEST_F(ForceTest, ExampleOneUnderEverySystemFollowsPes) {
  Place(2, 0.24L, 0.32L, 2, 0.3L, 0.424L, 25);
  for (const Structure s : kAllStructures) {
    if (s == Structure::TableOfData) continue;
    Use(s, LawForm::E);  // the function matters only under the table of data
    const std::string name = "structure " + std::to_string(static_cast<int>(s));
    // If the selected E were followed, the result would be 1.062824744 instead. Under System1 and
    // System5 taon 7 follows PE, but its A is 0 here.
    ExpectTenDigits(ForceX(t, controls, 1), -39.75253726L, name);
    ExpectTenDigits(ForceY(t, controls, 1), -53.00338301L, name);
  }
}

TEST_F(ForceTest, ExampleTwoTaonSevenFollowsPeUnderSystemsOneAndFive) {
  // At distance 1 the logarithm is 0 and any power of d is 1, so PE reduces to -B. The force is
  // then 3 * 2.718 = 8.154, and its parts are 0.6 and 0.8 of that: 4.8924 and 6.5232, away from
  // taon 7.
  Place(7, 0.6L, 0.8L, 3, 2.718L, 0.424L, 25);
  const struct {
    Structure s;
    Extended fx, fy;
  } cases[] = {{Structure::System1, -4.8924L, -6.5232L},
               {Structure::System5, -4.8924L, -6.5232L},
               {Structure::System2, -3.265834285e-26L, -4.354445714e-26L}};
  for (const auto& c : cases) {
    Use(c.s);
    const std::string name = "structure " + std::to_string(static_cast<int>(c.s));
    ExpectTenDigits(ForceX(t, controls, 1), c.fx, name);
    ExpectTenDigits(ForceY(t, controls, 1), c.fy, name);
  }
}

// A fault in any term of any pair is the law's error, whatever law the pair follows:
// the core and the three shells are evaluated under E and PE too.
TEST_F(ForceTest, EachFaultConditionUnderEveryLaw) {
  struct Case {
    const char* name;
    Extended x, y, a, b, c, d;  // taon 2
    const char* message;
  };
  // The extreme distances sit on either side of the extended range, about 3.6e-4951 to 1.2e4932.
  // 1e3000 squared is too large. 1e-2470 squared is still above 0, but its inverse, 1e4940,
  // overflows. 1e-3000 squared becomes 0, so the distance is 0 and the fault is a division.
  const Case cases[] = {
      {"two taons at one place", 0, 0, 2, 0.3L, 0.424L, 25, kDivision},
      {"B of 0", 1, 1, 2, 0, 0.424L, 25, kDivision},
      {"C of 0", 1, 1, 2, 0.3L, 0, 25, kDivision},
      {"D of 0", 1, 1, 2, 0.3L, 0.424L, 0, kDivision},
      {"B negative", 1, 1, 2, -0.3L, 0.424L, 25, kInvalid},
      {"C negative", 1, 1, 2, 0.3L, -1, 25, kInvalid},
      {"D negative", 1, 1, 2, 0.3L, 0.424L, -1, kInvalid},
      {"a distance whose square overflows", 1e3000L, 0, 2, 0.3L, 0.424L, 25, kOverflow},
      {"a distance too small for d^-2", 1e-2470L, 0, 2, 0.3L, 0.424L, 25, kOverflow},
      {"a product beyond the range", 0.3L, 0, 1.1e4932L, 0.3L, 0.424L, 25, kOverflow},
      {"a distance whose square is below the range", 1e-3000L, 0, 2, 0.3L, 0.424L, 25, kDivision},
      {"all fine", 1, 1, 2, 0.3L, 0.424L, 25, ""},
  };
  for (const LawForm law : kAllLaws) {
    // The table of data is the structure under which the selected function applies to every pair.
    Use(Structure::TableOfData, law);
    for (const Case& c : cases) {
      Place(2, c.x, c.y, c.a, c.b, c.c, c.d);
      EXPECT_EQ(FaultMessage(), c.message) << c.name << ", function " << static_cast<int>(law);
    }
  }
}

// Within a pair the distance comes first, then B, C and D; pairs go in ascending order.
TEST_F(ForceTest, TheFirstConditionMetDecides) {
  struct Taon {
    Extended x, y, b, c, d;
  };
  const Taon fine{1, 1, 0.3L, 0.424L, 25};
  struct Case {
    const char* name;
    Taon two, three;
    const char* message;
  };
  // Where a case holds two faults, they carry different messages, so the message tells which was
  // met first. In "the lower pair first", taon 2 has a negative D and taon 3 a B of 0: checking B
  // across all pairs before D would report the division, so each pair must be finished before the
  // next.
  const Case cases[] = {
      {"d = 0 before a negative B", {0, 0, -1, 0.424L, 25}, fine, kDivision},
      {"a negative B before a C of 0", {1, 1, -1, 0, 25}, fine, kInvalid},
      {"a C of 0 before a negative D", {1, 1, 0.3L, 0, -1}, fine, kDivision},
      {"a negative C before a D of 0", {1, 1, 0.3L, -1, 0}, fine, kInvalid},
      {"the second pair after a clean first", fine, {2, 2, 0.3L, -1, 25}, kInvalid},
      {"the lower pair first", {1, 1, 0.3L, 0.424L, -1}, {2, 2, 0, 0.424L, 25}, kInvalid},
      {"the lower pair first, the other way", {1, 1, 0.3L, 0.424L, 0}, {2, 2, -1, 0.424L, 25}, kDivision},
  };
  for (const LawForm law : {LawForm::E, LawForm::PES}) {
    Use(Structure::TableOfData, law);
    for (const Case& c : cases) {
      Place(2, c.two.x, c.two.y, 2, c.two.b, c.two.c, c.two.d);
      Place(3, c.three.x, c.three.y, 2, c.three.b, c.three.c, c.three.d);
      EXPECT_EQ(FaultMessage(), c.message) << c.name;
    }
  }
}

TEST_F(ForceTest, UnderEUnusedShellsStillFault) {
  Use(Structure::TableOfData, LawForm::E);
  // D does not enter the formula of E, so this fault can come only from evaluating the shell that
  // E leaves unused.
  Place(2, 1, 1, 2, 0.3L, 0.424L, 0);
  EXPECT_EQ(FaultMessage(), kDivision);
  Place(2, 1, 1, 2, 0.3L, 0.424L, -1);
  EXPECT_EQ(FaultMessage(), kInvalid);
}

TEST_F(ForceTest, TwoTaonsAtOnePlaceCountOnlyInThePairsEvaluated) {
  Use(Structure::System1, LawForm::E);
  // Taon 4 does not move under System1, but it acts on taon 1.
  Place(4, 0, 0, 0, 0.3L, 0.424L, 1.03L);
  EXPECT_EQ(FaultMessage(1), kDivision);
  Use(Structure::TableOfData, LawForm::E);
  EXPECT_EQ(FaultMessage(1), kDivision);
  // Two taons at one place elsewhere do not concern taon 1.
  Place(4, 40, -40, 0, 0.3L, 0.424L, 1.03L);
  // (40, -40) is clear of the fixture's places, which begin at (50, -50), so taons 4 and 5 meet
  // only each other.
  Place(5, 40, -40, 0, 0.3L, 0.424L, 1.03L);
  EXPECT_EQ(FaultMessage(1), "");
  EXPECT_EQ(FaultMessage(4), kDivision);
}

TEST_F(ForceTest, ASourceWithoutStrengthContributesNothingButStillFaults) {
  // Gives taon 1 a force from elsewhere, so the comparisons below are not merely of 0 with 0.
  Place(3, 0.5L, 0.1L, 2, 0.6L, 0.424L, 0.848L);
  for (const LawForm law : kAllLaws) {
    Use(Structure::TableOfData, law);
    Place(2, 60, 60, 0, 0.3L, 0.424L, 25);
    const Extended fx = ForceX(t, controls, 1), fy = ForceY(t, controls, 1);
    Place(2, 0.3L, 0.2L, 0, 0.3L, 0.424L, 25);  // close by, with A 0
    EXPECT_EQ(plain::Bits(ForceX(t, controls, 1)), plain::Bits(fx));
    EXPECT_EQ(plain::Bits(ForceY(t, controls, 1)), plain::Bits(fy));
    Place(2, 0.3L, 0.2L, 0, 0.3L, 0, 25);
    EXPECT_EQ(FaultMessage(), kDivision);
  }
  // Under PE a large B drives d^(B/d) beyond the range, and 0 times that is no number.
  Use(Structure::TableOfData, LawForm::PE);
  // At distance 3 the power is 3^(1e6 / 3), about 1e159040. The overflow is raised before A = 0
  // can multiply it away.
  Place(2, 3, 0, 0, 1e6L, 0.424L, 25);
  EXPECT_EQ(FaultMessage(), kOverflow);
}

TEST_F(ForceTest, TheParametersOfTaonKItselfChangeNothing) {
  Place(2, 0.24L, 0.32L, 2, 0.3L, 0.424L, 25);
  Place(3, -0.4L, 0.1L, 1.5L, 0.6L, 0.424L, 0.848L);
  for (const Structure s : {Structure::TableOfData, Structure::System1}) {
    for (const LawForm law : kAllLaws) {
      Use(s, law);
      // The previous round left taon 1 with the spoiled parameters, so valid ones are put back
      // before the reference forces are taken.
      Place(1, 0, 0, 2, 0.3L, 0.424L, 25);
      const Extended fx = ForceX(t, controls, 1), fy = ForceY(t, controls, 1);
      Place(1, 0, 0, -7, -1, 0, 1e30L);  // would fault as a source
      EXPECT_EQ(plain::Bits(ForceX(t, controls, 1)), plain::Bits(fx));
      EXPECT_EQ(plain::Bits(ForceY(t, controls, 1)), plain::Bits(fy));
    }
  }
}

TEST_F(ForceTest, ExchangingXAndYExchangesTheComponents) {
  Place(2, 0.24L, 0.32L, 2, 0.3L, 0.424L, 25);
  Place(3, -0.35L, 0.15L, 1.5L, 0.6L, 0.424L, 0.848L);
  Place(7, 0.7L, -0.9L, 3, 0.3L, 0.424L, 1.03L);  // under PESE near its ring at 1.2
  for (const Structure s : kAllStructures) {
    for (const LawForm law : kAllLaws) {
      Use(s, law);
      // Only the places are exchanged. Equal bits require that x and y be treated alike down to
      // the rounding: the sum of the two squares is the same in either order, but fusing just one
      // of the products into it could change the last bit.
      TaonTable swapped = t;
      std::swap(swapped.CurX, swapped.CurY);
      // Taon 7 is a source for 1 and 2, which brings in its PE under System1 and System5, and is
      // itself the target in the third round.
      for (const int k : {1, 2, 7}) {
        EXPECT_EQ(plain::Bits(ForceX(swapped, controls, k)), plain::Bits(ForceY(t, controls, k)));
        EXPECT_EQ(plain::Bits(ForceY(swapped, controls, k)), plain::Bits(ForceX(t, controls, k)));
      }
    }
  }
}

TEST_F(ForceTest, NoYComponentWhenAllShareOneY) {
  // The places run from x = -0.46 for taon 2 to 1.39 for taon 7 and miss 0, where taon 1 stands. A
  // is 3 to 8, so every source acts.
  for (int i = 2; i <= kTaonCount; ++i) Place(i, 0.37L * i - 1.2L, 0, 1 + i, 0.3L, 0.424L, 25);
  for (const LawForm law : kAllLaws) {
    Use(Structure::TableOfData, law);
    EXPECT_EQ(ForceY(t, controls, 1), 0);
    // Shows that the 0 in y comes from the geometry and not from a force that is absent
    // altogether.
    EXPECT_NE(ForceX(t, controls, 1), 0);
  }
}

TEST_F(ForceTest, ReadsTheSelectionsAtEachCall) {
  Place(2, 0.24L, 0.32L, 2, 0.3L, 0.424L, 25);
  Use(Structure::TableOfData, LawForm::E);
  const Extended e = ForceX(t, controls, 1);
  // Changes the selection between calls with the table untouched, so a law or a force remembered
  // from the first call would show as an equal result.
  controls.law = LawForm::PE;
  EXPECT_NE(ForceX(t, controls, 1), e);
  controls.law = LawForm::E;
  EXPECT_EQ(ForceX(t, controls, 1), e);
}

}  // namespace
}  // namespace quondel
