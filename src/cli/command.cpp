// RunCommandLine: bad input stops everything before the first run; a signal stops
// every run and leaves the old files as they were, but the summary keeps the rows of
// the runs that finished.
#include "cli/command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>

#include "cli/archive_list.h"
#include "cli/edge_command.h"
#include "cli/exit_status.h"
#include "cli/map_drawing.h"
#include "cli/message_line.h"
#include "cli/options.h"
#include "cli/run_plan.h"
#include "cli/setting_message.h"
#include "cli/share_merge.h"
#include "cli/sheet.h"
#include "cli/show.h"
#include "cli/side_by_side.h"
#include "cli/standard_output.h"
#include "cli/summary_output.h"
#include "cli/terminal_report.h"
#include "common/errors.h"
#include "common/number_text.h"

namespace quondel::cli {

namespace {

// The handler shares these two with RunCommandLine, which hands stop_requested to RunSideBySide
// and reads stop_signal only for the exit status. A handler may touch them because a lock-free
// atomic and a volatile sig_atomic_t are what the language allows there.
std::atomic<bool> stop_requested{false};
volatile std::sig_atomic_t stop_signal = 0;

extern "C" void RequestStop(int signal) {
  // The number is stored before the flag, so code that sees stop_requested true finds the signal
  // already set, not 0, when it forms 128 + N.
  stop_signal = signal;
  stop_requested.store(true);
}

// A reader that goes away (SIGPIPE) stops every run as other programs stop: the rest
// of what they would write has no one to read it.
void InstallSignals() {
  struct sigaction action {};
  // The empty initializer leaves sa_flags at 0, without SA_RESTART, so a blocking call that a
  // signal interrupts may return with EINTR instead of going on. With SIGPIPE handled, a write to
  // a closed pipe fails with an error instead of ending the process.
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) ::sigaction(signal, &action, nullptr);
}

// Whether an output goes to the terminal that is the standard output, where redrawn
// progress lines would wipe out what the run writes.
bool WritesOnTerminal(const CommandLine& command) {
  struct stat terminal;
  // If the standard output is a pipe or a file, its text and the progress lines on stderr do not
  // meet on it, so the answer is no whatever the names are.
  if (!::isatty(STDOUT_FILENO) || ::fstat(STDOUT_FILENO, &terminal) != 0) return false;
  const OutputNames& outputs = command.outputs;
  for (const std::string& name : {outputs.picture, outputs.trace, outputs.save, command.summary}) {
    if (IsStandardOutput(name)) return true;
    struct stat st;
    // A device can have several names, so device numbers are compared, not paths: an output
    // /dev/pts/3 counts when the standard output is that terminal. A name that does not exist yet
    // fails stat and does not count.
    if (!name.empty() && ::stat(name.c_str(), &st) == 0 && S_ISCHR(st.st_mode) &&
        st.st_rdev == terminal.st_rdev)
      return true;
  }
  return false;
}

int BadInputStatus(const std::string& message) {
  PrintLine(stderr, "quondel-run: " + message);
  return exit_status::kBadInput;
}

// One line a run: its index, its name, and every value its scenario gets.
int DryRun(const FamilyPlan& plan, const FamilyShare& share) {
  const std::uint64_t runs = share.Count(plan.family.size());
  std::string out;
  for (std::uint64_t i = 0; i < runs; ++i) {
    const std::uint64_t index = share.Index(i);
    const FamilyRun run = plan.family.Run(index);
    out += std::to_string(index) + "\t" + ShownText(run.name) + "\t";
    for (std::size_t v = 0; v < run.values.size(); ++v)
      out += (v ? " " : "") + run.values[v].name + "=" + ShortestText(run.values[v].value);
    out += "\n";
    if (out.size() >= (1 << 16) || i + 1 == runs) {
      if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size()) return exit_status::kOutputFailed;
      out.clear();
    }
  }
  return std::fflush(stdout) == 0 ? exit_status::kOk : exit_status::kOutputFailed;
}

// A share beyond the family's size is no error: a scheduler may give a family fewer runs
// than it has machines. It runs nothing and says so.
void TellEmptyShare(const CommandLine& command, std::uint64_t size) {
  if (command.quiet || command.share.Count(size) > 0) return;
  std::fprintf(stderr, "quondel-run: --part %llu/%llu: the family has %llu run%s, so this share holds none\n",
               static_cast<unsigned long long>(command.share.k),
               static_cast<unsigned long long>(command.share.n), static_cast<unsigned long long>(size),
               size == 1 ? "" : "s");
}

