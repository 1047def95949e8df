// FindEdge: the core's EdgeSearch chooses the values; each round runs on the runner of a
// family's --jobs, its rows go to the summary, its lines to stderr.
#include "cli/edge_command.h"

#include <unistd.h>

#include <map>
#include <memory>
#include <optional>

#include "cli/exit_status.h"
#include "cli/message_line.h"
#include "cli/run_plan.h"
#include "cli/setting_message.h"
#include "cli/side_by_side.h"
#include "cli/standard_output.h"
#include "cli/summary_output.h"
#include "cli/terminal_report.h"
#include "common/errors.h"
#include "common/number_text.h"
#include "families/edge_search.h"

namespace quondel::cli {

namespace {

// A round's runs: each told on stderr and put in the summary as it ends, its report kept
// in the round's order.
class RoundReport : public SideBySideObserver {
 public:
  // Holds references only, so the terminal report and the vector of reports must outlive it. A
  // null summary means that no table was asked for. The vector already has one empty slot for each
  // value of the round.
  RoundReport(TerminalReport& terminal, SummaryOutput* summary, std::uint64_t first,
              std::vector<std::optional<RunReport>>& reports)
      : terminal_(terminal), summary_(summary), first_(first), reports_(reports) {}

  void Tick(const std::vector<UnderWay>& runs) override {
    terminal_.Tick(runs);
    if (summary_) summary_->Tick();
  }
  void NeverStarted(std::uint64_t count, std::uint64_t of) override { terminal_.NeverStarted(count, of); }
  void Ended(const RunPlan& plan, RunReport& report) override {
    terminal_.Ended(plan, report);
    if (summary_) summary_->Add(plan, report);
    // The report is moved only after the terminal and the summary have read it. Its slot is the
    // probe's number less the round's first: with first 3, probe 5 goes to slot 2, whatever order
    // the runs end in. An interrupted run leaves its slot empty.
    if (!report.interrupted) reports_[plan.run.index - first_] = std::move(report);
  }

