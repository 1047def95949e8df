// The trace of a run as CSV: a header line, then one row per moving taon for each step
// traced. Every value is written in its shortest form that reads back to the same
// 80-bit value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/errors.h"
#include "common/file_bytes.h"
#include "common/number_text.h"
#include "state/taon_table.h"

namespace quondel::cli {

inline constexpr const char* kTraceHeader = "step,taon,x,y,speed_x,speed_y\n";

// The rows of one step: taons 1 to moving, their CurX, CurY, CurVX and CurVY.
void AppendTraceRows(std::string& out, std::int64_t step, int moving, const TaonTable& table);

class TraceWriter {
 public:
  // Opens the replacement of path at once; "-" is the standard output, which gets the
  // rows as they come. Throws FileError.
  TraceWriter(const std::string& path, int moving);

  // Adds the rows of a step. A failure to write is kept for Commit, and the run goes on.
  void Step(std::int64_t step, const TaonTable& table);
  // Writes what is left and puts the file in place. Throws the first FileError met.
  void Commit();

 private:
  void Flush();

  std::optional<FileReplacement> file_;  // none: the standard output
  int moving_;
  std::string buffer_;
  std::optional<FileError> failed_;
};

}  // namespace quondel::cli
