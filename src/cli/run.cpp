// RunScenario: the window's run without the window, its outputs along the way and at
// the end.
#include "cli/run.h"

#include <cerrno>
#include <chrono>

#include "cli/archive_options.h"
#include "cli/file_identity.h"
#include "cli/sheet.h"
#include "cli/trace_writer.h"
#include "common/errors.h"
#include "common/file_bytes.h"
#include "motion/time_step.h"
#include "picture/field_png.h"
#include "state/archive_appender.h"
#include "state/taon_record.h"

namespace quondel::cli {

namespace {

using Clock = std::chrono::steady_clock;

// Writes one output; a failure is the run's to report, and the other outputs go on.
template <typename Write>
void WriteOutput(RunReport& report, const char* what, const std::string& name, Write&& write) {
  try {
    // A failed write lands in one of the handlers below, so an output is listed under written or
    // under failures, not both. An exception that neither handler matches passes through to the
    // caller.
    write();
    report.written.push_back(std::string(what) + " " + name);
  } catch (const FileError& e) {
    // The program's messages have no name for this one: "I/O error 32" would say little.
    const std::string message = e.code() == EPIPE ? "Broken pipe" : e.what();
    report.failures.push_back(std::string(what) + " " + name + ": " + message);
  } catch (const std::exception& e) {
    report.failures.push_back(std::string(what) + " " + name + ": " + e.what());
  }
}

// The outputs written while the run goes: trace rows, pictures, checkpoints.
class RunOutputs : public StepWatcher {
 public:
  RunOutputs(const RunPlan& plan, const RunSettings& settings, const OutputSettings& extras,
             const HeadlessControls& controls, const std::atomic<bool>& stop, RunReport& report)
      : plan_(plan),
        settings_(settings),
        extras_(extras),
        controls_(controls),
        stop_(stop),
        report_(report) {}

  std::optional<TraceWriter> trace;
  std::int64_t traced = -1;  // the last step whose rows are written
  std::int64_t pictured = -1;
  std::int64_t checkpoint_step = -1;

  void Starting(const TaonTable& table) override {
    if (trace) trace->Step(table.TimeCount, table);
    traced = table.TimeCount;
    // /dev/null takes any output, an archive too: nothing is appended.
    if (!plan_.outputs.archive.empty() && !IsNullDevice(plan_.outputs.archive)) {
      try {
        archive_.emplace(plan_.outputs.archive, ArchiveSettingsOf(settings_, plan_, table.Different));
      } catch (const QuondelError& e) {
        ArchiveFailed(e.what());
      }
    }
  }

  // The snapshot at the table's step, unless the archive holds one at it or after it: a
  // run again with an archive it wrote before goes on after the archive's last snapshot.
  void Archive(const TaonTable& table) {
    if (!archive_) return;
    const std::int64_t step = table.TimeCount;
    if (archive_->last_step() && *archive_->last_step() >= step) return;
    try {
      archive_->Append(step, PackStateRecord(table));
    } catch (const QuondelError& e) {
      ArchiveFailed(e.what());
    }
  }

  // Waits for the snapshots handed over: whether the archive holds any.
  bool ArchiveWritten() {
    if (!archive_) return false;
    try {
      return archive_->Finish() > 0;
    } catch (const QuondelError& e) {
      ArchiveFailed(e.what());
      return false;
    }
  }

  void Stepped(const TaonTable& table) override {
    const std::int64_t step = table.TimeCount;
    if (step % settings_.every == 0) {
      if (trace) trace->Step(step, table);
      traced = step;
    }
    if (extras_.picture_every > 0 && step % extras_.picture_every == 0) Picture(step);
    if (extras_.archive_every > 0 && step % extras_.archive_every == 0) Archive(table);
    if (extras_.checkpoint > 0 && step % extras_.checkpoint == 0) {
      try {
        ReplaceFileBytes(plan_.outputs.save, PackStateRecord(table));
        checkpoint_step = step;
      } catch (const FileError& e) {
        if (!checkpoint_failed_)
          report_.failures.push_back("checkpoint " + plan_.outputs.save + " at step " + std::to_string(step) +
                                     ": " + e.what());
        checkpoint_failed_ = true;
      }
    }
  }

