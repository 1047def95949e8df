// Steps per second of MakeStep, measured in one run:
// - against the same step on the direct evaluation of the law, and their ratio (goal:
//   at least 4 times the direct evaluation's rate on the start-up table of data);
// - on the threads of a run, against threads 1, 2, 4 and 8 and the automatic choice,
//   each as a ratio to one thread (goals: at least 2.5 times one thread for the table of
//   data at the best count, 2 times for System7, and never below 0.97 at the automatic
//   choice).
// Each table takes the median over repetitions of each rate.
//
//   step_bench [--benchmark_repetitions=N] [--benchmark_min_time=S] [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/number_text.h"
#include "fake_controls.h"
#include "motion/step_threads.h"
#include "motion/time_step.h"
#include "scenarios/presets.h"
#include "scenarios/scenario_ops.h"

namespace quondel {
namespace {

struct Scenario {
  const char* name;
  const ScenarioRows& rows;
  Structure structure;
  LawForm law;
};

const Scenario kScenarios[] = {
    {"TableOfData", kStartupRows, Structure::TableOfData, LawForm::PES},  // 7 moving under PES
    {"System1", PresetRows(1), Structure::System1, LawForm::PES},         // 2 moving
    {"System7", PresetRows(7), Structure::System7, LawForm::PES},         // 7 moving
};

const Scenario kThreadScenarios[] = {
    {"TableOfData-E", kStartupRows, Structure::TableOfData, LawForm::E},
    {"TableOfData-PE", kStartupRows, Structure::TableOfData, LawForm::PE},
    {"TableOfData-PES", kStartupRows, Structure::TableOfData, LawForm::PES},
    {"TableOfData-PESE", kStartupRows, Structure::TableOfData, LawForm::PESE},
    {"System1", PresetRows(1), Structure::System1, LawForm::PES},
    {"System7", PresetRows(7), Structure::System7, LawForm::PES},
};

constexpr int kThreadCounts[] = {1, 2, 4, 8, StepThreads::kAutomatic};

// Every variant steps through the same states: the first steps of the run from the
// load, again and again.
constexpr int kStepsBeforeReload = 1000;

void Load(const ScenarioRows& rows, TaonTable& t, FakeControls& controls) {
  for (int i = 1; i <= kTaonCount; ++i) {
    StoreTaon(t, i, rows[static_cast<std::size_t>(i - 1)]);
    controls.SetBoxText(Box::A, i, ValueToText(t.ParamA[i], "."));
  }
  CopyCurToNext(t);
  t.Different = 0.0005L;
}

template <typename Step>
void RunSteps(benchmark::State& state, const Scenario& scenario, Step&& step) {
  FakeControls controls;
  controls.scale = std::nullopt;  // the drawing then costs almost nothing
  controls.structure = scenario.structure;
  controls.law = scenario.law;
  TaonTable loaded;
  Load(scenario.rows, loaded, controls);
  TaonTable t = loaded;
  int steps = 0;
  for (auto _ : state) {
    step(t, controls);
    if (++steps == kStepsBeforeReload) t = loaded, steps = 0;
  }
  benchmark::DoNotOptimize(t.CurX[1]);
  state.SetItemsProcessed(state.iterations());
}

template <void (*Step)(TaonTable&, Controls&)>
void BM_Step(benchmark::State& state, const Scenario* scenario) {
  RunSteps(state, *scenario, Step);
}

void BM_Threads(benchmark::State& state, const Scenario* scenario, int count) {
  StepThreads threads(count);
  state.counters["threads"] = threads.ForStep(scenario->structure == Structure::System1 ? 2 : 7);
  RunSteps(state, *scenario, [&](TaonTable& t, Controls& c) { MakeStep(t, c, threads); });
}

std::string ThreadsName(int count) {
  return count == StepThreads::kAutomatic ? "auto" : std::to_string(count);
}

// The console report, then the tables of ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const auto it = run.counters.find("items_per_second");
      if (it != run.counters.end()) rates_[run.run_name.function_name].push_back(it->second);
      const auto threads = run.counters.find("threads");
      if (threads != run.counters.end()) chosen_[run.run_name.function_name] = threads->second;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-12s %16s %16s %8s\n", "scenario", "steps/s step", "steps/s direct", "ratio");
    for (const Scenario& s : kScenarios) {
      const double fast = Median("MakeStep/" + std::string(s.name)),
                   direct = Median("MakeDirectStep/" + std::string(s.name));
      if (fast == 0 || direct == 0) continue;
      std::printf("%-12s %16.0f %16.0f %7.2fx\n", s.name, fast, direct, fast / direct);
    }
    std::printf("\nthreads: steps/s (ratio to 1 thread); auto: the threads chosen\n%-17s", "scenario");
    for (const int count : kThreadCounts) std::printf(" %19s", ThreadsName(count).c_str());
    std::printf("\n");
    for (const Scenario& s : kThreadScenarios) {
      const double one = Median(ThreadsKey(s, 1));
      if (one == 0) continue;
      std::printf("%-17s", s.name);
      for (const int count : kThreadCounts) {
        const double rate = Median(ThreadsKey(s, count));
        char cell[40];
        if (count == StepThreads::kAutomatic)
          std::snprintf(cell, sizeof cell, "%.0f (%.2fx, %g)", rate, rate / one,
                        chosen_[ThreadsKey(s, count)]);
        else
          std::snprintf(cell, sizeof cell, "%.0f (%.2fx)", rate, rate / one);
        std::printf(" %19s", cell);
      }
      std::printf("\n");
    }
  }

  static std::string ThreadsKey(const Scenario& s, int count) {
    return "Threads/" + std::string(s.name) + "/" + ThreadsName(count);
  }

 private:
  double Median(const std::string& key) const {
    const auto it = rates_.find(key);
    if (it == rates_.end() || it->second.empty()) return 0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  std::map<std::string, std::vector<double>> rates_;
  std::map<std::string, double> chosen_;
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
  // Interleaved, so that a busy spell of the machine touches every count alike.
  for (const Scenario& s : kThreadScenarios)
    for (const int count : kThreadCounts)
      benchmark::RegisterBenchmark(RatioReporter::ThreadsKey(s, count).c_str(), BM_Threads, &s, count)
          ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
