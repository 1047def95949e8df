// The cost of the chaos indicator, measured in one run as a ratio: a run of System7
// through MakeSteps with its twin beside it against the same run alone (goal: at most
// 2.1 times the run alone), with the run and the twin each on one thread or on the
// automatic choice of threads.
//
//   chaos_bench [--benchmark_repetitions=N]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "runs/chaos_twin.h"
#include "runs/headless_run.h"
#include "runs/run_steps.h"
#include "runs/scenario_source.h"

namespace quondel {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(std::int64_t steps, int run_threads, bool twinned, int twin_threads) {
  TaonTable table;
  const Scenario scenario = ScenarioFromArgument("System7");
  HeadlessControls controls(scenario.OwnStructure(), LawForm::PES, Brake::Brake1, Scale::Sc3);
  LoadScenario(scenario, table, controls);
  StepThreads threads(run_threads);
  RunMeasures measures;
  const Clock::time_point start = Clock::now();
  if (twinned) {
    ChaosSettings settings;
    settings.threads = twin_threads;
    ChaosTwin twin(table, controls, settings);
    ChaosWatcher watcher(twin);
    if (MakeSteps(table, controls, threads, steps, {}, measures, &watcher).kind != RunEndKind::Completed ||
        twin.result().end != ChaosEndKind::Running)
      std::abort();
    benchmark::DoNotOptimize(twin.result().log_sum);
  } else if (MakeSteps(table, controls, threads, steps, {}, measures).kind != RunEndKind::Completed) {
    std::abort();
  }
  benchmark::DoNotOptimize(table.CurX[1]);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each iteration makes both, one after the other, so that both see the same machine.
void BM_TwinnedAgainstAlone(benchmark::State& state) {
  const std::int64_t steps = state.range(0);
  const int run_threads = static_cast<int>(state.range(1));
  const int twin_threads = static_cast<int>(state.range(2));
  double alone = 0, twinned = 0;
  for (auto _ : state) {
    alone += Seconds(steps, run_threads, false, 0);
    twinned += Seconds(steps, run_threads, true, twin_threads);
  }
  const double total = static_cast<double>(steps) * static_cast<double>(state.iterations());
  state.counters["alone/s"] = total / alone;
  state.counters["twinned/s"] = total / twinned;
  state.counters["ratio"] = twinned / alone;
}

// Arguments: steps, the run's threads, the twin's (0: the automatic choice).
BENCHMARK(BM_TwinnedAgainstAlone)
    ->ArgNames({"steps", "run", "twin"})
    ->Args({10000, 1, 1})
    ->Args({10000, StepThreads::kAutomatic, 1})
    ->Args({10000, StepThreads::kAutomatic, StepThreads::kAutomatic})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quondel

BENCHMARK_MAIN();
