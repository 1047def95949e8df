// Floating-point fault detection: an invalid operation, a division by zero or an
// overflow becomes the program's error; underflow and inexact results do not.
//
// The arithmetic runs with the faults masked, so the unit sets sticky flags instead of
// trapping. A computation clears the flags, runs, and checks them at the points where
// the order of errors matters.
#pragma once

#include <cfenv>

#include "common/errors.h"

namespace quondel {

using FaultFlags = int;
inline constexpr FaultFlags kFaultMask = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

inline void ClearFaultFlags() {
#if defined(__x86_64__) || defined(__i386__)
  // fnclex alone clears the x87 flags, far cheaper than feclearexcept's environment
  // round trip; the SSE flags are cleared too for any double arithmetic in between.
  // Only the fault flags are ever tested, and they are seldom raised, while an inexact
  // result raises its flag almost always: each unit's flags are cleared only when one of
  // them is raised, since reading them costs far less than fnclex or ldmxcsr.
  static_assert(kFaultMask == 0x0D, "the fault bits of the x87 status word and of MXCSR");
  unsigned short status;
  __asm__ volatile("fnstsw %0" : "=m"(status));
  if (status & kFaultMask) __asm__ volatile("fnclex");
  unsigned int mxcsr;
  __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
  if (mxcsr & kFaultMask) {
    mxcsr &= ~0x3Fu;
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
  }
#else
  std::feclearexcept(kFaultMask);
#endif
}

inline FaultFlags RaisedFaultFlags() { return std::fetestexcept(kFaultMask); }

// The fault that several raised flags stand for. A division by zero or an overflow
// makes an infinity that later operations turn invalid, so those two come first.
FloatFault FaultOf(FaultFlags flags);

[[noreturn]] void RaiseFault(FaultFlags flags);

// Throws the error of any fault raised since the flags were last cleared.
inline void CheckFaults() {
  if (const FaultFlags f = RaisedFaultFlags()) RaiseFault(f);
}

// Clears the flags on entry, so a computation starts from a clean unit.
class FaultScope {
 public:
  FaultScope() { ClearFaultFlags(); }
  FaultScope(const FaultScope&) = delete;
  FaultScope& operator=(const FaultScope&) = delete;
  void Check() const { CheckFaults(); }
};

}  // namespace quondel
