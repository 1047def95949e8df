// The terms of the law as one step evaluates them: each logarithm computed once, the
// factors that depend on the source alone computed once, and the parts that are 0
// skipped. Every value has the bits of the direct evaluation of law/terms.h.
//
// These shortcuts hold inside a safe box: a distance and a length between 2^-100 and
// 2^100. There no intermediate of a term can overflow, divide by zero or be invalid, so
// skipping a part can lose no fault, and a part that falls below the extended range is
// exactly +0 with finite factors. Outside the box the caller uses the direct terms.
#pragma once

#include <cmath>

#include "common/extended.h"

namespace quondel {

inline constexpr Extended kSafeLow = 0x1p-100L;
inline constexpr Extended kSafeHigh = 0x1p100L;

// False for NaN. The comparisons are the quiet ones: an ordinary < or >= on a NaN is an
// invalid operation, a fault of its own that the direct evaluation does not have.
inline bool InSafeBox(Extended v) {
  return std::isgreaterequal(v, kSafeLow) && std::islessequal(v, kSafeHigh);
}

// A factor of the law that depends on nothing: 10^-14·125·0.09·75.
struct LawConstants {
  Extended bump;  // coefficient of the core term's bump
  LawConstants();
};

// The factors of the shell term that depend on its length P alone; (0.1029 / P)^-1, a
// logarithm and an exponential, only once a shell of this length is met.
class ShellFactors {
 public:
  ShellFactors() = default;
  explicit ShellFactors(Extended p);
  bool safe() const { return safe_; }  // P lies in the safe box; the factors are set only then
  Extended p() const { return p_; }
  Extended to_x() const { return to_x_; }
  Extended to_w() const { return to_w_; }
  Extended slope() const { return slope_; }
  Extended w_scale();

 private:
  bool safe_ = false;
  bool have_w_scale_ = false;
  Extended p_ = 0;
  Extended to_x_ = 0;     // 1.029 / P
  Extended to_w_ = 0;     // 0.1029 / P
  Extended slope_ = 0;    // 205.8 / P
  Extended w_scale_ = 0;  // (0.1029 / P)^-1
};

// What a pair's terms share: its distance and, computed on first use, ln d and d^-2.
class PairDistance {
 public:
  explicit PairDistance(Extended d = 0) : d_(d) {}
  Extended d() const { return d_; }
  Extended LogD();
  Extended InverseSquare();  // d^-2

 private:
  Extended d_;
  bool have_log_ = false, have_inverse_square_ = false;
  Extended log_d_ = 0, inverse_square_ = 0;
};

// S0(d) for d in the safe box.
Extended SafeCoreTerm(const LawConstants& k, Extended d);

// SP(d) for P and d in the safe box.
Extended SafeShellTerm(ShellFactors& f, PairDistance& pair);

// Far out in the tails of their shapes the terms are tiny, and a sum they are added to
// often cannot feel them. These bounds tell, without a logarithm or an exponential and
// with wide margins: each gives b with |term| < 2^b, or false outside its tail.
// S0 where only its bump is left, for d in the safe box.
bool CoreTailBound(Extended d, Extended& log2_bound);
// SP for P and d in the safe box.
bool ShellTailBound(const ShellFactors& f, Extended d, Extended& log2_bound);

// True when v + t rounds to v for every |t| < 2^log2_bound: t is below half the spacing
// of the extended values next to v.
bool Absorbs(Extended v, Extended log2_bound);

}  // namespace quondel
