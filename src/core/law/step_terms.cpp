// The core and shell terms with shared logarithms and their vanishing parts skipped.
// Power(b, e) is expl(e * logl(b)), so logl(b) computed once and reused gives the bits
// of every Power of the same base.
#include "law/step_terms.h"

#include <cmath>

#include "law/power.h"

namespace quondel {

namespace {

// An exponential below e^-11400 is +0. Up to the first distance the core's bump
// y^(y^-1·75) is below e^-12000, so the bump is +0; from the second on its step
// z^(-(z^19)) is below e^-38000, so the step is +0. Between them both are +0, and so is
// S0, as at d = 0.2.
constexpr Extended kBumpVanishes = 0.26L;
constexpr Extended kStepVanishes = 0.19L;

// Outside this band of x the shell's x^(w^-1·m) is below e^-13000 (inside) or e^-17000
// (outside), and SP is ±0; the sign of a zero profile term never reaches a force (see
// law/step_forces.cpp).
constexpr Extended kShellInner = 0.009L;
constexpr Extended kShellOuter = 1.55L;

// The tails in which the bounds are worth taking.
constexpr Extended kShellInnerTail = 0.5L;
constexpr Extended kShellOuterTail = 1.1L;
constexpr Extended kCoreTail = 0.5L;  // y = 0.09·d up to this

// 2^e just above v > 0.
Extended Log2Above(Extended v) {
  int e = 0;
  frexpl(v, &e);
  return e;
}

}  // namespace

LawConstants::LawConstants() : bump(Power(10, -14) * 125 * 0.09L * 75) {}

ShellFactors::ShellFactors(Extended p) : safe_(InSafeBox(p)) {
  if (!safe_) return;
  p_ = p;
  to_x_ = 1.029L / p;
  to_w_ = 0.1029L / p;
  slope_ = 205.8L / p;
}

Extended ShellFactors::w_scale() {
  if (!have_w_scale_) {
    w_scale_ = Power(to_w_, -1);
    have_w_scale_ = true;
  }
  return w_scale_;
}

Extended PairDistance::LogD() {
  if (!have_log_) {
    log_d_ = logl(d_);
    have_log_ = true;
  }
  return log_d_;
}

Extended PairDistance::InverseSquare() {
  if (!have_inverse_square_) {
    inverse_square_ = expl(-2 * LogD());
    have_inverse_square_ = true;
  }
  return inverse_square_;
}

Extended SafeCoreTerm(const LawConstants& k, Extended d) {
  Extended step = 0;
  if (d < kStepVanishes) {
    const Extended z = 9.45L * d;
    const Extended lz = logl(z);
    step = 9.45L * expl(18 * lz) * (19 * lz + 1) * expl(-(expl(19 * lz)) * lz);
  }
  if (d <= kBumpVanishes) return step;  // step - (+0) is step, bit for bit
  const Extended y = 0.09L * d;
  const Extended ly = logl(y);
  const Extended bump = k.bump * expl(-2 * ly) * (1 - ly) * expl(expl(-1 * ly) * 75 * ly);
  return step - bump;
}

Extended SafeShellTerm(ShellFactors& f, PairDistance& pair) {
  const Extended d = pair.d();
  const Extended x = f.to_x() * d;
  if (x <= kShellInner || x >= kShellOuter) return 0;
  const Extended w = f.to_w() * d;
  const Extended lx = logl(x);
  const Extended m = 2.5L - expl(20 * lx);
  const Extended h = lx * expl(18 * lx) * f.slope() - (1 - lx) * m * pair.InverseSquare() * f.w_scale();
  return expl(expl(-1 * logl(w)) * m * lx) * h;
}

// Where only the bump is left, S0 = -K·y^-2·(1 - ln y)·y^(y^-1·75). With y <= 0.5,
// ln y <= y - 1 and |ln y| < 1/y, the power is below e^(-75·(1 - y)/y), and 108 is below
// 75·log2(e); K is below 10^-11.
bool CoreTailBound(Extended d, Extended& log2_bound) {
  const Extended y = 0.09L * d;
  if (d <= kBumpVanishes || y > kCoreTail) return false;
  const Extended factor = 1.1L * 1e-11L * (1.01L / (y * y)) * (1 + 1.01L / y);
  log2_bound = -108 * (1 - y) / y + Log2Above(factor) + 2;
  return true;
}

// SP = x^(w^-1·m)·h, with w^-1 within 10^-15 of 10/x and (0.1029 / P)^-1 below 9.82·P.
// Inside (x <= 0.5): m >= 2.49, ln x <= x - 1 and |ln x| < 1/x, so the power is below
// e^(-24.8·(1 - x)/x), and 35 is below 24.8·log2(e). Outside (x >= 1.1): m < -(x^20 - 2.5)
// and ln x >= (x - 1)/x, so the exponent is below -10/x·(x^20 - 2.5)·(x - 1)/x; 1.44 is
// below log2(e), and x^20 from four products is within 0.1 per cent.
bool ShellTailBound(const ShellFactors& f, Extended d, Extended& log2_bound) {
  const Extended x = f.to_x() * d;
  if (x <= kShellInner || x >= kShellOuter) return false;  // SP is +0 there, and known
  const Extended inverse_square = 1.01L / (d * d);
  const Extended w_scale = 9.82L * f.p();
  const Extended slope = 1.01L * f.slope();
  Extended exponent, h;
  if (x <= kShellInnerTail) {
    exponent = -35 * (1 - x) / x;
    const Extended log_x = 1.01L / x;  // above |ln x|; x^18 <= 1 and m <= 2.5
    h = log_x * slope + (1 + log_x) * 2.5L * inverse_square * w_scale;
  } else if (x >= kShellOuterTail) {
    const Extended x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x20 = x8 * x8 * x4;
    exponent = -1.44L * (9.99L / x) * (0.999L * x20 - 2.5L) * ((x - 1) / x);
    const Extended upper = 1.01L * x20;  // above x^18 and |m|; |ln x| <= x - 1, |1 - ln x| < x
    h = (x - 1) * upper * slope + x * upper * inverse_square * w_scale;
  } else {
    return false;
  }
  log2_bound = exponent + Log2Above(1.1L * h) + 2;
  return true;
}

bool Absorbs(Extended v, Extended log2_bound) {
  if (std::fpclassify(v) != FP_NORMAL) return false;
  // 2^(e-1) <= |v| < 2^e: the spacing below v is at least 2^(e-65).
  return log2_bound <= Log2Above(std::fabs(v)) - 72;
}

}  // namespace quondel
