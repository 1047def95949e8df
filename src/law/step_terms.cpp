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

}  // namespace

LawConstants::LawConstants() : bump(Power(10, -14) * 125 * 0.09L * 75), ring(2 * Power(2.72L, -1)) {}

ShellFactors::ShellFactors(Extended p) : safe_(InSafeBox(p)) {
  if (!safe_) return;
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

}  // namespace quondel
