// TerminalReport: progress lines drawn over themselves, end lines that stay.
#include "cli/terminal_report.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "cli/message_line.h"
#include "runs/control_names.h"

namespace quondel::cli {

namespace {

// Puts the separator before every item but the first: "a" and "b" give "a, b".
std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

// Falls back to 80 by 24 when out is no terminal or reports a zero size, so the callers'
// subtraction of one never starts from zero.
struct winsize TerminalSize(std::FILE* out) {
  struct winsize size {};
  if (::ioctl(::fileno(out), TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    size.ws_col = 80;
    size.ws_row = 24;
  }
  return size;
}

// "System7", "TableOfData under PES": what the run moved, which a run continued from its
// saved state must be told again.
std::string RunKind(const RunReport& report) {
  std::string kind = StructureName(report.structure);
  if (report.structure == Structure::TableOfData) kind += " under " + LawName(report.law);
  return kind;
}

// The steady clock has no meaningful date, so its values serve only for differences, here with
// started_ns and start_ns_, which come from the same clock.
std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string ProgressLine(const UnderWay& run, std::int64_t steps) {
  const std::int64_t done = run.steps_done;
  const double seconds = static_cast<double>(NowNs() - run.started_ns) * 1e-9;
  std::string line = run.label + ": " + std::to_string(done) + " of " + std::to_string(steps) + " steps";
  if (seconds > 0 && done > 0) {
    const double rate = static_cast<double>(done) / seconds;
    line += ", " + std::to_string(std::llround(rate)) + " steps/s, " +
            Duration(static_cast<double>(steps - done) / rate) + " left";
  }
  return line;
}

}  // namespace

std::string Duration(double seconds) {
  // The time left of 2^63 steps at a slow rate is more hours than a long long holds: the
  // hours are a double's digits, and no time is cast to an integer too small for it.
  seconds = std::isnan(seconds) ? 0 : std::clamp(seconds, 0.0, 1e30);
  char text[48];
  if (seconds < 1)
    std::snprintf(text, sizeof text, "%d ms", static_cast<int>(std::lround(seconds * 1000)));
  else if (seconds < 60)
    std::snprintf(text, sizeof text, "%.1f s", std::floor(seconds * 10) / 10);
  else if (seconds < 3600)
    std::snprintf(text, sizeof text, "%d min %02d s", static_cast<int>(seconds / 60),
                  static_cast<int>(std::fmod(seconds, 60)));
  else
    std::snprintf(text, sizeof text, "%.0f h %02d min", std::floor(seconds / 3600),
                  static_cast<int>(std::fmod(seconds, 3600) / 60));
  return text;
}

std::vector<std::string> EndLines(const std::string& label, const RunReport& report, bool quiet,
                                  bool gathered) {
  std::vector<std::string> lines;
  if (report.fault) lines.push_back(label + ": " + *report.fault);
  for (const std::string& failure : report.failures) lines.push_back(label + ": " + failure);
  if (quiet) return lines;
  if (report.stopped) lines.push_back(label + ": " + *report.stopped);
  // A run from a snapshot counts its steps on from the snapshot's: the line tells those it made.
  const std::int64_t start = report.result.start_step, made = report.steps_done - start;
  const std::string steps = std::to_string(made) + (made == 1 ? " step" : " steps");
  const std::string kind = RunKind(report) + (start > 0 ? " from step " + std::to_string(start) : "");
  if (report.interrupted)
    lines.push_back(label + ": interrupted after " + steps + " of " + kind + "; nothing written");
  else {
    // A run's row in the summary and its picture on the sheet are the family's to write,
    // and the family's last line names them: a run tells only the files of its own.
    std::string wrote =
        report.written.empty() ? (gathered ? "" : "; no output written") : "; wrote " + Join(report.written);
    lines.push_back(label + ": " + steps + " of " + kind + " in " + Duration(report.seconds) + wrote);
  }
  return lines;
}

std::vector<std::string> BoardLines(const std::vector<UnderWay>& going, std::uint64_t waiting,
                                    std::int64_t steps, std::size_t rows, std::size_t columns) {
  std::vector<std::string> lines;
  // Shown before it is cut, so that no line is wider than the terminal.
  for (const UnderWay& run : going) lines.push_back(ShownText(ProgressLine(run, steps)).substr(0, columns));
  if (lines.size() + (waiting > 0) <= rows) {
    if (waiting > 0) lines.push_back(std::to_string(waiting) + " more waiting");
    return lines;
  }
  // Lines that scroll off the top could never be cleared: the last row counts the rest.
  if (rows == 0) return {};
  lines.resize(rows - 1);
  std::string rest = std::to_string(going.size() - lines.size()) + (lines.empty() ? "" : " more") + " going";
  if (waiting > 0) rest += ", " + std::to_string(waiting) + " waiting";
  lines.push_back(rest.substr(0, columns));
  return lines;
}

TerminalReport::TerminalReport(std::uint64_t runs, std::int64_t steps, bool terminal, bool progress,
                               bool quiet, std::FILE* out, bool gathered)
    : runs_(runs),
      steps_(steps),
      terminal_(terminal),
      progress_(terminal && progress && !quiet),
      quiet_(quiet),
      gathered_(gathered),
      out_(out),
      start_ns_(NowNs()) {}

// Takes the last progress off the screen; out must therefore still be open when the report is
// destroyed.
TerminalReport::~TerminalReport() { ClearBoard(); }

// Expects the cursor on the line just below the board, where Tick leaves it. It counts
// board_lines_ down to zero, so a second call does not climb into lines that are meant to stay.
void TerminalReport::ClearBoard() {
  // From the start of the line, where ^C may have been echoed, up over the board.
  if (terminal_) std::fputs("\r\x1b[2K", out_);
  for (; board_lines_ > 0; --board_lines_) std::fputs("\x1b[1A\x1b[2K", out_);
  std::fflush(out_);
}

std::string TerminalReport::FamilyLine(const std::vector<UnderWay>& runs) const {
  std::int64_t steps = steps_of_done_;
  for (const UnderWay& run : runs) steps += run.steps_done;
  const double seconds = static_cast<double>(NowNs() - start_ns_) * 1e-9;
  std::string line = "family: " + std::to_string(done_) + " of " + std::to_string(runs_) + " runs done";
  if (seconds > 0 && steps > 0) {
    const double rate = static_cast<double>(steps) / seconds;
    // Runs that stop early end sooner than this tells.
    const double left = static_cast<double>(runs_) * static_cast<double>(steps_) - static_cast<double>(steps);
    line += ", " + std::to_string(std::llround(rate)) + " steps/s, " + Duration(std::max(left, 0.0) / rate) +
            " left";
  }
  return line + ", " + std::to_string(stopped_) + " stopped, " + std::to_string(faulted_) + " faulted";
}

std::string TerminalReport::Tally() const {
  return std::to_string(done_) + " of " + std::to_string(runs_) + " runs done, " + std::to_string(stopped_) +
         " stopped, " + std::to_string(faulted_) + " faulted";
}

std::string FamilyEndLine(const std::string& tally, const std::vector<std::string>& written,
                          const std::vector<std::string>& unwritten) {
  std::string line = "family: " + tally;
  if (!written.empty()) line += "; wrote " + Join(written);
  for (const std::string& output : unwritten) line += "; " + output + " not written";
  return line;
}

void TerminalReport::Tick(const std::vector<UnderWay>& runs) {
  if (!progress_) return;
  const struct winsize size = TerminalSize(out_);
  const std::size_t columns = static_cast<std::size_t>(std::max(size.ws_col - 1, 20));
  // One row stays for the line the cursor is on, one column so that no line wraps.
  std::size_t rows = static_cast<std::size_t>(size.ws_row - 1);
  std::vector<std::string> lines;
  if (runs_ > 1 && rows > 0) {
    lines.push_back(FamilyLine(runs).substr(0, columns));
    --rows;
  }
  const std::uint64_t waiting = runs_ - done_ - std::min<std::uint64_t>(runs.size(), runs_ - done_);
  for (std::string& line : BoardLines(runs, waiting, steps_, rows, columns)) lines.push_back(std::move(line));
  std::string board;
  for (const std::string& line : lines) board += line + "\n";
  ClearBoard();
  std::fputs(board.c_str(), out_);
  std::fflush(out_);
  board_lines_ = static_cast<int>(lines.size());
}

void TerminalReport::Ended(const RunPlan& plan, RunReport& report) {
  ++done_;
  steps_of_done_ += report.steps_done;
  if (report.stopped) ++stopped_;
  if (report.fault) ++faulted_;
  const std::vector<std::string> lines = EndLines(RunLabel(plan), report, quiet_, gathered_);
  if (lines.empty()) return;
  ClearBoard();
  for (const std::string& line : lines) PrintLine(out_, line);
  std::fflush(out_);
}

// Printed even when quiet is set.
void TerminalReport::NeverStarted(std::uint64_t count, std::uint64_t of) {
  ClearBoard();
  std::fprintf(out_, "quondel-run: %llu of %llu runs never started\n", static_cast<unsigned long long>(count),
               static_cast<unsigned long long>(of));
  std::fflush(out_);
}

}  // namespace quondel::cli