 private:
  TerminalReport& terminal_;
  SummaryOutput* summary_;
  std::uint64_t first_;
  std::vector<std::optional<RunReport>>& reports_;
};

// How a side's run ended, as its lines on stderr say it.
std::string EndText(const RunReport& report) {
  // A fault is told before a stop condition, and a run with neither completed its steps. The start
  // step is subtracted, so a run from step 1000 to step 5000 says 4000 steps.
  if (report.fault) return "faulted at " + *report.fault;
  if (report.stopped) return *report.stopped;
  return "completed " + std::to_string(report.steps_done - report.result.start_step) + " steps";
}

}  // namespace

int FindEdge(const CommandLine& command, const std::atomic<bool>& stop) {
  FamilyPlan plan = PlanFamily(command);
  const EdgeInterval& interval = *command.find_edge;
  try {
    // Replaces the family that PlanFamily made, and must come before the summary is built, since
    // the summary takes its family from the plan. A setting error here ends the command before a
    // probe has run.
    plan.family = EdgeFamily(plan.scenarios[0].name, command.values, interval);
  } catch (const SettingError& e) {
    throw BadInput(OptionMessage(e));
  }
  std::unique_ptr<SummaryOutput> summary;
  try {
    if (!command.summary.empty()) summary = std::make_unique<SummaryOutput>(plan, command);
  } catch (const FileError& e) {
    throw BadInput("--summary " + command.summary + ": " + e.what());
  }

  EdgeSearch search(interval, command.edge_tolerance);
  const bool terminal = ::isatty(STDERR_FILENO);
  const bool progress = !command.quiet && !IsStandardOutput(command.summary);
  // Filled anew after each round, so that the closing lines can tell how both sides ended although
  // the other reports are gone.
  std::map<std::uint64_t, RunReport> kept;  // the reports of the two sides' runs, by probe
  while (search.closed() == EdgeClosed::Open && !stop.load()) {
    const std::vector<Extended> values = search.Round(command.jobs);
    // Probes are numbered from 1 across all rounds. After 2 probes, a round of 4 values takes the
    // numbers 3 to 6. The number has to be read before Take counts this round.
    const std::uint64_t first = search.probes() + 1;
    std::vector<std::optional<RunReport>> reports(values.size());
    {
      TerminalReport lines(values.size(), command.settings.steps, terminal, progress, command.quiet, stderr,
                           summary != nullptr);
      RoundReport report(lines, summary.get(), first, reports);
      std::size_t next = 0;
      // Hands out one plan per call, in the order of the values, then nullopt once they are used
      // up. The probe's number is worked out before next moves on, so number and value stay
      // paired. The plans carry no output names and no guard.
      const RunSource source = [&]() -> std::optional<RunPlan> {
        if (next == values.size()) return std::nullopt;
        const std::uint64_t probe = first + next;
        return RunPlan{plan.scenarios[0], {}, EdgeProbeRun(plan.family, probe, values[next++]), nullptr};
      };
      // No more jobs than values: with --jobs 8 and a round of 2 values, 2 run side by side.
      const int jobs =
          static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(command.jobs), values.size()));
      RunSideBySide(source, values.size(), command.settings, {}, jobs, stop, report);
    }
    // A stop can leave slots empty, and the code below dereferences each one, so the round is
    // dropped before the search sees it.
    if (stop.load()) break;
    std::vector<EdgeEnding> endings;
    for (const std::optional<RunReport>& r : reports) endings.push_back(EndingOf(r->result.end));
    // The endings stand in the order of the values that Round gave, which is how each one is
    // matched to its value.
    search.Take(endings);
    // Only the two sides' reports are kept: a long search costs no more than a round.
    std::map<std::uint64_t, RunReport> sides;
    for (const std::uint64_t probe : {search.held().probe, search.broke().probe}) {
      // A side is either a probe of this round or one kept from an earlier round. With first 3,
      // held at probe 1 comes from kept and broke at probe 4 from slot 1.
      if (probe >= first)
        sides.emplace(probe, *reports[probe - first]);
      else
        sides.emplace(probe, kept.at(probe));
    }
    kept = std::move(sides);
    // The round that closes the search gets no such line, as the closing lines tell its result.
    if (!command.quiet && search.closed() == EdgeClosed::Open)
      PrintLine(stderr, "find-edge: round " + std::to_string(search.rounds()) + ", " +
                            std::to_string(search.probes()) + " probes: " + interval.name + " held at " +
                            ShortestText(search.held().value) + ", broke at " +
                            ShortestText(search.broke().value));
  }

  int status = exit_status::kOk;
  if (summary) {
    // Finished also after a stop, so the table still gets the rows of the probes that ended.
    const std::optional<std::string> failure = summary->Finish();
    if (failure) {
      PrintLine(stderr, "quondel-run: " + *failure);
      status = exit_status::kOutputFailed;
    }
    if (!command.quiet)
      PrintLine(stderr, "find-edge: " + std::to_string(search.probes()) + " probes in " +
                            std::to_string(search.rounds()) + " rounds; " + (failure ? "" : "wrote ") +
                            "summary " + command.summary + (failure ? " not written" : ""));
  }
  // Must precede the lines below: a search stopped in its first round has kept no report, and
  // kept.at would throw.
  if (stop.load()) return status;
  if (search.closed() == EdgeClosed::Alike) {
    PrintLine(stderr, "quondel-run: --find-edge " + interval.text + ": FROM and TO end alike (" +
                          EndingText(search.held().ending) +
                          "): an edge lies between two values that end differently");
    return exit_status::kBadInput;
  }
  const EdgeSide& h = search.held();
  const EdgeSide& b = search.broke();
  const std::string name = interval.name + "=";
  std::string out = "held: " + name + ShortestText(h.value) + " (probe " + std::to_string(h.probe) +
                    "): " + EndText(kept.at(h.probe)) + "\n";
  out += "broke: " + name + ShortestText(b.value) + " (probe " + std::to_string(b.probe) +
         "): " + EndText(kept.at(b.probe)) + "\n";
  out += "edge: " + interval.name + " between " + ShortestText(h.value) + " (held) and " +
         ShortestText(b.value) +
         " (broke): " + ClosedText(search.closed(), interval.field, command.edge_tolerance) + ", after " +
         std::to_string(search.probes()) + " probes in " + std::to_string(search.rounds()) + " rounds";
  if (!search.held_completed())
    out += "; neither end completed its steps, so held is the side that ended as FROM did, " +
           EndingText(h.ending);
  out += "\n";
  // With the summary on the standard output, the edge's lines go beside the others on stderr.
  std::FILE* to = IsStandardOutput(command.summary) ? stderr : stdout;
  std::size_t at = 0;
  // Each line in out ends with a newline, so find always succeeds here and the loop ends exactly
  // at the end of the text.
  while (at < out.size()) {
    const std::size_t end = out.find('\n', at);
    PrintLine(to, out.substr(at, end - at));
    at = end + 1;
  }
  // Buffered output may fail only when flushed, so the flush comes before the status is settled;
  // ferror also catches a write that failed earlier.
  if (std::fflush(to) != 0 || std::ferror(to)) status = exit_status::kOutputFailed;
  return status;
}

}  // namespace quondel::cli
