// Floating-point faults become the program's errors; underflow and inexact do not.
#include "common/fp_faults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "common/extended.h"

namespace quondel {
namespace {

// Keeps the compiler from folding the arithmetic at compile time.
Extended Opaque(Extended v) {
  volatile Extended x = v;
  return x;
}

// Clears the flags first, so that only f's own faults count. The volatile store makes sure the
// result is computed before the flags are checked.
void Evaluate(const std::function<Extended()>& f) {
  ClearFaultFlags();
  volatile Extended sink = f();
  (void)sink;
  CheckFaults();
}

struct FaultCase {
  const char* name;
  std::function<Extended()> compute;
  FloatFault fault;
};

// The cases take both plain arithmetic and library functions through each of the three faults.
TEST(FpFaults, EachFaultBecomesItsError) {
  const FaultCase cases[] = {
      {"ln of -1", [] { return logl(Opaque(-1)); }, FloatFault::InvalidOperation},
      {"0 times infinity", [] { return Opaque(0) * Opaque(INFINITY); }, FloatFault::InvalidOperation},
      {"ln of 0", [] { return logl(Opaque(0)); }, FloatFault::DivisionByZero},
      {"1 / 0", [] { return Opaque(1) / Opaque(0); }, FloatFault::DivisionByZero},
      {"exp of 20000", [] { return expl(Opaque(20000)); }, FloatFault::Overflow},
      {"square of 1e4000", [] { return Opaque(1e4000L) * Opaque(1e4000L); }, FloatFault::Overflow},
      // d = 0 in a power: ln 0 divides by zero first, then 0 * -inf is invalid.
      {"0^-(0^19)", [] { return expl(-expl(19 * logl(Opaque(0))) * logl(Opaque(0))); },
       FloatFault::DivisionByZero},
  };
  for (const auto& c : cases) {
    try {
      Evaluate(c.compute);
      // Reached only if nothing was thrown. An exception of another type is not caught here and
      // fails the test by itself.
      ADD_FAILURE() << c.name << ": no error";
    } catch (const FloatError& e) {
      EXPECT_EQ(e.fault(), c.fault) << c.name;
    }
  }
}

TEST(FpFaults, UnderflowAndInexactAreNoErrors) {
  // The three cases are a result too small for the type, a denormal that loses digits, and a plain
  // rounded quotient.
  EXPECT_NO_THROW(Evaluate([] { return expl(Opaque(-20000)); }));
  EXPECT_NO_THROW(Evaluate([] { return Opaque(1e-4940L) / Opaque(3); }));
  EXPECT_NO_THROW(Evaluate([] { return Opaque(1) / Opaque(3); }));
}

TEST(FpFaults, ClearingForgetsEarlierFaults) {
  // Raises a fault on purpose and leaves it pending, so that the check below passes only if the
  // clearing worked.
  volatile Extended sink = logl(Opaque(-1));
  (void)sink;
  ClearFaultFlags();
  EXPECT_NO_THROW(CheckFaults());
}

TEST(FpFaults, RaisingLeavesTheUnitClean) {
  volatile Extended sink = Opaque(1) / Opaque(0);
  (void)sink;
  // The check that throws must also clear the flags; otherwise the next one would report the same
  // fault again, for a calculation that had none.
  EXPECT_THROW(CheckFaults(), FloatError);
  EXPECT_NO_THROW(CheckFaults());
}

}  // namespace
}  // namespace quondel
