// The distance one operation at a time. Each operation is an opaque call, so the
// compiler can neither move it across the reading of the flags nor merge it with the
// next one; the order is the law's: dx, dy, then dy·dy + dx·dx and its root.
#include "law/distance_fault.h"

#include <cmath>

namespace quondel {

namespace {

[[gnu::noipa]] Extended Difference(Extended a, Extended b) { return a - b; }
[[gnu::noipa]] Extended Product(Extended a, Extended b) { return a * b; }
[[gnu::noipa]] Extended Sum(Extended a, Extended b) { return a + b; }
[[gnu::noipa]] Extended Root(Extended v) { return sqrtl(v); }

}  // namespace

FaultFlags FirstDistanceFault(Extended xk, Extended yk, Extended xi, Extended yi) {
  ClearFaultFlags();
  const Extended dx = Difference(xk, xi);
  if (const FaultFlags f = RaisedFaultFlags()) return f;
  const Extended dy = Difference(yk, yi);
  if (const FaultFlags f = RaisedFaultFlags()) return f;
  const Extended dy2 = Product(dy, dy);
  if (const FaultFlags f = RaisedFaultFlags()) return f;
  const Extended dx2 = Product(dx, dx);
  if (const FaultFlags f = RaisedFaultFlags()) return f;
  const Extended sum = Sum(dy2, dx2);
  if (const FaultFlags f = RaisedFaultFlags()) return f;
  Root(sum);
  return RaisedFaultFlags();
}

}  // namespace quondel
