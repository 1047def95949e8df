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

winsize TerminalSize(std::FILE* out) {
  struct winsize size {};
  if (::ioctl(::fileno(out), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) size.ws_col = 80, size.ws_row = 24;
  if (size.ws_row == 0) size.ws_row = 24;
  return size;
}

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string ProgressLine(const RunUnderWay& run, std::int64_t steps) {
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

std::vector<std::string> EndLines(const std::string& label, const RunReport& report, bool quiet) {
  std::vector<std::string> lines;
  if (report.fault) lines.push_back(label + ": " + *report.fault);
  for (const std::string& failure : report.failures) lines.push_back(label + ": " + failure);
  if (quiet) return lines;
  if (report.stopped) lines.push_back(label + ": " + *report.stopped);
  const std::string steps = std::to_string(report.steps_done) + (report.steps_done == 1 ? " step" : " steps");
  if (report.interrupted)
    lines.push_back(label + ": interrupted after " + steps + "; nothing written");
  else
    lines.push_back(label + ": " + steps + " in " + Duration(report.seconds) + "; " +
                    (report.written.empty() ? "no output written" : "wrote " + Join(report.written)));
  return lines;
}

TerminalReport::TerminalReport(std::uint64_t runs, std::int64_t steps, bool live, bool quiet, std::FILE* out)
    : runs_(runs), steps_(steps), live_(live && !quiet), quiet_(quiet), out_(out), start_ns_(NowNs()) {}

TerminalReport::~TerminalReport() { ClearBoard(); }

void TerminalReport::ClearBoard() {
  for (; board_lines_ > 0; --board_lines_) std::fputs("\x1b[1A\x1b[2K", out_);
  std::fflush(out_);
}

std::string TerminalReport::FamilyLine(const std::vector<RunUnderWay>& runs) const {
  std::int64_t steps = steps_of_done_;
  for (const RunUnderWay& run : runs) steps += run.steps_done;
  const double seconds = static_cast<double>(NowNs() - start_ns_) * 1e-9;
  std::string line = "family: " + std::to_string(done_) + " of " + std::to_string(runs_) + " runs done";
  if (seconds > 0 && steps > 0) {
    const double rate = static_cast<double>(steps) / seconds;
    const double left = static_cast<double>(runs_) * static_cast<double>(steps_) - static_cast<double>(steps);
    line += ", " + std::to_string(std::llround(rate)) + " steps/s, " + Duration(std::max(left, 0.0) / rate) +
            " left";
  }
  return line + ", " + std::to_string(stopped_) + " stopped, " + std::to_string(faulted_) + " faulted";
}

void TerminalReport::Tick(const std::vector<RunUnderWay>& runs) {
  if (!live_) return;
  const winsize size = TerminalSize(out_);
  const std::size_t columns = static_cast<std::size_t>(std::max(size.ws_col - 1, 20));
  // The board stays within the terminal, with a line left for what is printed next.
  const std::size_t most = static_cast<std::size_t>(std::max(size.ws_row - 2, 1));
  std::vector<std::string> board;
  if (runs_ > 1) board.push_back(FamilyLine(runs));
  for (const RunUnderWay& run : runs) board.push_back(ProgressLine(run, steps_));
  if (board.size() > most) {
    const std::size_t hidden = board.size() - most + 1;
    board.resize(most - 1);
    board.push_back(std::to_string(hidden) + " more runs under way");
  }
  std::string text;
  for (const std::string& line : board) text += line.substr(0, columns) + "\n";
  ClearBoard();
  std::fputs(text.c_str(), out_);
  std::fflush(out_);
  board_lines_ = static_cast<int>(board.size());
}

void TerminalReport::Ended(const RunPlan& plan, RunReport& report) {
  ++done_;
  steps_of_done_ += report.steps_done;
  if (report.stopped) ++stopped_;
  if (report.fault) ++faulted_;
  const std::vector<std::string> lines = EndLines(RunLabel(plan), report, quiet_);
  if (lines.empty()) return;
  ClearBoard();
  for (const std::string& line : lines) std::fprintf(out_, "%s\n", line.c_str());
  std::fflush(out_);
}

}  // namespace quondel::cli
