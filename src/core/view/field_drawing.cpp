// ClearField and DrawTaons.
#include "view/field_drawing.h"

#include <cmath>
#include <limits>
#include <string>

#include "common/errors.h"
#include "common/fp_faults.h"

namespace quondel {

// Turns the positions in the table into pixels of the field. DrawTaons multiplies each position by
// the factor of the checked scale, rounds it through PixelOffset, keeps the offset in the table,
// then adds the field centre and sets one pixel. Nothing is erased on the way, so earlier marks
// stay until ClearField is called.
Extended ScaleFactor(Scale scale) {
  switch (scale) {
    case Scale::Sc1: return 52.0L;
    case Scale::Sc2: return 26.0L;
    case Scale::Sc3: return 8.6667L;
    case Scale::Sc4: return 2.8889L;
    case Scale::Sc5: return 1.0L;
    case Scale::Sc6: return 0.5L;
    case Scale::Sc7: return 0.2L;
  }
  return 1.0L;
}

Rgb TaonColour(int taon, Extended param_a) {
  constexpr Rgb kByTaon[kTaonCount] = {kLime, kRed, kAqua, kLime, kRed, kAqua, kWhite};
  if (param_a == 0) return kBlack;
  return kByTaon[taon - 1];
}

std::int32_t PixelOffset(Extended position, Extended factor) {
  // Flags left by earlier arithmetic would otherwise be reported as a fault of this product.
  ClearFaultFlags();
  const Extended product = position * factor;
  CheckFaults();
  // A NaN can pass through the product without a flag, and it would fail both range tests below
  // and reach the conversion.
  if (!std::isfinite(product)) throw FloatError(FloatFault::InvalidOperation);
  constexpr Extended kLow = std::numeric_limits<std::int32_t>::min();
  constexpr Extended kHigh = std::numeric_limits<std::int32_t>::max();
  if (product <= kLow) return std::numeric_limits<std::int32_t>::min();
  if (product >= kHigh) return std::numeric_limits<std::int32_t>::max();
  // At factor 1, position 2.5 gives 2 and 3.5 gives 4.
  return static_cast<std::int32_t>(std::llrintl(product));  // default rounding: nearest, ties to even
}

void ClearField(Controls& controls) { controls.ClearFieldImage(); }

void DrawTaons(TaonTable& table, Controls& controls) {
  const std::optional<Scale> scale = controls.CheckedScale();
  for (int i = 1; i <= kTaonCount; ++i) {
    // With no scale checked, the offsets of the last drawing stay and are plotted again.
    if (scale) {
      const Extended factor = ScaleFactor(*scale);
      table.PixelX[i] = PixelOffset(table.PosX[i], factor);
      table.PixelY[i] = PixelOffset(table.PosY[i], factor);
    }
    if (i == 1) {
      // The A boxes cannot change during a drawing, so reading them once is enough.
      const std::string separator = controls.DecimalSeparator();
      // If text j fails to convert, the ParamA entries before j already hold their new values.
      for (int j = 1; j <= kTaonCount; ++j)
        table.ParamA[j] = table.ATexts.Value(j, controls.BoxText(Box::A, j), separator);
    }
    // 64-bit sums: an offset held at the end of the 32-bit range stays far outside.
    const std::int64_t x = std::int64_t{table.PixelX[i]} + kFieldCentreX;
    const std::int64_t y = std::int64_t{table.PixelY[i]} + kFieldCentreY;
    // Skips this taon alone: 2147483647 + 260 does not fit a 32-bit int, and the cast would give a
    // wrong coordinate.
    if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max() ||
        y < std::numeric_limits<int>::min() || y > std::numeric_limits<int>::max())
      continue;
    controls.SetFieldPixel(static_cast<int>(x), static_cast<int>(y), TaonColour(i, table.ParamA[i]));
  }
}

}  // namespace quondel