// The sheet's line under a run's picture.
std::string SheetEnd(const RunReport& report) {
  const RunEnd& end = report.result.end;
  switch (end.kind) {
    case RunEndKind::Completed: return std::to_string(report.steps_done) + " steps";
    case RunEndKind::Stopped:
      if (end.stop->kind == StopKind::Chaos) return "chaos at step " + std::to_string(end.stop->step);
      return std::string(StopKindName(end.stop->kind)) + " at step " + std::to_string(end.stop->step) +
             ", taon " + std::to_string(end.stop->taon) +
             (end.stop->other ? " and " + std::to_string(end.stop->other) : "");
    case RunEndKind::Faulted: return "fault at step " + std::to_string(end.fault_step) + ": " + end.fault;
    case RunEndKind::Interrupted: return "interrupted";
  }
  return "";
}

// A family of one scenario over two fields lays its sheet out on the grid of its map.
void SetSheetGrid(const FamilyPlan& plan, Sheet& sheet) {
  const std::vector<Variation>& fields = plan.family.variations();
  if (fields.size() != 2 || plan.scenarios.size() != 1) return;
  SheetGrid grid{fields[0].name, fields[1].name, {}, {}};
  for (const Extended v : fields[0].values) grid.row_ticks.push_back(ShortestText(v));
  for (const Extended v : fields[1].values) grid.column_ticks.push_back(ShortestText(v));
  sheet.SetGrid(std::move(grid));
}

// Each run's end told on stderr, put in the summary and on the sheet, and counted in
// the exit status.
class FamilyReport : public SideBySideObserver {
 public:
  FamilyReport(TerminalReport& terminal, SummaryOutput* summary, Sheet* sheet, FamilyMap* map)
      : terminal_(terminal), summary_(summary), sheet_(sheet), map_(map) {}

  void Tick(const std::vector<UnderWay>& runs) override {
    terminal_.Tick(runs);
    if (summary_) summary_->Tick();
  }
  void NeverStarted(std::uint64_t count, std::uint64_t of) override { terminal_.NeverStarted(count, of); }
  void Ended(const RunPlan& plan, RunReport& report) override {
    terminal_.Ended(plan, report);
    // The picture first: the summary keeps the pictures of its rows beside it.
    if (sheet_ && !report.interrupted)
      sheet_->Add(plan.run.index, plan.run.name, SheetEnd(report), std::move(report.thumbnail));
    if (summary_) summary_->Add(plan, report);
    if (map_) map_->Add(plan, report);
    if (report.fault && status < exit_status::kRunFaulted) status = exit_status::kRunFaulted;
    if (!report.failures.empty()) status = exit_status::kOutputFailed;
  }

  int status = exit_status::kOk;

 private:
  TerminalReport& terminal_;
  SummaryOutput* summary_;
  Sheet* sheet_;
  FamilyMap* map_;
};

