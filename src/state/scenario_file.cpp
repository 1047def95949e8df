// Save and Open of the one-record scenario file.
//
// Open reads the whole record into a buffer of its own before anything is changed.
#include "state/scenario_file.h"

#include <string>

#include "common/errors.h"
#include "common/file_bytes.h"
#include "common/number_text.h"
#include "scenarios/scenario_ops.h"
#include "state/taon_record.h"
#include "view/field_drawing.h"

namespace quondel {

void SaveScenarioFile(const TaonTable& table, const std::string& path) {
  ReplaceFileBytes(path, table.TaonRecord);
}

void OpenScenarioFile(TaonTable& table, Controls& controls, const std::string& path) {
  TaonRecordBytes record;
  ReadFileStart(path, record);
  table.TaonRecord = record;
  UnpackTaonRecord(table.TaonRecord, table);
  ShowTaonTable(table, controls);
  controls.SetDifferentText(ValueToText(table.Different, controls.DecimalSeparator()));
  ClearField(controls);
  DrawTaons(table, controls);
}

}  // namespace quondel
