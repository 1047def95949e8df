// The check of every output name before a family runs, measured in one run against the
// --dry-run of the same family, which makes each run's name and values and prints
// them (goal: a check no slower than that, for a million names or more, and at most
// 100 MiB). Each check is made in a fresh, empty folder under TMPDIR (or /tmp) and
// passes; the peak memory of the whole program is given as peak_MiB.
//
//   output_check_bench [--benchmark_filter=Check/...]
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/run_plan.h"
#include "common/number_text.h"
#include "temp_folder.h"

namespace quondel::cli {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

CommandLine Command(std::vector<std::string> arguments, bool dry_run) {
  arguments.insert(arguments.begin(), "quondel-run");
  if (dry_run) arguments.push_back("--dry-run");
  return ParseCommandLine(arguments).command;
}

// What --dry-run does: the family made, then each run's line.
double DryRunSeconds(const CommandLine& command) {
  const Clock::time_point start = Clock::now();
  const FamilyPlan plan = PlanFamily(command);
  std::size_t bytes = 0;
  for (std::uint64_t index = 1; index <= plan.family.size(); ++index) {
    const FamilyRun run = plan.family.Run(index);
    std::string line = std::to_string(index) + "\t" + run.name + "\t";
    for (std::size_t v = 0; v < run.values.size(); ++v)
      line += (v ? " " : "") + run.values[v].name + "=" + ShortestText(run.values[v].value);
    bytes += line.size();
  }
  benchmark::DoNotOptimize(bytes);
  return Seconds(Clock::now() - start);
}

double CheckSeconds(const CommandLine& command) {
  const Clock::time_point start = Clock::now();
  const FamilyPlan plan = PlanFamily(command);
  benchmark::DoNotOptimize(plan.family.size());
  return Seconds(Clock::now() - start);
}

double PeakMiB() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024;
}

// outputs: the output options, "@" standing for the fresh folder.
void BM_Check(benchmark::State& state, std::vector<std::string> family, std::vector<std::string> outputs,
              double names) {
  const test::TempFolder folder("quondel-output-check-bench");
  for (std::string& o : outputs)
    if (o.starts_with("@")) o = (folder.path() / o.substr(1)).string();
  std::vector<std::string> checked = family;
  checked.insert(checked.end(), outputs.begin(), outputs.end());
  const CommandLine dry = Command(family, true), check = Command(checked, false);
  double dry_seconds = 0, check_seconds = 0;
  for (auto _ : state) {
    dry_seconds += DryRunSeconds(dry);
    check_seconds += CheckSeconds(check);
  }
  const double rounds = static_cast<double>(state.iterations());
  state.counters["dry_run_s"] = dry_seconds / rounds;
  state.counters["check_s"] = check_seconds / rounds;
  state.counters["names/s"] = names * rounds / check_seconds;
  state.counters["ratio"] = dry_seconds / check_seconds;
  state.counters["peak_MiB"] = PeakMiB();
}

}  // namespace
}  // namespace quondel::cli

int main(int argc, char** argv) {
  using namespace quondel::cli;
  const std::vector<std::string> million = {"System1",     "--steps", "1",          "--vary",
                                            "A1=0:1:1000", "--vary",  "A2=0:1:1000"};
  const std::vector<std::string> thousand = {"System1", "--steps", "1000", "--vary", "A1=0:1:1000"};
  benchmark::RegisterBenchmark("Check/million_runs_save_index", BM_Check, million,
                               std::vector<std::string>{"--save", "@{index}.elec"}, 1e6)
      ->Unit(benchmark::kSecond)
      ->Iterations(2);
  benchmark::RegisterBenchmark(
      "Check/million_runs_three_outputs_by_name", BM_Check, million,
      std::vector<std::string>{"--save", "@{name}.elec", "--trace", "@{index}.csv", "--picture",
                               "@{index}.png", "--summary", "@family.csv"},
      3e6 + 1)
      ->Unit(benchmark::kSecond)
      ->Iterations(2);
  benchmark::RegisterBenchmark(
      "Check/thousand_runs_of_1000_pictures", BM_Check, thousand,
      std::vector<std::string>{"--picture", "@{index}-{step}.png", "--picture-every", "1"}, 1e6)
      ->Unit(benchmark::kSecond)
      ->Iterations(2);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
