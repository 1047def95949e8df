// SummaryOutput: rows through SummarySpool, the file through the safe writer.
#include "cli/summary_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <span>

#include "cli/row_batch.h"
#include "cli/sheet_store.h"
#include "cli/standard_output.h"
#include "cli/summary_check.h"
#include "common/errors.h"
#include "common/file_bytes.h"
#include "common/file_descriptor.h"
#include "families/summary.h"

namespace quondel::cli {

namespace {

// The shortest wait between two replacements of the file; Replace stretches it for a table that is
// slow to write.
constexpr auto kReplaceEvery = std::chrono::seconds(3);

bool ToStdout(const std::string& name) { return IsStandardOutput(name); }

// The most bytes a summary of this family can take: each row at most the longest
// texts of its scenario and name, escaped, and every column's longest number.
std::uint64_t MostSummaryBytes(const FamilyPlan& plan, const std::vector<std::string>& columns) {
  std::uint64_t texts = 0, longest_scenario = 0;
  for (const Scenario& s : plan.scenarios)
    longest_scenario = std::max<std::uint64_t>(longest_scenario, s.label.size() + s.name.size());
  texts += longest_scenario;
  for (const Variation& v : plan.family.variations()) texts += v.name.size() + 64;
  std::uint64_t cells = 0;
  for (const std::string& c : columns) cells += c.size() + 64;
  const std::uint64_t row = 4096 + 6 * 2 * texts + 2 * cells;  // a fault's message; JSON escapes
  return row * (plan.family.size() + 1);
}

std::size_t FamilyRunsPlace(const std::vector<std::string>& columns) {
  return static_cast<std::size_t>(std::find(columns.begin(), columns.end(), kFamilyRunsColumn) -
                                  columns.begin());
}

SummaryRow WithoutFamilyRuns(SummaryRow row) {
  std::erase_if(
      row, [](const SummaryField& f) { return f.name == kFamilyRunsColumn || f.name == kFamilyKeyColumn; });
  return row;
}

}  // namespace

std::string SettingSaid(const std::string& column, const std::string& cell) {
  if (column == "time_step") return "time step " + cell;
  if (column == "scenario") return "scenario " + cell;
  if (column == kFamilyRunsColumn) return "a family of " + cell + " runs";
  if (column == kFamilyKeyColumn) return "the scenarios and values of family " + cell;
  if (column == "version") return "quondel-run " + cell;
  std::string option = column;
  std::replace(option.begin(), option.end(), '_', '-');
  if (column.starts_with("stop_")) return cell.empty() ? "no --" + option : "--" + option + " " + cell;
  if (column == "chaos")
    return cell.empty() ? "no --chaos" : cell == "default" ? "--chaos" : "--chaos --chaos-d0 " + cell;
  if (column == "chaos_every") return cell.empty() ? "no --chaos" : "--chaos-every " + cell;
  for (const char* own : {"structure", "law", "brake", "scale", "steps"})
    if (column == own) return "--" + option + " " + cell;
  return "--set " + column + "=" + cell;
}

std::string RowDifferenceText(const RowDifference& d, std::uint64_t index, const std::string& verb) {
  if (!d.setting)
    return "row " + std::to_string(index) + " is not a row that quondel-run writes: " + d.problem;
  if (d.column == "version")
    return "its rows were made by quondel-run " + d.stored + ", this is " + d.wanted +
           ": a summary of another version cannot be " + verb;
  return "its rows were made with " + SettingSaid(d.column, d.stored) + ", this command line says " +
         SettingSaid(d.column, d.wanted);
}

// A summary reads as a whole: a regular file, opened without waiting (a named pipe
// would wait for a writer), and no longer than the rows of the family could be (a
// device such as /dev/zero, or a sparse file, would fill the memory). None when there
// is no such file yet.
std::optional<std::string> ReadSummaryFile(const std::string& path, const std::string& what,
                                           std::uint64_t most) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file) {
    if (errno == ENOENT) return std::nullopt;
    throw BadInput(what + FileError::FromErrno(errno).what());
  }
  struct stat st;
  if (::fstat(file.get(), &st) != 0) throw BadInput(what + FileError::FromErrno(errno).what());
  if (!S_ISREG(st.st_mode)) throw BadInput(what + "not a regular file; a summary is read only from one");
  const std::string too_long =
      what + "longer than any summary of this family (" + std::to_string(most) + " bytes)";
  if (static_cast<std::uint64_t>(st.st_size) > most) throw BadInput(too_long);
  std::string text;
  text.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw BadInput(what + FileError::FromErrno(errno).what());
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > most) throw BadInput(too_long);
  }
  return text;
}

