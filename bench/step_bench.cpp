// Steps per second of MakeStep, measured in one run:
// - against the same step on the direct evaluation of the law, and their ratio, on one
//   thread and at the automatic choice of threads (goals: at least 4 times the direct
//   evaluation's rate on one thread for the start-up table of data, and 30 times at the
//   automatic choice for every scenario of seven moving taons);
// - on the threads of a run, against threads 1 to 14 and the automatic choice, each as a
//   ratio to one thread (goals: at least 2.5 times one thread for the table of data at
//   the best count, 2 times for System7, and never below 0.97 at the automatic choice);
// - each trick of the step switched on and off in turn, the rest on: the tail bounds
//   and absorption of a profile's sum, the pool's home units, the next step's law started
//   ahead, the poll of the machine's load (on a machine that other threads keep busy).
//   A trick has to gain 3 per cent on a row where it is meant to help.
// Each table takes the median over repetitions of each rate.
//
//   step_bench [--benchmark_repetitions=N] [--benchmark_min_time=S] [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "common/number_text.h"
#include "fake_controls.h"
#include "law/step_units.h"
#include "motion/cores.h"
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
    {"TableOfData-E", kStartupRows, Structure::TableOfData, LawForm::E},
    {"TableOfData-PE", kStartupRows, Structure::TableOfData, LawForm::PE},
    {"TableOfData-PES", kStartupRows, Structure::TableOfData, LawForm::PES},  // the start-up scenario
    {"TableOfData-PESE", kStartupRows, Structure::TableOfData, LawForm::PESE},
    {"System1", PresetRows(1), Structure::System1, LawForm::PES},  // 2 moving
    {"System7", PresetRows(7), Structure::System7, LawForm::PES},  // 7 moving
};

// Against the direct evaluation.
const char* const kDirectScenarios[] = {"TableOfData-PES", "TableOfData-PESE", "System1", "System7"};

constexpr int kThreadCounts[] = {1, 2, 4, 6, 8, 10, 12, 14, StepThreads::kAutomatic};

enum class Trick { TailBounds, HomeUnits, StartAhead, LoadPoll };
struct TrickRow {
  Trick trick;
  const char* scenario;
  int threads;
  bool busy;  // other threads keep every core busy
};
const char* TrickName(Trick trick) {
  constexpr const char* kNames[] = {"tail bounds", "home units", "start ahead", "load poll"};
  return kNames[static_cast<int>(trick)];
}
// The rows where each trick is meant to help.
const TrickRow kTrickRows[] = {
    {Trick::TailBounds, "TableOfData-PES", 1, false},
    {Trick::TailBounds, "TableOfData-PESE", 1, false},
    {Trick::TailBounds, "System1", 1, false},
    {Trick::TailBounds, "System7", 1, false},
    {Trick::HomeUnits, "TableOfData-E", 8, false},
    {Trick::HomeUnits, "TableOfData-PES", 8, false},
    {Trick::HomeUnits, "System7", 8, false},
    {Trick::HomeUnits, "System7", StepThreads::kAutomatic, false},
    {Trick::StartAhead, "TableOfData-E", 8, false},
    {Trick::StartAhead, "TableOfData-PES", 8, false},
    {Trick::StartAhead, "System7", 8, false},
    {Trick::StartAhead, "System7", StepThreads::kAutomatic, false},
    {Trick::LoadPoll, "TableOfData-PES", StepThreads::kAutomatic, true},
    {Trick::LoadPoll, "System7", StepThreads::kAutomatic, true},
};

const Scenario& ScenarioNamed(const std::string& name) {
  for (const Scenario& s : kScenarios)
    if (name == s.name) return s;
  return kScenarios[0];
}

StepTricks WithOff(Trick trick) {
  StepTricks tricks;
  switch (trick) {
    case Trick::TailBounds: tricks.law.tail_bounds = false; break;
    case Trick::HomeUnits: tricks.home_units = false; break;
    case Trick::StartAhead: tricks.start_ahead = false; break;
    case Trick::LoadPoll: tricks.load_poll = false; break;
  }
  return tricks;
}

