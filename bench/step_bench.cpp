// Steps per second of MakeStep against the same step on the direct evaluation of the
// law, measured in one run, and their ratio. The goal: at least 4 times the direct
// evaluation's rate on the start-up table of data.
//
//   step_bench [--benchmark_repetitions=N] [--benchmark_min_time=S]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "fake_controls.h"
#include "motion/time_step.h"
#include "scenarios/presets.h"
#include "scenarios/scenario_ops.h"

namespace quondel {
namespace {

struct Scenario {
  const char* name;
  const ScenarioRows& rows;
  Structure structure;
};

const Scenario kScenarios[] = {
    {"TableOfData", kStartupRows, Structure::TableOfData},  // 7 moving under PES
    {"System1", PresetRows(1), Structure::System1},         // 2 moving
    {"System7", PresetRows(7), Structure::System7},         // 7 moving
};

// Both variants step through the same states: the first steps of the run from the load,
// again and again.
constexpr int kStepsBeforeReload = 1000;

void Load(const ScenarioRows& rows, TaonTable& t, FakeControls& controls) {
  for (int i = 1; i <= kTaonCount; ++i) {
    StoreTaon(t, i, rows[static_cast<std::size_t>(i - 1)]);
    controls.SetBoxText(Box::A, i, ValueToText(t.ParamA[i], "."));
  }
  CopyCurToNext(t);
  t.Different = 0.0005L;
}

template <void (*Step)(TaonTable&, Controls&)>
void BM_Step(benchmark::State& state, const Scenario* scenario) {
  FakeControls controls;
  controls.scale = std::nullopt;  // the drawing then costs almost nothing
  controls.structure = scenario->structure;
  controls.law = LawForm::PES;
  TaonTable loaded;
  Load(scenario->rows, loaded, controls);
  TaonTable t = loaded;
  int steps = 0;
  for (auto _ : state) {
    Step(t, controls);
    if (++steps == kStepsBeforeReload) t = loaded, steps = 0;
  }
  benchmark::DoNotOptimize(t.CurX[1]);
  state.SetItemsProcessed(state.iterations());
}

// The console report, then the ratio of each scenario's two rates.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const auto it = run.counters.find("items_per_second");
      if (it != run.counters.end())
        rates_[run.run_name.function_name + "/" + run.run_name.args].push_back(it->second);
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-12s %16s %16s %8s\n", "scenario", "steps/s step", "steps/s direct", "ratio");
    for (const Scenario& s : kScenarios) {
      const double fast = Mean("MakeStep/" + std::string(s.name)),
                   direct = Mean("MakeDirectStep/" + std::string(s.name));
      if (fast == 0 || direct == 0) continue;
      std::printf("%-12s %16.0f %16.0f %7.2fx\n", s.name, fast, direct, fast / direct);
    }
  }

 private:
  double Mean(const std::string& key) const {
    for (const auto& [name, values] : rates_) {
      if (name.find(key) == std::string::npos) continue;
      double sum = 0;
      for (const double v : values) sum += v;
      return sum / static_cast<double>(values.size());
    }
    return 0;
  }
  std::map<std::string, std::vector<double>> rates_;
};

}  // namespace
}  // namespace quondel

int main(int argc, char** argv) {
  using namespace quondel;
  for (const Scenario& s : kScenarios) {
    benchmark::RegisterBenchmark((std::string("MakeStep/") + s.name).c_str(), BM_Step<MakeStep>, &s);
    benchmark::RegisterBenchmark((std::string("MakeDirectStep/") + s.name).c_str(), BM_Step<MakeDirectStep>,
                                 &s);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