// The search of --find-edge, stopped by the signals that stop a family.
int SearchEdge(const CommandLine& command) {
  stop_requested.store(false);
  stop_signal = 0;
  InstallSignals();
  const int status = FindEdge(command, stop_requested);
  if (!stop_requested.load()) return status;
  if (stop_signal == SIGPIPE)
    std::fputs("quondel-run: broken pipe: the reader of an output went away, so every run stopped\n", stderr);
  return exit_status::kSignalBase + stop_signal;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments) {
  ParsedCommandLine parsed;
  std::optional<FamilyPlan> plan;
  std::unique_ptr<SummaryOutput> summary;
  std::optional<Sheet> sheet;
  std::optional<FamilyMap> map;
  try {
    parsed = ParseCommandLine(arguments);
    if (parsed.request == Request::Map) return DrawMapFromSummary(parsed.command);
    if (parsed.request == Request::Show) return ShowScenarios(parsed.command);
    if (parsed.request == Request::ArchiveList) return ListArchive(parsed.command.archive_list);
    if (parsed.request != Request::Run) {
      std::fputs(parsed.text.c_str(), stdout);
      return std::fflush(stdout) == 0 ? exit_status::kOk : exit_status::kOutputFailed;
    }
    if (parsed.command.find_edge) return SearchEdge(parsed.command);
    plan = PlanFamily(parsed.command);
    if (!parsed.command.merge.empty())
      return parsed.command.scenarios.empty() ? MergeSharesAlone(parsed.command)
                                              : MergeShares(*plan, parsed.command);
    if (!parsed.command.quiet)
      for (const FamilyNote& note : plan->family.notes())
        PrintLine(stderr, "quondel-run: " + OptionNote(note));
    if (!parsed.command.dry_run) {
      if (!parsed.command.sheet.empty()) sheet.emplace();
      if (sheet) SetSheetGrid(*plan, *sheet);
      if (!parsed.command.map.empty()) map.emplace(*plan, parsed.command);
      if (!parsed.command.summary.empty())
        summary = std::make_unique<SummaryOutput>(*plan, parsed.command, sheet ? &*sheet : nullptr,
                                                  map ? &*map : nullptr);
    }
  } catch (const BadInput& e) {
    return BadInputStatus(e.what());
  } catch (const FileError& e) {
    return BadInputStatus("--summary " + parsed.command.summary + ": " + e.what());
  }
  TellEmptyShare(parsed.command, plan->family.size());
  if (parsed.command.dry_run) return DryRun(*plan, parsed.command.share);

  stop_requested.store(false);
  stop_signal = 0;
  InstallSignals();
  const CommandLine& command = parsed.command;
  const std::uint64_t size = plan->family.size();
  const std::uint64_t share = command.share.Count(size);
  auto wanted = [&](std::uint64_t index) { return !summary || !summary->Has(index); };
  std::uint64_t runs = 0;
  for (std::uint64_t i = 0; i < share; ++i) runs += wanted(command.share.Index(i));

  const bool terminal = ::isatty(STDERR_FILENO);
  const bool progress = !command.quiet && !WritesOnTerminal(command);
  const OutputSettings extras{command.checkpoint, command.picture_every, sheet.has_value(),
                              command.archive_every};
  const bool gathered = summary || sheet || map;
  int status;
  std::string tally;
  {
    TerminalReport lines(runs, command.settings.steps, terminal, progress, command.quiet, stderr, gathered);
    FamilyReport report(lines, summary.get(), sheet ? &*sheet : nullptr, map ? &*map : nullptr);
    std::uint64_t next = 0;  // the position in the share of the next run to look at
    const RunSource source = [&]() -> std::optional<RunPlan> {
      while (next < share) {
        const std::uint64_t index = command.share.Index(next++);
        if (wanted(index)) return PlanRun(*plan, index);
      }
      return std::nullopt;
    };
    const int jobs = static_cast<int>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(command.jobs), std::max<std::uint64_t>(runs, 1)));
    RunSideBySide(source, runs, command.settings, extras, jobs, stop_requested, report);
    status = report.status;
    tally = lines.Tally();
  }
  // What the family writes itself, once its runs have ended.
  std::vector<std::string> failures, written, unwritten;
  if (summary) {
    const std::optional<std::string> failure = summary->Finish();
    (failure ? unwritten : written).push_back("summary " + command.summary);
    if (failure) failures.push_back(*failure);
  }
  // The sheet of a stopped family would lack the runs that never ended: none is written.
  if (sheet && stop_requested.load()) unwritten.push_back("sheet " + command.sheet);
  if (sheet && !stop_requested.load()) {
    try {
      sheet->Write(command.sheet);
      written.push_back("sheet " + command.sheet);
    } catch (const std::exception& e) {
      failures.push_back("sheet " + command.sheet + ": " + e.what());
      unwritten.push_back("sheet " + command.sheet);
    }
  }
  // A map of a stopped family would show its missing runs as never made: none is written.
  if (map && stop_requested.load()) unwritten.push_back("map " + command.map);
  if (map && !stop_requested.load()) {
    const std::optional<std::string> failure = map->Write();
    (failure ? unwritten : written).push_back("map " + command.map);
    if (failure) failures.push_back(*failure);
  }
  for (const std::string& failure : failures) PrintLine(stderr, "quondel-run: " + failure);
  // A resumed summary that lacked no run has nothing new to tell.
  if (gathered && runs > 0 && !command.quiet) PrintLine(stderr, FamilyEndLine(tally, written, unwritten));
  if (!failures.empty()) status = exit_status::kOutputFailed;
  if (stop_requested.load()) {
    if (stop_signal == SIGPIPE)
      std::fputs("quondel-run: broken pipe: the reader of an output went away, so every run stopped\n",
                 stderr);
    return exit_status::kSignalBase + stop_signal;
  }
  return status;
}

}  // namespace quondel::cli