// A thread on every core, spinning, for as long as it lives: a machine that other
// programs keep busy.
class BusyMachine {
 public:
  BusyMachine() {
    for (int i = 0; i < FreeCores(); ++i)
      spinners_.emplace_back([this] {
        while (!stop_.load(std::memory_order_relaxed)) {
        }
      });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // running before the run looks
  }
  ~BusyMachine() {
    stop_.store(true);
    for (std::thread& t : spinners_) t.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> spinners_;
};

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

void BM_Direct(benchmark::State& state, const Scenario* scenario) {
  RunSteps(state, *scenario, MakeDirectStep);
}

void RunOnThreads(benchmark::State& state, const Scenario& scenario, int count, const StepTricks& tricks) {
  StepThreads threads(count, 0, tricks);
  RunSteps(state, scenario, [&](TaonTable& t, Controls& c) { MakeStep(t, c, threads); });
  const int moving = MovingTaonCount(scenario.structure);
  state.counters["threads"] =
      threads.ForStep(moving, StepUnits::CountFor(scenario.structure, scenario.law, moving));
}

void BM_Threads(benchmark::State& state, const Scenario* scenario, int count) {
  RunOnThreads(state, *scenario, count, {});
}

void BM_Trick(benchmark::State& state, const TrickRow* row, bool on) {
  std::optional<BusyMachine> busy;
  if (row->busy) busy.emplace();
  RunOnThreads(state, ScenarioNamed(row->scenario), row->threads, on ? StepTricks{} : WithOff(row->trick));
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
    std::printf("\n%-17s %14s %14s %8s %14s %8s\n", "scenario", "steps/s step", "steps/s direct", "ratio",
                "steps/s auto", "ratio");
    for (const char* name : kDirectScenarios) {
      const double one = Median(ThreadsKey(name, 1)),
                   automatic = Median(ThreadsKey(name, StepThreads::kAutomatic)),
                   direct = Median("MakeDirectStep/" + std::string(name));
      if (one == 0 || direct == 0) continue;
      std::printf("%-17s %14.0f %14.0f %7.2fx %14.0f %7.2fx\n", name, one, direct, one / direct, automatic,
                  automatic / direct);
    }
    std::printf("\nthreads: steps/s (ratio to 1 thread); auto: the threads chosen\n%-17s", "scenario");
    for (const int count : kThreadCounts) std::printf(" %19s", ThreadsName(count).c_str());
    std::printf("\n");
    for (const Scenario& s : kScenarios) {
      const double one = Median(ThreadsKey(s.name, 1));
      if (one == 0) continue;
      std::printf("%-17s", s.name);
      for (const int count : kThreadCounts) {
        const double rate = Median(ThreadsKey(s.name, count));
        char cell[40];
        if (count == StepThreads::kAutomatic)
          std::snprintf(cell, sizeof cell, "%.0f (%.2fx, %g)", rate, rate / one,
                        chosen_[ThreadsKey(s.name, count)]);
        else
          std::snprintf(cell, sizeof cell, "%.0f (%.2fx)", rate, rate / one);
        std::printf(" %19s", cell);
      }
      std::printf("\n");
    }
    std::printf("\ntricks: steps/s with each on and off, the rest on\n%-12s %-17s %-10s %12s %12s %8s\n",
                "trick", "scenario", "threads", "on", "off", "gain");
    for (const TrickRow& row : kTrickRows) {
      const double on = Median(TrickKey(row, true)), off = Median(TrickKey(row, false));
      if (on == 0 || off == 0) continue;
      char threads[32];
      std::snprintf(threads, sizeof threads, "%s%s", ThreadsName(row.threads).c_str(),
                    row.busy ? " busy" : "");
      std::printf("%-12s %-17s %-10s %12.0f %12.0f %+7.1f%%\n", TrickName(row.trick), row.scenario, threads,
                  on, off, 100 * (on / off - 1));
    }
  }

  static std::string ThreadsKey(const std::string& scenario, int count) {
    return "Threads/" + scenario + "/" + ThreadsName(count);
  }
  static std::string TrickKey(const TrickRow& row, bool on) {
    std::string name = TrickName(row.trick);
    std::replace(name.begin(), name.end(), ' ', '-');
    return "Trick/" + name + "/" + row.scenario + "/" + ThreadsName(row.threads) + (row.busy ? "-busy" : "") +
           (on ? "/on" : "/off");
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
  for (const char* name : kDirectScenarios)
    benchmark::RegisterBenchmark((std::string("MakeDirectStep/") + name).c_str(), BM_Direct,
                                 &ScenarioNamed(name));
  // Interleaved, so that a busy spell of the machine touches every count alike.
  for (const Scenario& s : kScenarios)
    for (const int count : kThreadCounts)
      benchmark::RegisterBenchmark(RatioReporter::ThreadsKey(s.name, count).c_str(), BM_Threads, &s, count)
          ->UseRealTime();
  for (const TrickRow& row : kTrickRows)
    for (const bool on : {true, false})
      benchmark::RegisterBenchmark(RatioReporter::TrickKey(row, on).c_str(), BM_Trick, &row, on)
          ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