  // Relaxed order is enough because the flag stands alone: no other data is read on the strength
  // of it.
  bool StopWanted() override { return stop_.load(std::memory_order_relaxed); }

  void Picture(std::int64_t step) {
    const std::string name = StepName(plan_.outputs.picture, step);
    pictured = step;
    // The last picture of a run that ended early has a name that no check saw.
    if (plan_.guard && !plan_.guard->frames().Holds(step))
      if (const auto refused = plan_.guard->Claim(name)) {
        report_.failures.push_back("picture " + name + ": " + *refused);
        return;
      }
    WriteOutput(report_, "picture", name,
                [&] { SaveFieldPicture(controls_.field(), kFieldWidth, kFieldHeight, name); });
  }

 private:
  const RunPlan& plan_;
  const RunSettings& settings_;
  const OutputSettings& extras_;
  const HeadlessControls& controls_;
  const std::atomic<bool>& stop_;
  RunReport& report_;
  bool checkpoint_failed_ = false;
  std::optional<ArchiveAppender> archive_;

  // The first failure ends the archive's appends: a later snapshot without the one
  // that failed would leave a gap no reader sees.
  void ArchiveFailed(const std::string& what) {
    report_.failures.push_back("archive " + plan_.outputs.archive + ": " + what);
    archive_.reset();
  }
};

}  // namespace

RunReport RunScenario(const RunPlan& plan, const RunSettings& given, RunWatch& watch,
                      const std::atomic<bool>& stop, const OutputSettings& extras) {
  const RunSettings settings = SettingsForScenario(given, plan.scenario);
  const Clock::time_point start = Clock::now();
  watch.started_ns.store(
      std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count());
  watch.steps_done.store(0);
  watch.running.store(true);
  RunReport report;
  report.started = true;
  const Structure structure = settings.structure.value_or(plan.scenario.OwnStructure());
  report.structure = structure;
  report.law = settings.law;
  HeadlessControls controls(plan.scenario.OwnStructure(), settings.law, settings.brake, settings.scale);
  RunOutputs outputs(plan, settings, extras, controls, stop, report);
  if (!plan.outputs.trace.empty()) {
    try {
      outputs.trace.emplace(plan.outputs.trace, MovingTaonCount(structure));
    } catch (const FileError& e) {
      report.failures.push_back("trace " + plan.outputs.trace + ": " + e.what());
    }
  }

  report.result =
      RunFamilyMember(plan.scenario, plan.run.values, settings, controls, &outputs, &watch.steps_done);
  report.result.checkpoint_step = outputs.checkpoint_step;
  const RunResult& result = report.result;
  report.steps_done = result.steps_done;
  if (result.end.kind == RunEndKind::Faulted)
    report.fault = "step " + std::to_string(result.end.fault_step) + ": " + result.end.fault;
  if (result.end.stop) report.stopped = StopText(*result.end.stop, RunStopConditions(settings));
  report.interrupted = result.end.kind == RunEndKind::Interrupted || stop.load();

  if (!report.interrupted) {
    const TaonTable& table = result.table;
    if (outputs.trace)
      WriteOutput(report, "trace", plan.outputs.trace, [&] {
        if (outputs.traced != report.steps_done) outputs.trace->Step(report.steps_done, table);
        outputs.trace->Commit();
      });
    if (!plan.outputs.picture.empty() && outputs.pictured != report.steps_done)
      outputs.Picture(report.steps_done);
    if (!plan.outputs.save.empty())
      WriteOutput(report, "state", plan.outputs.save,
                  [&] { ReplaceFileBytes(plan.outputs.save, PackStateRecord(table)); });
    if (!plan.outputs.archive.empty()) {
      outputs.Archive(table);
      if (outputs.ArchiveWritten()) report.written.push_back("archive " + plan.outputs.archive);
    }
    if (extras.thumbnail) report.thumbnail = SheetThumbnail(controls.field());
  }
  report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  watch.ended.store(true);
  return report;
}

}  // namespace quondel::cli