void WriteSummaryTable(const SummarySpool& table, const std::string& summary) {
  if (ToStdout(summary)) {
    table.Write([](std::string_view piece) {
      WriteStandardOutput(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
    });
    return;
  }
  FileReplacement file(summary);
  // The rows gathered into blocks: one system call a row would cost more than the rows.
  std::string block;
  const auto flush = [&] {
    file.Write(std::span(reinterpret_cast<const std::uint8_t*>(block.data()), block.size()));
    block.clear();
  };
  table.Write([&](std::string_view piece) {
    block += piece;
    if (block.size() >= (1 << 16)) flush();
  });
  flush();
  file.Commit();
}

SummaryOutput::SummaryOutput(const FamilyPlan& plan, const CommandLine& command, Sheet* sheet, FamilyMap* map)
    : plan_(plan),
      command_(command),
      format_(ToStdout(command.summary) ? SummaryFormat::Csv : SummaryFormatOf(command.summary)),
      table_(format_, SummaryColumns(plan.family), plan.family.size()),
      next_(std::chrono::steady_clock::now()),
      sheet_(nullptr),
      map_(map) {
  if (ToStdout(command.summary)) return;
  struct stat st;
  const bool device = ::stat(command.summary.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
  if (!device) {
    sheet_ = sheet;
    try {
      lock_ = FileLock::Take(command.summary);
    } catch (const FileError& e) {
      throw BadInput("--summary " + command.summary + ": " + e.what());
    }
    if (!lock_)
      throw BadInput("--summary " + command.summary +
                     ": another quondel-run is writing this summary; give each share a summary of its own");
  }
  if (!command.resume) return;
  std::vector<KeptRow> kept;  // with a sheet: the rows whose pictures it needs
  if (ReadRows(command.summary, "--resume", &kept) && sheet_ && !kept.empty()) TakeStoredPictures(kept);
  RemoveStaleTemporariesOfFamily();
}

void SummaryOutput::TakeShare(const std::string& path) { ReadRows(path, "--merge", nullptr); }

bool SummaryOutput::ReadRows(const std::string& path, const std::string& option, std::vector<KeptRow>* kept) {
  const bool merging = kept == nullptr;
  const std::vector<std::string> columns = SummaryColumns(plan_.family);
  const std::string what = option + " " + path + ": ";
  const std::optional<std::string> text = ReadSummaryFile(path, what, MostSummaryBytes(plan_, columns));
  if (!text) {
    if (merging) throw BadInput(what + FileError::FromErrno(ENOENT).what());
    return false;
  }
  const SummaryFormat format = SummaryFormatOf(path);
  const std::string verb = merging ? "merged" : "resumed";
  const SummaryRowCheck check(plan_.family, plan_.scenarios, command_.settings);
  std::vector<bool> here;  // merging: the indices this share has given
  if (merging) here.resize(plan_.family.size() + 1);
  const auto as_written = [](const SummaryRow& r, SummaryFormat f) {
    return f == SummaryFormat::Json ? JsonObject(r) : CsvRecord(r);
  };
  const std::string family_runs = std::to_string(plan_.family.size());
  const std::size_t family_runs_place = FamilyRunsPlace(columns);
  // Each row's check, on any thread: its problem, or its text in the table.
  struct Checked {
    std::optional<std::string> problem;
    std::string written;
    SummaryRow row;
    std::vector<std::optional<std::string>>
        filled;  // the cells of a row written before family_runs and family_key
  };
  std::vector<Checked> checked(RowBatch::kSize);
  const auto check_row = [&](const StoredRow& stored, std::size_t slot) {
    Checked& c = checked[slot];
    c.problem.reset();
    if (stored.index > plan_.family.size() || plan_.family.Run(stored.index).name != stored.name) {
      c.problem = "not a summary of this family: row " + std::to_string(stored.index) + " is " + stored.name +
                  ", which is no run of this family";
      return;
    }
    // A row of before family_runs and family_key is this family's all the same: its text is checked
    // without the column, and the table gets it with it.
    const bool old = stored.without_family_runs;
    if (old) {
      c.filled = stored.cells;
      c.filled[family_runs_place] = family_runs;
      c.filled[family_runs_place + 1] = plan_.family.key();
    }
    if (const std::optional<RowDifference> d =
            check.Check(stored.index, old ? c.filled : stored.cells, c.row)) {
      c.problem = RowDifferenceText(*d, stored.index, verb);
      return;
    }
    if (as_written(old ? WithoutFamilyRuns(c.row) : c.row, format) != stored.text) {
      c.problem = RowDifferenceText({false, "", "", "", "its text is not as quondel-run writes it"},
                                    stored.index, verb);
      return;
    }
    if (format == format_ && !old)
      c.written.clear();
    else
      c.written = as_written(c.row, format_);
  };
  const auto take_row = [&](const StoredRow& stored, std::size_t slot) {
    const Checked& c = checked[slot];
    if (c.problem) throw BadInput(what + *c.problem);
    if (merging && table_.Has(stored.index))
      throw BadInput(what + "run " + std::to_string(stored.index) + " (" + stored.name + ") is " +
                     (here[stored.index] ? "in this share twice" : "in an earlier share too"));
    if (table_.Has(stored.index))
      throw BadInput(what + RowDifferenceText({false, "", "", "", "it is there twice"}, stored.index, verb));
    if (merging) here[stored.index] = true;
    const std::string& written = c.written.empty() ? stored.text : c.written;
    table_.Add(stored.index, written);
    if (map_) map_->Add(stored);
    if (sheet_ && kept) kept->push_back({stored.index, stored.name, RowHash(stored.text), RowHash(written)});
  };
  RowBatch batch(check_row, take_row);
  try {
    ReadSummary(*text, format, columns, [&](const StoredRow& stored) { batch.Add(stored); });
  } catch (const FamilyError& e) {
    // The rows before the one that could not be read come first.
    batch.Flush();
    throw BadInput(what + "not a summary of this family: " + e.what());
  }
  batch.Flush();
  return true;
}

// The sheet gets the kept picture of every row read back, or BadInput: a sheet of
// some runs only would look whole.
void SummaryOutput::TakeStoredPictures(const std::vector<KeptRow>& rows) {
  const std::string store = SheetStoreName(command_.summary);
  std::map<std::uint64_t, StoredPicture> pictures;
  try {
    if (auto read = ReadSheetStore(store))
      for (StoredPicture& p : *read) pictures[p.index] = std::move(p);
  } catch (const std::exception& e) {
    throw BadInput("--sheet " + command_.sheet + ": the pictures that " + command_.summary + " keeps in " +
                   store + " are not as quondel-run writes them (" + e.what() +
                   "): draw the sheet with a command that runs the whole family");
  }
  for (const KeptRow& row : rows) {
    const auto found = pictures.find(row.index);
    const std::uint64_t hash = row.hash;
    if (found == pictures.end() || found->second.row_hash != hash || found->second.entry.name != row.name)
      throw BadInput("--sheet " + command_.sheet + ": the picture of run " + std::to_string(row.index) +
                     " (" + row.name + "), which " + command_.summary +
                     " holds, was not kept (its run was made without --sheet): draw the sheet with a command "
                     "that runs the whole family");
    Sheet::Entry& entry = found->second.entry;
    sheet_->Add(row.index, std::move(entry.name), std::move(entry.end), std::move(entry.thumbnail));
    row_hashes_[row.index] = row.table_hash;
  }
}

// The temporaries that a killed command left beside its outputs: the summary's, the
// sheet's, and those of this share's runs. A picture named by its step is left out:
// its names are not known before the run.
void SummaryOutput::RemoveStaleTemporariesOfFamily() const {
  std::map<std::string, std::vector<std::string>> names;  // by folder
  auto add = [&](const std::string& name) {
    if (name.empty() || IsStandardOutput(name) || name.find("{step}") != std::string::npos) return;
    try {
      const std::filesystem::path target(ReplacementTarget(name));
      names[target.parent_path().empty() ? "." : target.parent_path().string()].push_back(
          target.filename().string());
    } catch (const FileError&) {
      // Links that lead nowhere: no replacement of it ever began.
    }
  };
  add(command_.summary);
  add(command_.sheet);
  try {
    add(SheetStoreName(command_.summary));
  } catch (const FileError&) {
    // As above, for the summary's own links.
  }
  const OutputNames& patterns = plan_.patterns;
  for (std::uint64_t i = 0; i < command_.share.Count(plan_.family.size()); ++i) {
    const std::uint64_t index = command_.share.Index(i);
    const std::string file_name = plan_.family.Run(index).file_name;
    for (const std::string* pattern : {&patterns.picture, &patterns.trace, &patterns.save})
      if (!pattern->empty()) add(OutputName(*pattern, file_name, index));
  }
  for (const auto& [folder, files] : names) RemoveStaleTemporaries(folder, files);
}

void SummaryOutput::Add(const RunPlan& plan, const RunReport& report) {
  if (report.interrupted) return;
  const SummaryRow row = MakeSummaryRow(plan_.family, plan.run, plan.scenario.label,
                                        SettingsForScenario(command_.settings, plan.scenario), report.result);
  const std::string text = format_ == SummaryFormat::Json ? JsonObject(row) : CsvRecord(row);
  table_.Add(plan.run.index, text);
  if (sheet_) {
    row_hashes_[plan.run.index] = RowHash(text);
    sheet_pending_ = true;
  }
  pending_ = true;
  Tick();
}

// On the standard output nothing can be replaced, so its rows wait in the table for Finish.
void SummaryOutput::Tick() {
  if (pending_ && !ToStdout(command_.summary) && std::chrono::steady_clock::now() >= next_) Replace();
}

void SummaryOutput::Replace() {
  const auto start = std::chrono::steady_clock::now();
  // The pictures before the rows: a row in the summary always has its picture kept.
  if (sheet_ && sheet_pending_) {
    try {
      ReplaceFileBytes(SheetStoreName(command_.summary),
                       SheetStoreBytes(*sheet_, [&](std::uint64_t index) -> std::optional<std::uint64_t> {
                         const auto found = row_hashes_.find(index);
                         if (found == row_hashes_.end()) return std::nullopt;
                         return found->second;
                       }));
      sheet_pending_ = false;
    } catch (const FileError& e) {
      if (!failure_) failure_ = "the pictures of summary " + command_.summary + ": " + e.what();
    }
  }
  try {
    WriteSummaryTable(table_, command_.summary);
  } catch (const FileError& e) {
    if (!failure_) failure_ = std::string("summary ") + command_.summary + ": " + e.what();
  }
  // A long table is not written over and over: the runs get at least ten times the
  // time of a replacement.
  const auto now = std::chrono::steady_clock::now();
  next_ = now + std::max<std::chrono::steady_clock::duration>(kReplaceEvery, 10 * (now - start));
  pending_ = false;
}

std::optional<std::string> SummaryOutput::Finish() {
  if (!ToStdout(command_.summary)) {
    Replace();
    return failure_;
  }
  try {
    WriteSummaryTable(table_, command_.summary);
  } catch (const FileError& e) {
    return std::string("summary -: ") + e.what();
  }
  return std::nullopt;
}

}  // namespace quondel::cli
