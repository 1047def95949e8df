// The cost of a run's measures and stop conditions, measured in one run as a ratio: the
// same steps through MakeSteps with all three stop conditions set (far enough never to
// be met) against MakeStep alone, on one thread, from the start-up table of data and
// from System7 (goal: at least 0.97, that is at most 3 % of the step).
//
//   family_bench [--benchmark_repetitions=N]
#include <benchmark/benchmark.h>

#include <chrono>

#include "motion/time_step.h"
#include "runs/headless_run.h"
#include "runs/run_steps.h"
#include "runs/scenario_source.h"

namespace quondel {
namespace {

using Clock = std::chrono::steady_clock;

Scenario Named(const std::string& name) { return ScenarioFromArgument(name); }

double Seconds(const Scenario& scenario, std::int64_t steps, bool measured) {
  TaonTable table;
  HeadlessControls controls(scenario.OwnStructure(), LawForm::PES, Brake::Brake1, Scale::Sc3);
  LoadScenario(scenario, table, controls);
  StepThreads threads(1);
  const Clock::time_point start = Clock::now();
  if (measured) {
    RunMeasures measures;
    const StopConditions stops{1e300L, 1e-300L, 1e300L, {}, {}, {}};
    if (MakeSteps(table, controls, threads, steps, stops, measures).kind != RunEndKind::Completed)
      std::abort();
    benchmark::DoNotOptimize(measures.closest.distance);
  } else {
    for (std::int64_t n = 0; n < steps; ++n) MakeStep(table, controls, threads);
  }
  benchmark::DoNotOptimize(table.CurX[1]);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Each iteration makes both, one after the other, so that both see the same machine.
void BM_MeasuredAgainstPlain(benchmark::State& state, std::string name) {
  const Scenario scenario = Named(name);
  const std::int64_t steps = state.range(0);
  double plain = 0, measured = 0;
  for (auto _ : state) {
    plain += Seconds(scenario, steps, false);
    measured += Seconds(scenario, steps, true);
  }
  const double total = static_cast<double>(steps) * static_cast<double>(state.iterations());
  state.counters["plain/s"] = total / plain;
  state.counters["measured/s"] = total / measured;
  state.counters["ratio"] = plain / measured;
}

BENCHMARK_CAPTURE(BM_MeasuredAgainstPlain, start_up, std::string("start-up"))
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MeasuredAgainstPlain, System7, std::string("System7"))
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quondel

BENCHMARK_MAIN();
