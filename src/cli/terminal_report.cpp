// TerminalReport: progress lines drawn over themselves, end lines that stay.
#include "cli/terminal_report.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>

namespace quondel::cli {

namespace {

std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

int TerminalColumns(std::FILE* out) {
  struct winsize size {};
  if (::ioctl(::fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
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
    lines.push_back(label + ": interrupted after " + steps + "; nothing written");
  else
    lines.push_back(label + ": " + steps + " in " + Duration(report.seconds) + "; " +
                    (report.written.empty() ? "no output written" : "wrote " + Join(report.written)));
  return lines;
}

TerminalReport::TerminalReport(const std::vector<RunPlan>& plans, std::int64_t steps, bool live,
                               std::FILE* out)
    : plans_(plans), steps_(steps), live_(live), out_(out) {}

TerminalReport::~TerminalReport() { ClearBoard(); }

void TerminalReport::ClearBoard() {
  for (; board_lines_ > 0; --board_lines_) std::fputs("\x1b[1A\x1b[2K", out_);
  std::fflush(out_);
}

void TerminalReport::Tick(const std::vector<RunWatch>& watches) {
  if (!live_) return;
  const std::size_t columns = static_cast<std::size_t>(std::max(TerminalColumns(out_) - 1, 20));
  std::string board;
  int lines = 0, waiting = 0;
  for (std::size_t i = 0; i < watches.size(); ++i) {
    if (watches[i].ended.load()) continue;
    if (!watches[i].running.load()) {
      ++waiting;
      continue;
    }
    board += ProgressLine(plans_[i].scenario.label, watches[i], steps_).substr(0, columns) + "\n";
    ++lines;
  }
  if (waiting > 0) {
    board += std::to_string(waiting) + " more waiting\n";
    ++lines;
  }
  ClearBoard();
  std::fputs(board.c_str(), out_);
  std::fflush(out_);
  board_lines_ = lines;
}

void TerminalReport::Ended(std::size_t index, const RunReport& report) {
  ClearBoard();
  for (const std::string& line : EndLines(plans_[index].scenario.label, report))
    std::fprintf(out_, "%s\n", line.c_str());
  std::fflush(out_);
}

}  // namespace quondel::cli
