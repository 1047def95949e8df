// StoreTaon, ShowTaonTable, CopyCurToNext and FinishScenario.
#include "scenarios/scenario_ops.h"

#include <string>

#include "common/number_text.h"

namespace quondel {

namespace {

// The array each box of a taon's row is shown from, in the order of Box.
constexpr ExtendedPerTaon TaonTable::*kShownFrom[] = {
    &TaonTable::ParamA, &TaonTable::ParamB, &TaonTable::ParamC, &TaonTable::ParamD,
    &TaonTable::CurX,   &TaonTable::CurY,   &TaonTable::CurVX,  &TaonTable::CurVY,
};
// ShowTaonTable pairs the two arrays by index. Only their lengths are checked here, so a swapped
// entry would compile and show values in the wrong boxes.
static_assert(std::size(kShownFrom) == std::size(kBoxes));

}  // namespace

void StoreTaon(TaonTable& table, int i, const TaonRow& row) {
  table.ParamA[i] = row.A;
  table.ParamB[i] = row.B;
  table.ParamC[i] = row.C;
  table.ParamD[i] = row.D;
  table.PosX[i] = row.X;
  table.CurX[i] = row.X;
  table.PosY[i] = row.Y;
  table.CurY[i] = row.Y;
  table.CurVX[i] = row.VX;
  table.CurVY[i] = row.VY;
}

void ShowTaonTable(const TaonTable& table, Controls& controls) {
  const std::string separator = controls.DecimalSeparator();
  for (int i = 1; i <= kTaonCount; ++i)
    for (std::size_t b = 0; b < std::size(kBoxes); ++b)
      controls.SetBoxText(kBoxes[b], i, ValueToText((table.*kShownFrom[b])[i], separator));
}

// AdvanceTaon starts from the Next arrays, which StoreTaon leaves alone. Without this copy the
// first step after a preset load would go on from the previous scenario's positions and speeds.
void CopyCurToNext(TaonTable& table) {
  for (int i = 1; i <= kTaonCount; ++i) {
    table.NextX[i] = table.CurX[i];
    table.NextY[i] = table.CurY[i];
    table.NextVX[i] = table.CurVX[i];
    table.NextVY[i] = table.CurVY[i];
  }
}

void FinishScenario(TaonTable& table, Controls& controls) {
  ShowTaonTable(table, controls);
  CopyCurToNext(table);
  // Every scenario finished here starts with the default time step, whatever was set before.
  // OpenScenarioRecord does not call this function and so keeps the step from its record.
  table.Different = DefaultDifferent;
  controls.SetDifferentText(ValueToText(table.Different, controls.DecimalSeparator()));
}

}  // namespace quondel
