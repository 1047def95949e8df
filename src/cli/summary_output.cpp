// SummaryOutput: rows through SummaryTable, the file through the safe writer.
#include "cli/summary_output.h"

#include <cerrno>
#include <cstdio>
#include <span>

#include "cli/standard_output.h"
#include "common/errors.h"
#include "common/file_bytes.h"
#include "families/summary.h"

namespace quondel::cli {

namespace {

// The shortest wait between two replacements of the file; Replace stretches it for a table that is
// slow to write.
constexpr auto kReplaceEvery = std::chrono::seconds(3);

bool ToStdout(const std::string& name) { return IsStandardOutput(name); }

// A missing file gives nullopt, which the constructor takes as nothing to resume, while an empty
// file gives an empty text that is still parsed.
std::optional<std::string> ReadWhole(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (errno == ENOENT) return std::nullopt;
    throw BadInput("--resume " + path + ": " + FileError::FromErrno(errno).what());
  }
  std::string text;
  char buffer[1 << 16];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  // fread returns 0 at the end and on an error alike, so ferror tells them apart, and it has to be
  // asked before fclose ends the stream.
  const bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) throw BadInput("--resume " + path + ": " + FileError(file_code::kReadBeyondEnd).what());
  return text;
}

}  // namespace

SummaryOutput::SummaryOutput(const FamilyPlan& plan, const CommandLine& command)
    : plan_(plan),
      command_(command),
      format_(ToStdout(command.summary) ? SummaryFormat::Csv : SummaryFormatOf(command.summary)),
      table_(format_, SummaryColumns(plan.family), plan.family.size()),
      next_(std::chrono::steady_clock::now()) {
  if (!command.resume) return;
  const std::optional<std::string> text = ReadWhole(command.summary);
  if (!text) return;
  try {
    for (const StoredRow& row : ReadSummary(*text, format_, SummaryColumns(plan.family))) {
      // The range is tested first, so the plan is not asked for a run beyond its size.
      if (row.index > plan.family.size() || plan.family.Run(row.index).name != row.name)
        throw FamilyError("row " + std::to_string(row.index) + " is " + row.name +
                          ", which is no run of this family");
      // pending_ stays false here, since the file already holds these rows.
      table_.Add(row.index, row.text);
    }
  } catch (const FamilyError& e) {
    throw BadInput("--resume " + command.summary + ": not a summary of this family: " + e.what());
  }
}

// An interrupted run leaves no row, so Has does not count it as made because of this call.
void SummaryOutput::Add(const RunPlan& plan, const RunReport& report) {
  if (report.interrupted) return;
  const SummaryRow row =
      MakeSummaryRow(plan_.family, plan.run, plan.scenario.label, command_.settings, report.result);
  table_.Add(plan.run.index, format_ == SummaryFormat::Json ? JsonObject(row) : CsvRecord(row));
  pending_ = true;
  Tick();
}

// On the standard output nothing can be replaced, so its rows wait in the table for Finish.
void SummaryOutput::Tick() {
  if (pending_ && !ToStdout(command_.summary) && std::chrono::steady_clock::now() >= next_) Replace();
}

// A failure does not end the family: the first one is kept for Finish, even if a later replacement
// succeeds. pending_ is cleared either way, so the next try comes with a new row or with Finish.
void SummaryOutput::Replace() {
  const auto start = std::chrono::steady_clock::now();
  try {
    FileReplacement file(command_.summary);
    table_.Write([&](std::string_view piece) {
      file.Write(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
    });
    file.Commit();
  } catch (const FileError& e) {
    if (!failure_) failure_ = std::string("summary ") + command_.summary + ": " + e.what();
  }
  // A long table is not written over and over: the runs get at least ten times the
  // time of a replacement.
  const auto now = std::chrono::steady_clock::now();
  // A replacement that took 0.1 s is followed by a wait of 3 s, one that took 2 s by a wait of 20
  // s.
  next_ = now + std::max<std::chrono::steady_clock::duration>(kReplaceEvery, 10 * (now - start));
  pending_ = false;
}

// The file is replaced here whatever pending_ and next_ say.
std::optional<std::string> SummaryOutput::Finish() {
  if (!ToStdout(command_.summary)) {
    Replace();
    return failure_;
  }
  try {
    table_.Write([](std::string_view piece) {
      WriteStandardOutput(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
    });
  } catch (const FileError& e) {
    return std::string("summary -: ") + e.what();
  }
  return std::nullopt;
}

}  // namespace quondel::cli
