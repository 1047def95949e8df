// The field view's rules: where each taon's pixel lands at the checked scale, and in
// which colour. The pixels themselves belong to the window.
#pragma once

#include <cstdint>
#include <optional>

#include "common/controls.h"
#include "common/extended.h"
#include "state/taon_table.h"

namespace quondel {

inline constexpr int kFieldCentreX = 260;  // client point where position (0, 0) is drawn
inline constexpr int kFieldCentreY = 260;

// Pixels per position unit of each scale button.
Extended ScaleFactor(Scale scale);

// The taon's colour; black for a taon whose A is 0 (minus zero included).
Rgb TaonColour(int taon, Extended param_a);

// A position times the factor, rounded to the nearest pixel, ties to even. An offset
// outside the 32-bit range is held at the nearest end of it, far outside any field.
// A product that is not finite raises "Invalid floating point operation"; one beyond
// the extended range "Floating point overflow".
std::int32_t PixelOffset(Extended position, Extended factor);

// Paints the whole field black.
void ClearField(Controls& controls);

// Plots the seven taons at PosX, PosY without clearing, and takes the texts of the A
// boxes into ParamA, through the table's ATexts: only a changed text is converted. A text that is not a
// number raises ConvertError after the offsets of taon 1, with no pixel set.
void DrawTaons(TaonTable& table, Controls& controls);

}  // namespace quondel
