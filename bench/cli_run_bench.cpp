// quondel-run's speed, measured in one run as ratios:
// - one run through RunScenario, the function the program runs, with a picture and a
//   trace row every 1000 steps, against MakeStep alone on the same headless controls
//   from the same load (goal: at least 0.97);
// - K runs side by side through RunSideBySide against one run alone, as total steps per
//   second (goal: at least 0.8 K), for K = 1, 2, 4, ... up to the cores;
// - one run through RunScenario with --archive-every 1000 against the same run without
//   an archive, alternating (goal: archived_ratio, the time with over the time without,
//   at most 1.02).
// The outputs go to a fresh folder under TMPDIR (or /tmp).
//
//   cli_run_bench [--benchmark_filter=Run|SideBySide|Archive] [--benchmark_repetitions=N]
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/run.h"
#include "cli/side_by_side.h"
#include "motion/cores.h"
#include "motion/time_step.h"
#include "runs/headless_controls.h"
#include "runs/scenario_source.h"
#include "temp_folder.h"

namespace quondel::cli {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Removed with everything in it when the program ends.
const fs::path& OutputFolder() {
  static const test::TempFolder folder("quondel-run-bench");
  return folder.path();
}

RunPlan PlanFor(const std::string& scenario, const std::string& tag) {
  const fs::path base = OutputFolder() / (scenario + "-" + tag);
  return {ScenarioFromArgument(scenario), {base.string() + ".png", base.string() + ".csv", ""}, {}};
}

// threads: of each step, as --threads gives it; 0 chooses as quondel-run does.
RunSettings SettingsFor(std::int64_t steps, int threads) {
  RunSettings settings;
  settings.steps = steps;
  settings.every = 1000;
  settings.threads = threads;
  return settings;
}

// MakeStep alone, N times, from the load that the run makes, on the threads a run has.
double StepAloneSeconds(const RunPlan& plan, const RunSettings& settings) {
  TaonTable table;
  HeadlessControls controls(plan.scenario.OwnStructure(), settings.law, settings.brake, settings.scale);
  LoadScenario(plan.scenario, table, controls);
  StepThreads threads(settings.threads, settings.cores);
  const Clock::time_point start = Clock::now();
  for (std::int64_t n = 0; n < settings.steps; ++n) MakeStep(table, controls, threads);
  const double seconds = Seconds(Clock::now() - start);
  benchmark::DoNotOptimize(table.CurX[1]);
  return seconds;
}

double RunSeconds(const RunPlan& plan, const RunSettings& settings, const OutputSettings& extras = {}) {
  RunWatch watch;
  const std::atomic<bool> stop{false};
  const Clock::time_point start = Clock::now();
  const RunReport report = RunScenario(plan, settings, watch, stop, extras);
  const double seconds = Seconds(Clock::now() - start);
  if (report.fault || !report.failures.empty()) std::abort();
  return seconds;
}

// Each iteration makes both, one after the other, so that both see the same machine.
void BM_RunAgainstStep(benchmark::State& state, std::string scenario) {
  const RunPlan plan = PlanFor(scenario, "run");
  const RunSettings settings = SettingsFor(state.range(0), static_cast<int>(state.range(1)));
  double alone = 0, run = 0;
  for (auto _ : state) {
    alone += StepAloneSeconds(plan, settings);
    run += RunSeconds(plan, settings);
  }
  const double steps = static_cast<double>(settings.steps) * static_cast<double>(state.iterations());
  state.counters["step_alone/s"] = steps / alone;
  state.counters["run/s"] = steps / run;
  state.counters["ratio"] = alone / run;
}

// The run with a snapshot every 1000 steps, each one on the disk before the run goes
// on, and without; a fresh archive each time, so that every snapshot is appended.
void BM_ArchiveAgainstRun(benchmark::State& state, std::string scenario) {
  RunPlan plain = PlanFor(scenario, "plain"), archived = PlanFor(scenario, "archived");
  plain.outputs = {};
  archived.outputs = {};
  archived.outputs.archive = (OutputFolder() / (scenario + ".qarc")).string();
  const RunSettings settings = SettingsFor(state.range(0), static_cast<int>(state.range(1)));
  const OutputSettings extras{.archive_every = 1000};
  double without = 0, with = 0;
  for (auto _ : state) {
    without += RunSeconds(plain, settings, extras);
    fs::remove(archived.outputs.archive);
    with += RunSeconds(archived, settings, extras);
  }
  const double steps = static_cast<double>(settings.steps) * static_cast<double>(state.iterations());
  state.counters["without/s"] = steps / without;
  state.counters["with/s"] = steps / with;
  state.counters["archived_ratio"] = with / without;
}

class Quiet : public SideBySideObserver {
 public:
  void Tick(const std::vector<UnderWay>&) override {}
  void Ended(const RunPlan&, RunReport& report) override {
    if (report.fault || !report.failures.empty()) std::abort();
  }
  void NeverStarted(std::size_t, std::size_t) override { std::abort(); }
};

double SideBySideSeconds(const std::vector<RunPlan>& plans, const RunSettings& settings) {
  Quiet quiet;
  const std::atomic<bool> stop{false};
  const Clock::time_point start = Clock::now();
  RunSideBySide(plans, settings, static_cast<int>(plans.size()), stop, quiet);
  return Seconds(Clock::now() - start);
}

// K runs of System7 side by side, and one alone, in each iteration; each step on one
// thread, so that the runs alone share the cores.
void BM_SideBySide(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  const RunSettings settings = SettingsFor(state.range(1), 1);
  std::vector<RunPlan> one = {PlanFor("System7", "alone")}, many;
  for (int i = 0; i < k; ++i) many.push_back(PlanFor("System7", "side-" + std::to_string(i)));
  double alone = 0, side = 0;
  for (auto _ : state) {
    alone += SideBySideSeconds(one, settings);
    side += SideBySideSeconds(many, settings);
  }
  const double steps = static_cast<double>(settings.steps) * static_cast<double>(state.iterations());
  state.counters["one/s"] = steps / alone;
  state.counters["k_runs/s"] = steps * k / side;
  state.counters["k_ratio"] = steps * k / side / (steps / alone);
  state.counters["goal"] = 0.8 * k;
}

}  // namespace
}  // namespace quondel::cli

int main(int argc, char** argv) {
  using namespace quondel::cli;
  // About two seconds a round for each scenario.
  const struct {
    const char* scenario;
    std::int64_t steps;
  } runs[] = {{"System1", 300000}, {"System7", 60000}, {"start-up", 60000}};
  for (const auto& r : runs)
    benchmark::RegisterBenchmark(("Run/" + std::string(r.scenario)).c_str(), BM_RunAgainstStep,
                                 std::string(r.scenario))
        ->ArgNames({"steps", "threads"})
        ->Args({r.steps, 1})
        ->Args({r.steps, 0})
        ->Iterations(3)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
  for (const auto& r : runs)
    benchmark::RegisterBenchmark(("Archive/" + std::string(r.scenario)).c_str(), BM_ArchiveAgainstRun,
                                 std::string(r.scenario))
        ->ArgNames({"steps", "threads"})
        ->Args({r.steps, 1})
        ->Iterations(3)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
  auto* side = benchmark::RegisterBenchmark("SideBySide/System7", BM_SideBySide);
  const int cores = quondel::FreeCores();
  for (int k = 1; k < cores; k *= 2) side->Args({k, 30000});
  side->Args({cores, 30000})->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
