// Save and Open's reading of the one-record scenario file.
#include "state/scenario_file.h"

#include "common/file_bytes.h"

namespace quondel {

void SaveScenarioFile(const TaonTable& table, const std::string& path) {
  ReplaceFileBytes(path, table.TaonRecord);
}

TaonRecordBytes ReadScenarioFile(const std::string& path) {
  TaonRecordBytes record;
  ReadFileStart(path, record);
  return record;
}

}  // namespace quondel
