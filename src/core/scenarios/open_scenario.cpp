// OpenScenarioFile: the file's record first, then the table, the boxes and the field.
#include "scenarios/open_scenario.h"

#include "common/number_text.h"
#include "scenarios/scenario_ops.h"
#include "state/scenario_file.h"
#include "state/taon_record.h"
#include "view/field_drawing.h"

namespace quondel {

void OpenScenarioFile(TaonTable& table, Controls& controls, const std::string& path) {
  OpenScenarioRecord(table, controls, ReadScenarioFile(path));
}

void OpenScenarioRecord(TaonTable& table, Controls& controls, const TaonRecordBytes& record) {
  table.TaonRecord = record;
  UnpackTaonRecord(table.TaonRecord, table);
  ShowTaonTable(table, controls);
  controls.SetDifferentText(ValueToText(table.Different, controls.DecimalSeparator()));
  ClearField(controls);
  DrawTaons(table, controls);
}

}  // namespace quondel
