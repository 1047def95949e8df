// The archive of a run, measured in one run:
// - reopening the snapshot in the middle of an archive of 10^4 snapshots, a run of 10^7
//   steps with one every 1000 steps: the file opened, its header and last snapshot
//   checked, the step found by halving (goal: under 50 ms), and the same by its index;
// - the cost of one append (one write and its fdatasync), beside 1000 steps of System7
//   on one thread, and 1000 steps followed by an append: the ratio of the last two is
//   what --archive-every 1000 adds to a run (goal: at most 1.02).
//
//   archive_bench [--benchmark_repetitions=N] [--benchmark_min_time=S] [--benchmark_filter=...]
//
// The archives are written under the system's temporary folder (TMPDIR), on the disk
// whose fdatasync the appends wait for.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "motion/time_step.h"
#include "runs/headless_controls.h"
#include "scenarios/refresh.h"
#include "state/run_archive.h"
#include "state/taon_record.h"
#include "temp_folder.h"

namespace quondel {
namespace {

constexpr std::int64_t kSnapshots = 10000, kEvery = 1000;
const ArchiveSettings kSettings{Structure::System7, LawForm::PES, Brake::Brake1, Scale::Sc3, 0.01L};

struct Run {
  TaonTable table;
  HeadlessControls controls{Structure::System7, LawForm::PES, Brake::Brake1, Scale::Sc3};
  Run() { RefreshClick(table, controls); }
};

// The archive of a run of 10^7 steps, made once.
const std::string& LongArchive() {
  static test::TempFolder folder("archive-bench");
  static const std::string path = [] {
    const std::string p = (folder.path() / "long.qarc").string();
    Run run;
    const TaonRecordBytes record = PackStateRecord(run.table);
    ArchiveWriter writer(p, kSettings);
    for (std::int64_t i = 1; i <= kSnapshots; ++i) writer.Append(i * kEvery, record);
    return p;
  }();
  return path;
}

void BM_ReopenMiddleSnapshotByStep(benchmark::State& state) {
  const std::string& path = LongArchive();
  for (auto _ : state) {
    const RunArchive archive(path);
    benchmark::DoNotOptimize(archive.AtStep(kSnapshots / 2 * kEvery));
  }
}
BENCHMARK(BM_ReopenMiddleSnapshotByStep)->Unit(benchmark::kMicrosecond);

void BM_ReopenMiddleSnapshotByIndex(benchmark::State& state) {
  const std::string& path = LongArchive();
  for (auto _ : state) {
    const RunArchive archive(path);
    benchmark::DoNotOptimize(archive.At(kSnapshots / 2));
  }
}
BENCHMARK(BM_ReopenMiddleSnapshotByIndex)->Unit(benchmark::kMicrosecond);

void BM_Append(benchmark::State& state) {
  test::TempFolder folder("archive-bench");
  Run run;
  const TaonRecordBytes record = PackStateRecord(run.table);
  ArchiveWriter writer((folder.path() / "append.qarc").string(), kSettings);
  std::int64_t step = 0;
  for (auto _ : state) writer.Append(step += kEvery, record);
}
BENCHMARK(BM_Append)->Unit(benchmark::kMicrosecond);

// 1000 steps, with or without the append that --archive-every 1000 makes after them.
// With it, append_share is the appends' time over the steps' time, both timed in the
// same iterations, so that the load of a shared machine touches both alike.
void ThousandSteps(benchmark::State& state, bool archived) {
  using Clock = std::chrono::steady_clock;
  test::TempFolder folder("archive-bench");
  Run run;
  std::unique_ptr<ArchiveWriter> writer;
  if (archived) writer = std::make_unique<ArchiveWriter>((folder.path() / "run.qarc").string(), kSettings);
  Clock::duration stepping{}, appending{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    for (int k = 0; k < kEvery; ++k) MakeStep(run.table, run.controls);
    const Clock::time_point stepped = Clock::now();
    if (writer) writer->Append(run.table.TimeCount, PackStateRecord(run.table));
    stepping += stepped - start;
    appending += Clock::now() - stepped;
  }
  if (writer) state.counters["append_share"] = std::chrono::duration<double>(appending) / stepping;
}
void BM_ThousandSteps(benchmark::State& state) { ThousandSteps(state, false); }
void BM_ThousandStepsAndAnAppend(benchmark::State& state) { ThousandSteps(state, true); }
BENCHMARK(BM_ThousandSteps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThousandStepsAndAnAppend)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quondel

BENCHMARK_MAIN();
