// RefreshClick: loads the checked preset or the typed table of data, then packs,
// resets the step counter and redraws.
#include "scenarios/refresh.h"

#include <string>

#include "common/number_text.h"
#include "scenarios/presets.h"
#include "scenarios/scenario_ops.h"
#include "state/taon_record.h"
#include "view/field_drawing.h"

namespace quondel {

namespace {

// The array each box of a taon's row is read into, in the order of Box. The speeds go
// to the Next arrays: the Cur ones follow only once the whole table has been read.
constexpr ExtendedPerTaon TaonTable::*kReadInto[] = {
    &TaonTable::ParamA, &TaonTable::ParamB, &TaonTable::ParamC, &TaonTable::ParamD,
    &TaonTable::PosX,   &TaonTable::PosY,   &TaonTable::NextVX, &TaonTable::NextVY,
};
static_assert(std::size(kReadInto) == std::size(kBoxes));

void LoadPreset(TaonTable& table, Controls& controls, int k) {
  const ScenarioRows& rows = PresetRows(k);
  for (int i = 1; i <= kTaonCount; ++i) StoreTaon(table, i, rows[static_cast<std::size_t>(i - 1)]);
  FinishScenario(table, controls);
}

// Each value is stored as soon as it is read, so a rejected box leaves the boxes
// before it taken and everything after it as it was.
void TakeTableOfData(TaonTable& table, Controls& controls) {
  const std::string separator = controls.DecimalSeparator();
  for (int i = 1; i <= kTaonCount; ++i)
    for (std::size_t b = 0; b < std::size(kBoxes); ++b)
      (table.*kReadInto[b])[i] = TextToValue(controls.BoxText(kBoxes[b], i), separator);
  for (int i = 1; i <= kTaonCount; ++i) {
    table.CurX[i] = table.PosX[i];
    table.CurY[i] = table.PosY[i];
    table.CurVX[i] = table.NextVX[i];
    table.CurVY[i] = table.NextVY[i];
  }
  FinishScenario(table, controls);
}

}  // namespace

void PackTaonRecord(TaonTable& table, const Controls& controls) {
  // Built aside and put in place whole, so a failed conversion leaves the record as it was.
  TaonRecordBytes record = PackStateRecord(table);
  // Positions and speeds as the boxes show them, at most 15 significant digits.
  const std::string separator = controls.DecimalSeparator();
  for (int i = 1; i <= kTaonCount; ++i)
    for (const Box box : {Box::X, Box::Y, Box::SpeedX, Box::SpeedY})
      SetRecordValue(record, RecordOffset(box, i), TextToValue(controls.BoxText(box, i), separator));
  table.TaonRecord = record;
}

void RefreshClick(TaonTable& table, Controls& controls) {
  const int preset = PresetNumber(controls.CheckedStructure());
  if (preset == 0)
    TakeTableOfData(table, controls);
  else
    LoadPreset(table, controls, preset);
  PackTaonRecord(table, controls);
  table.TimeCount = 0;
  controls.SetTimeCaption(std::to_string(table.TimeCount));
  ClearField(controls);
  DrawTaons(table, controls);
}

}  // namespace quondel
