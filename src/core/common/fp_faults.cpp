// Turns raised fault flags into the program's floating-point error.
#include "common/fp_faults.h"

namespace quondel {

FloatFault FaultOf(FaultFlags flags) {
  if (flags & FE_DIVBYZERO) return FloatFault::DivisionByZero;
  if (flags & FE_OVERFLOW) return FloatFault::Overflow;
  return FloatFault::InvalidOperation;
}

void RaiseFault(FaultFlags flags) {
  ClearFaultFlags();
  throw FloatError(FaultOf(flags));
}

}  // namespace quondel
