// TaonRecord and the scenario file: one record of 576 bytes, 57 extended values and padding.
#pragma once

#include <string>

#include "state/taon_table.h"

namespace quondel {

// Writes TaonRecord to path; the old file stays as it was unless the whole record is written.
// Throws FileError.
void SaveScenarioFile(const TaonTable& table, const std::string& path);

// The first record of path, read whole before anything else happens. Throws FileError.
TaonRecordBytes ReadScenarioFile(const std::string& path);

}  // namespace quondel
