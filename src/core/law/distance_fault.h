// The first fault of a pair's distance. A pair's first fault window holds its distance
// dx = x_k - x_i, dy = y_k - y_i, d = sqrt(dy·dy + dx·dx), and then its core term.
// dx and dy are independent, so their faults can come in any order of kinds (an
// infinity minus an infinity in dx, an overflow in dy), and the window's flags alone
// cannot tell which came first; the distance is then gone through again one operation
// at a time. In every other window of the law and of the step an invalid operation
// comes only after a division by zero or an overflow of the same values, or leaves a NaN
// that raises nothing more, so there the kinds of the flags tell the first (FaultOf).
#pragma once

#include "common/extended.h"
#include "common/fp_faults.h"

namespace quondel {

// The flags of the first operation of dx, dy, dy·dy, dx·dx, their sum and its root that
// faults, or 0 when none does. Leaves the flags raised.
FaultFlags FirstDistanceFault(Extended xk, Extended yk, Extended xi, Extended yi);

// The fault that a pair's first window stands for, given the flags it raised: the
// distance's first when the distance faults, otherwise the core term's.
inline FaultFlags PairWindowFault(FaultFlags window, Extended xk, Extended yk, Extended xi, Extended yi) {
  if (window == 0) return 0;
  const FaultFlags distance = FirstDistanceFault(xk, yk, xi, yi);
  return distance ? distance : window;
}

}  // namespace quondel
