// The terms of the profiles, written exactly as the law states them, left to right.
#include "law/terms.h"

#include <cmath>

#include "law/power.h"

namespace quondel {

Extended CoreTerm(Extended d) {
  const Extended z = 9.45L * d;
  const Extended y = 0.09L * d;
  return 9.45L * Power(z, 18) * (19 * logl(z) + 1) * Power(z, -(Power(z, 19))) -
         Power(10, -14) * 125 * 0.09L * 75 * Power(y, -2) * (1 - logl(y)) * Power(y, Power(y, -1) * 75);
}

Extended ShellTerm(Extended p, Extended d) {
  const Extended x = (1.029L / p) * d;
  const Extended w = (0.1029L / p) * d;
  const Extended m = 2.5L - Power(x, 20);
  const Extended h =
      logl(x) * Power(x, 18) * (205.8L / p) - (1 - logl(x)) * m * Power(d, -2) * Power(0.1029L / p, -1);
  return Power(x, Power(w, -1) * m) * h;
}

Extended RingTerm(Extended a, Extended b, Extended d) {
  static const Extended c = 2 * Power(2.72L, -1);  // the same bits on every call: computed once
  if (d < 4 * b) return -c * a * b * Power(4 * b - d, -2) * expl(-c * b / (4 * b - d));
  if (d > 4 * b) return c * a * b * Power(d - 4 * b, -2) * expl(-c * b / (d - 4 * b));
  return 0;
}

Extended ProfileE(Extended b, Extended d) { return b * Power(d, -2) * expl(-b / d); }

Extended ProfilePE(Extended b, Extended d) { return -b * Power(d, -2) * (1 - logl(d)) * Power(d, b / d); }

}  // namespace quondel
