// Open: a scenario file loaded into the taon table, the boxes and the field.
#pragma once

#include <string>

#include "common/controls.h"
#include "state/taon_table.h"

namespace quondel {

// Reads the first record of path into TaonRecord and the taon table, writes the 56 boxes
// and EditDifferent, clears and draws. A failed read changes nothing. Throws FileError,
// and the errors of the drawing.
void OpenScenarioFile(TaonTable& table, Controls& controls, const std::string& path);

// The same load from a record already read whole: what Open does once the file is read.
// Throws the errors of the drawing.
void OpenScenarioRecord(TaonTable& table, Controls& controls, const TaonRecordBytes& record);

}  // namespace quondel
