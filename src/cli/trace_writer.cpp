// TraceWriter: rows gathered in a buffer and streamed to the file's replacement.
#include "cli/trace_writer.h"

#include <charconv>
#include <span>

#include "cli/standard_output.h"
#include "common/extended.h"

namespace quondel::cli {

namespace {

// In bytes, tested after a whole step has been added, so the buffer can grow past it by up to one
// step's rows.
constexpr std::size_t kFlushAt = 1 << 16;

void AppendWhole(std::string& out, std::int64_t n) {
  // The longest 64-bit value takes 20 characters with its sign. to_chars adds no terminating zero,
  // hence the append up to end.
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, n).ptr;
  out.append(text, end);
}

}  // namespace

void AppendTraceRows(std::string& out, std::int64_t step, int moving, const TaonTable& table) {
  for (int i = 1; i <= moving; ++i) {
    AppendWhole(out, step);
    out += ',';
    AppendWhole(out, i);
    for (const Extended v : {table.CurX[i], table.CurY[i], table.CurVX[i], table.CurVY[i]}) {
      out += ',';
      AppendShortestText(out, v);
    }
    out += '\n';
  }
}

TraceWriter::TraceWriter(const std::string& path, int moving) : moving_(moving) {
  if (!IsStandardOutput(path)) file_.emplace(path);
  // The header waits in the buffer, so a run without any traced step still gets it at Commit.
  buffer_ = kTraceHeader;
}

void TraceWriter::Step(std::int64_t step, const TaonTable& table) {
  if (failed_) return;
  AppendTraceRows(buffer_, step, moving_, table);
  if (buffer_.size() >= kFlushAt) Flush();
}

void TraceWriter::Flush() {
  try {
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(buffer_.data()), buffer_.size());
    if (file_)
      file_->Write(bytes);
    else
      WriteStandardOutput(bytes);
  } catch (const FileError& e) {
    failed_ = e;
  }
  // Cleared after a failure too; Step then adds nothing more.
  buffer_.clear();
}

// The last Flush can itself fail, so failed_ is tested again after it, and a trace with a failed
// write is never committed.
void TraceWriter::Commit() {
  if (!failed_) Flush();
  if (failed_) throw *failed_;
  if (file_) file_->Commit();
}

}  // namespace quondel::cli
