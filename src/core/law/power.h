// Power, the one way the law raises a value to a power.
#pragma once

#include <cmath>

#include "common/extended.h"

namespace quondel {

// exp(e * ln b), for every power of the law, integer exponents included: the law's
// values depend on this rounding, so powl (which treats integer exponents exactly)
// would change them. A base of 0 raises a division by zero, a negative base an invalid
// operation.
inline Extended Power(Extended b, Extended e) { return expl(e * logl(b)); }

}  // namespace quondel
