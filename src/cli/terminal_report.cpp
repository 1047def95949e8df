// TerminalReport: progress lines drawn over themselves, end lines that stay.
#include "cli/terminal_report.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>

#include "cli/control_names.h"

namespace quondel::cli {

namespace {

std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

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

std::string ProgressLine(const std::string& label, const RunWatch& watch, std::int64_t steps) {
  const std::int64_t done = watch.steps_done.load(std::memory_order_relaxed);
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
  const double seconds = static_cast<double>(now - watch.started_ns.load()) * 1e-9;
  std::string line = label + ": " + std::to_string(done) + " of " + std::to_string(steps) + " steps";
  if (seconds > 0 && done > 0) {
    const double rate = static_cast<double>(done) / seconds;
    line += ", " + std::to_string(std::llround(rate)) + " steps/s, " +
            Duration(static_cast<double>(steps - done) / rate) + " left";
  }
  return line;
}

}  // namespace

std::string Duration(double seconds) {
  char text[48];
  if (seconds < 1)
    std::snprintf(text, sizeof text, "%d ms", static_cast<int>(std::lround(seconds * 1000)));
  else if (seconds < 60)
    std::snprintf(text, sizeof text, "%.1f s", std::floor(seconds * 10) / 10);
  else if (seconds < 3600)
    std::snprintf(text, sizeof text, "%d min %02d s", static_cast<int>(seconds / 60),
                  static_cast<int>(std::fmod(seconds, 60)));
  else
    std::snprintf(text, sizeof text, "%lld h %02d min", static_cast<long long>(seconds / 3600),
                  static_cast<int>(std::fmod(seconds, 3600) / 60));
  return text;
}

std::vector<std::string> EndLines(const std::string& label, const RunReport& report) {
  std::vector<std::string> lines;
  if (report.fault) lines.push_back(label + ": " + *report.fault);
  for (const std::string& failure : report.failures) lines.push_back(label + ": " + failure);
  const std::string steps = std::to_string(report.steps_done) + (report.steps_done == 1 ? " step" : " steps");
  if (report.interrupted)
    lines.push_back(label + ": interrupted after " + steps + " of " + RunKind(report) + "; nothing written");
  else
    lines.push_back(label + ": " + steps + " of " + RunKind(report) + " in " + Duration(report.seconds) +
                    "; " + (report.written.empty() ? "no output written" : "wrote " + Join(report.written)));
  return lines;
}

std::vector<std::string> BoardLines(const std::vector<RunPlan>& plans, const std::vector<RunWatch>& watches,
                                    std::int64_t steps, std::size_t rows, std::size_t columns) {
  std::vector<std::string> lines;
  std::size_t going = 0, waiting = 0;
  for (std::size_t i = 0; i < watches.size(); ++i) {
    if (watches[i].ended.load()) continue;
    if (!watches[i].running.load()) {
      ++waiting;
      continue;
    }
    ++going;
    lines.push_back(ProgressLine(plans[i].scenario.label, watches[i], steps).substr(0, columns));
  }
  if (lines.size() + (waiting > 0) <= rows) {
    if (waiting > 0) lines.push_back(std::to_string(waiting) + " more waiting");
    return lines;
  }
  // Lines that scroll off the top could never be cleared: the last row counts the rest.
  if (rows == 0) return {};
  lines.resize(rows - 1);
  std::string rest = std::to_string(going - lines.size()) + (lines.empty() ? "" : " more") + " going";
  if (waiting > 0) rest += ", " + std::to_string(waiting) + " waiting";
  lines.push_back(rest.substr(0, columns));
  return lines;
}

TerminalReport::TerminalReport(const std::vector<RunPlan>& plans, std::int64_t steps, bool terminal,
                               bool progress, std::FILE* out)
    : plans_(plans), steps_(steps), terminal_(terminal), progress_(terminal && progress), out_(out) {}

TerminalReport::~TerminalReport() { ClearBoard(); }

void TerminalReport::ClearBoard() {
  // From the start of the line, where ^C may have been echoed, up over the board.
  if (terminal_) std::fputs("\r\x1b[2K", out_);
  for (; board_lines_ > 0; --board_lines_) std::fputs("\x1b[1A\x1b[2K", out_);
  std::fflush(out_);
}

void TerminalReport::Tick(const std::vector<RunWatch>& watches) {
  if (!progress_) return;
  const struct winsize size = TerminalSize(out_);
  // One row stays for the line the cursor is on, one column so that no line wraps.
  const std::vector<std::string> lines =
      BoardLines(plans_, watches, steps_, static_cast<std::size_t>(size.ws_row - 1),
                 static_cast<std::size_t>(std::max(size.ws_col - 1, 20)));
  std::string board;
  for (const std::string& line : lines) board += line + "\n";
  ClearBoard();
  std::fputs(board.c_str(), out_);
  std::fflush(out_);
  board_lines_ = static_cast<int>(lines.size());
}

void TerminalReport::Ended(std::size_t index, const RunReport& report) {
  ClearBoard();
  for (const std::string& line : EndLines(plans_[index].scenario.label, report))
    std::fprintf(out_, "%s\n", line.c_str());
  std::fflush(out_);
}

void TerminalReport::NeverStarted(std::size_t count, std::size_t of) {
  ClearBoard();
  std::fprintf(out_, "quondel-run: %zu of %zu runs never started\n", count, of);
  std::fflush(out_);
}

}  // namespace quondel::cli
