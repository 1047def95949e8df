// A plain evaluation of the law and the step for the tests, written from the formulas
// as they read, left to right, with every term computed afresh: the yardstick that the
// program's evaluation must match bit for bit, faults included.
#pragma once

#include <array>
#include <cfenv>
#include <cmath>
#include <cstdint>

#include "common/choices.h"
#include "common/errors.h"
#include "common/extended.h"
#include "common/fp_faults.h"
#include "state/taon_table.h"

namespace quondel::plain {

// The 10 bytes of an extended value: equal bits, not merely equal values (-0 and +0
// differ, and a NaN equals itself).
inline std::array<std::uint8_t, kExtendedBytes> Bits(Extended v) {
  std::array<std::uint8_t, kExtendedBytes> b{};
  ExtendedToBytes(v, b.data());
  return b;
}

inline Extended Pow(Extended b, Extended e) { return std::exp(e * std::log(b)); }

// Ends the evaluation with the error of the flags raised since the last Open().
inline void Open() { std::feclearexcept(FE_ALL_EXCEPT); }
inline void Close() {
  const int raised = std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  if (raised == 0) return;
  std::feclearexcept(FE_ALL_EXCEPT);
  throw FloatError(FaultOf(raised));
}

inline Extended S0(Extended d) {
  Extended z = 9.45L * d, y = 0.09L * d;
  Extended step = 9.45L * Pow(z, 18) * (19 * std::log(z) + 1) * Pow(z, -(Pow(z, 19)));
  Extended bump = Pow(10, -14) * 125 * 0.09L * 75 * Pow(y, -2) * (1 - std::log(y)) * Pow(y, Pow(y, -1) * 75);
  return step - bump;
}

inline Extended SP(Extended P, Extended d) {
  Extended x = (1.029L / P) * d, w = (0.1029L / P) * d;
  Extended m = 2.5L - Pow(x, 20);
  Extended h =
      std::log(x) * Pow(x, 18) * (205.8L / P) - (1 - std::log(x)) * m * Pow(d, -2) * Pow(0.1029L / P, -1);
  return Pow(x, Pow(w, -1) * m) * h;
}

inline Extended T(Extended A, Extended B, Extended d) {
  Extended c = 2 * Pow(2.72L, -1);
  if (d < 4 * B) return -c * A * B * Pow(4 * B - d, -2) * std::exp(-c * B / (4 * B - d));
  if (d > 4 * B) return c * A * B * Pow(d - 4 * B, -2) * std::exp(-c * B / (d - 4 * B));
  return 0;
}

inline Extended E(Extended B, Extended d) { return B * Pow(d, -2) * std::exp(-B / d); }
inline Extended PE(Extended B, Extended d) { return -B * Pow(d, -2) * (1 - std::log(d)) * Pow(d, B / d); }

inline LawForm LawOf(Structure s, LawForm f, int i) {
  if (s == Structure::TableOfData) return f;
  if ((s == Structure::System1 || s == Structure::System5) && i == 7) return LawForm::PE;
  return LawForm::PES;
}

// ForceX (y = false) or ForceY (y = true) of taon k.
inline Extended Force(const TaonTable& t, Structure s, LawForm f, int k, bool y) {
  Extended sum = 0;
  for (int i = 1; i <= 7; ++i) {
    if (i == k) continue;
    Open();
    volatile Extended dx = t.CurX[k] - t.CurX[i];  // dx, then dy, then d: the first fault decides
    Close();
    volatile Extended dy = t.CurY[k] - t.CurY[i];
    Close();
    Extended d = std::sqrt(dy * dy + dx * dx);
    Close();
    Extended s0 = S0(d);
    Close();
    Extended sb = SP(t.ParamB[i], d);
    Close();
    Extended sc = SP(t.ParamC[i], d);
    Close();
    Extended sd = SP(t.ParamD[i], d);
    Close();
    Extended S = 0;
    switch (LawOf(s, f, i)) {
      case LawForm::PES: S = s0 + sb + sc + sd; break;
      case LawForm::PESE: S = s0 + sb + sc + T(t.ParamA[i], t.ParamB[i], d); break;
      case LawForm::E: S = E(t.ParamB[i], d); break;
      case LawForm::PE: S = PE(t.ParamB[i], d); break;
    }
    sum = sum - t.ParamA[i] * S * (y ? dy : dx) / d;
    Close();
  }
  return sum;
}

inline Extended BrakeOf(Brake b) {
  constexpr Extended factors[] = {1.0L, 0.99994999875L, 0.999499875L, 0.995L, 0.949L};
  return factors[static_cast<int>(b)];
}

inline int Moving(Structure s) {
  constexpr int moving[] = {7, 2, 2, 3, 4, 6, 6, 7, 2, 2};
  return moving[static_cast<int>(s)];
}

// The step's arithmetic on the table, without the count and the drawing.
inline void Advance(TaonTable& t, Structure s, LawForm f, Brake brake) {
  const int n = Moving(s);
  for (int i = 1; i <= n; ++i) {
    Extended ax = Force(t, s, f, i, false);
    Open();
    volatile Extended tx = ax * t.Different;
    Close();
    Extended vx = BrakeOf(brake) * t.NextVX[i] + tx;
    Close();
    t.NextVX[i] = vx;
    Extended x = t.NextX[i] + vx * t.Different;
    Close();
    t.NextX[i] = x;
    Extended ay = Force(t, s, f, i, true);
    Open();
    volatile Extended ty = ay * t.Different;
    Close();
    Extended vy = (s == Structure::TableOfData ? BrakeOf(brake) * t.NextVY[i] : t.NextVY[i]) + ty;
    Close();
    t.NextVY[i] = vy;
    Extended yy = t.NextY[i] + vy * t.Different;
    Close();
    t.NextY[i] = yy;
  }
  for (int j = 1; j <= n; ++j) {
    t.CurX[j] = t.PosX[j] = t.NextX[j];
    t.CurY[j] = t.PosY[j] = t.NextY[j];
    t.CurVX[j] = t.NextVX[j];
    t.CurVY[j] = t.NextVY[j];
  }
}

}  // namespace quondel::plain
