// RunCommandLine: bad input stops everything before the first run; a signal stops
// every run and leaves the old files as they were.
#include "cli/command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>

#include "cli/exit_status.h"
#include "cli/options.h"
#include "cli/run_plan.h"
#include "cli/side_by_side.h"
#include "cli/standard_output.h"
#include "cli/terminal_report.h"

namespace quondel::cli {

namespace {

std::atomic<bool> stop_requested{false};
volatile std::sig_atomic_t stop_signal = 0;

extern "C" void RequestStop(int signal) {
  stop_signal = signal;
  stop_requested.store(true);
}

// A reader that goes away (SIGPIPE) stops every run as other programs stop: the rest
// of what they would write has no one to read it.
void InstallSignals() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::sigaction(signal, &action, nullptr);
}

// Whether an output goes to the terminal that is the standard output, where redrawn
// progress lines would wipe out what the run writes.
bool WritesOnTerminal(const OutputNames& outputs) {
  struct stat terminal;
  if (!::isatty(STDOUT_FILENO) || ::fstat(STDOUT_FILENO, &terminal) != 0) return false;
  for (const std::string& name : {outputs.picture, outputs.trace, outputs.save}) {
    if (IsStandardOutput(name)) return true;
    struct stat st;
    if (!name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISCHR(st.st_mode) &&
        st.st_rdev == terminal.st_rdev)
      return true;
  }
  return false;
}

int BadInputStatus(const char* message) {
  std::fprintf(stderr, "quondel-run: %s\n", message);
  return exit_status::kBadInput;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments) {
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

  stop_requested.store(false);
  stop_signal = 0;
  InstallSignals();
  const CommandLine& command = parsed.command;
  const bool terminal = ::isatty(STDERR_FILENO);
  const bool progress = !command.quiet && !WritesOnTerminal(command.outputs);
  std::vector<RunReport> reports;
  {
    TerminalReport report(plans, command.settings.steps, terminal, progress, stderr);
    reports = RunSideBySide(plans, command.settings, command.jobs, stop_requested, report);
  }
  if (stop_requested.load()) {
    if (stop_signal == SIGPIPE)
      std::fputs("quondel-run: broken pipe: the reader of an output went away, so every run stopped\n",
                 stderr);
    return exit_status::kSignalBase + stop_signal;
  }
  return exit_status::OfReports(reports);
}

}  // namespace quondel::cli
