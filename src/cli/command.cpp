// RunCommandLine: bad input stops everything before the first run; a signal stops
// every run and leaves the old files as they were.
#include "cli/command.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>

#include "cli/exit_status.h"
#include "cli/options.h"
#include "cli/run_plan.h"
#include "cli/side_by_side.h"
#include "cli/terminal_report.h"

namespace quondel::cli {

namespace {

std::atomic<bool> stop_requested{false};
volatile std::sig_atomic_t stop_signal = 0;

extern "C" void RequestStop(int signal) {
  stop_signal = signal;
  stop_requested.store(true);
}

void InstallSignals() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
  // A reader that goes away is a failed output, not the end of every run.
  std::signal(SIGPIPE, SIG_IGN);
}

int BadInputStatus(const char* message) {
  std::fprintf(stderr, "quondel-run: %s\n", message);
  return exit_status::kBadInput;
}

}  // namespace

int RunCommandLine(const QStringList& arguments) {
  ParsedCommandLine parsed;
  std::vector<RunPlan> plans;
  try {
    parsed = ParseCommandLine(arguments);
    if (parsed.request != Request::Run) {
      std::fputs(parsed.text.c_str(), stdout);
      return std::fflush(stdout) == 0 ? exit_status::kOk : exit_status::kOutputFailed;
    }
    plans = PlanRuns(parsed.command);
  } catch (const BadInput& e) {
    return BadInputStatus(e.what());
  }

  InstallSignals();
  const CommandLine& command = parsed.command;
  const bool live = !command.quiet && ::isatty(STDERR_FILENO);
  std::vector<RunReport> reports;
  {
    TerminalReport report(plans, command.settings.steps, live, stderr);
    reports = RunSideBySide(plans, command.settings, command.jobs, stop_requested, report);
  }
  if (stop_requested.load()) return exit_status::kSignalBase + stop_signal;
  return exit_status::OfReports(reports);
}

}  // namespace quondel::cli
