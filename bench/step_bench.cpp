// Steps per second of MakeStep, measured in one run:
// - against the same step on the direct evaluation of the law, and their ratio, on one
//   thread and at the automatic choice of threads (goals: at least 4 times the direct
//   evaluation's rate on one thread for the start-up table of data, and 30 times at the
//   automatic choice for every scenario of seven moving taons);
// - on the threads of a run, against threads 1 to 14 and the automatic choice, each as a
//   ratio to one thread (goals: at least 2.5 times one thread for the table of data at
//   the best count, 2 times for System7, and never below 0.97 at the automatic choice);
// - each trick of the step switched on and off in turn, the rest on: the tail bounds
//   and absorption of a profile's sum, the next step's law started ahead, each taon
//   moved by the thread that finishes its sums, the next step's law started by the
//   thread that moves the last taon, each taon written into the next step's inputs by
//   the thread that moves it, the units cut by the times of their profiles, the poll
//   of the machine's load (on a machine that other threads keep busy); and finer units
//   under PES and PESE, 21 and 42 against 14. A trick has to gain 3 per cent on a row
//   where it is meant to help.
// Each figure compares two variants that take turns in slices of a few milliseconds
// within one run, so that the load of a shared machine touches both alike; the tables
// give the median over the repetitions.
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

enum class Trick {
  TailBounds,
  StartAhead,
  WorkersMove,
  WorkersStart,
  WorkersForward,
  BalancedUnits,
  Units21,
  Units42,
  LoadPoll
};
enum class Busy { None, Half, All };  // of the cores that other threads keep busy
struct TrickRow {
  Trick trick;
  const char* scenario;
  int threads;
  Busy load = Busy::None;
};
const char* TrickName(Trick trick) {
  constexpr const char* kNames[] = {"tail bounds",   "start ahead",     "workers move",
                                    "workers start", "workers forward", "balanced units",
                                    "21 units",      "42 units",        "load poll"};
  return kNames[static_cast<int>(trick)];
}
// The rows where each trick is meant to help.
const TrickRow kTrickRows[] = {
    {Trick::TailBounds, "TableOfData-PES", 1},
    {Trick::TailBounds, "TableOfData-PESE", 1},
    {Trick::TailBounds, "System1", 1},
    {Trick::TailBounds, "System7", 1},
    {Trick::StartAhead, "TableOfData-E", 8},
    {Trick::StartAhead, "TableOfData-PES", 8},
    {Trick::StartAhead, "System7", 8},
    {Trick::StartAhead, "System7", StepThreads::kAutomatic},
    {Trick::WorkersMove, "TableOfData-PES", 14},
    {Trick::WorkersMove, "TableOfData-PESE", 14},
    {Trick::WorkersMove, "System7", 8},
    {Trick::WorkersMove, "System7", 14},
    {Trick::WorkersMove, "System7", StepThreads::kAutomatic},
    {Trick::WorkersStart, "TableOfData-PES", 14},
    {Trick::WorkersStart, "TableOfData-PESE", 14},
    {Trick::WorkersStart, "System7", 8},
    {Trick::WorkersStart, "System7", 14},
    {Trick::WorkersStart, "System7", StepThreads::kAutomatic},
    {Trick::WorkersForward, "TableOfData-PES", 14},
    {Trick::WorkersForward, "TableOfData-PESE", 14},
    {Trick::WorkersForward, "System7", 8},
    {Trick::WorkersForward, "System7", 14},
    {Trick::WorkersForward, "System7", StepThreads::kAutomatic},
    {Trick::BalancedUnits, "TableOfData-PES", 14},
    {Trick::BalancedUnits, "TableOfData-PESE", 14},
    {Trick::BalancedUnits, "System7", 8},
    {Trick::BalancedUnits, "System7", 14},
    {Trick::BalancedUnits, "System7", StepThreads::kAutomatic},
    {Trick::Units21, "TableOfData-PES", 14},
    {Trick::Units21, "TableOfData-PESE", 14},
    {Trick::Units21, "System7", 14},
    {Trick::Units21, "System7", StepThreads::kAutomatic},
    {Trick::Units42, "TableOfData-PES", 14},
    {Trick::Units42, "TableOfData-PESE", 14},
    {Trick::Units42, "System7", 14},
    {Trick::Units42, "System7", StepThreads::kAutomatic},
    {Trick::LoadPoll, "TableOfData-PES", StepThreads::kAutomatic, Busy::Half},
    {Trick::LoadPoll, "System7", StepThreads::kAutomatic, Busy::Half},
    {Trick::LoadPoll, "TableOfData-PES", StepThreads::kAutomatic, Busy::All},
    {Trick::LoadPoll, "System7", StepThreads::kAutomatic, Busy::All},
};
const char* LoadName(Busy load) {
  constexpr const char* kNames[] = {"", " half busy", " busy"};
  return kNames[static_cast<int>(load)];
}

const Scenario& ScenarioNamed(const std::string& name) {
  for (const Scenario& s : kScenarios)
    if (name == s.name) return s;
  return kScenarios[0];
}

// Finer units are "on" against the step's own units "off".
StepTricks WithOn(Trick trick) {
  StepTricks tricks;
  if (trick == Trick::Units21) tricks.heavy_parts = 3;
  if (trick == Trick::Units42) tricks.heavy_parts = kTaonCount - 1;
  return tricks;
}

StepTricks WithOff(Trick trick) {
  StepTricks tricks;
  switch (trick) {
    case Trick::TailBounds: tricks.law.tail_bounds = false; break;
    case Trick::StartAhead: tricks.start_ahead = false; break;
    case Trick::WorkersMove: tricks.workers_move = false; break;
    case Trick::WorkersStart: tricks.workers_start = false; break;
    case Trick::WorkersForward: tricks.workers_forward = false; break;
    case Trick::BalancedUnits: tricks.balanced_units = false; break;
    case Trick::Units21:
    case Trick::Units42: break;
    case Trick::LoadPoll: tricks.load_poll = false; break;
  }
  return tricks;
}

// Threads that spin on half the cores or on every core, for as long as they live: a
// machine that other programs keep busy.
class BusyMachine {
 public:
  explicit BusyMachine(Busy load) {
    const int spinners = load == Busy::All ? FreeCores() : load == Busy::Half ? FreeCores() / 2 : 0;
    for (int i = 0; i < spinners; ++i)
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
// Two variants take turns in slices of this length, so that a busy spell of the shared
// machine touches both alike.
constexpr auto kSlice = std::chrono::milliseconds(5);

void Load(const ScenarioRows& rows, TaonTable& t, FakeControls& controls) {
  for (int i = 1; i <= kTaonCount; ++i) {
    StoreTaon(t, i, rows[static_cast<std::size_t>(i - 1)]);
    controls.SetBoxText(Box::A, i, ValueToText(t.ParamA[i], "."));
  }
  CopyCurToNext(t);
  t.Different = 0.0005L;
}

// A way to make the steps: the direct evaluation, or MakeStep on threads.
struct Variant {
  bool direct = false;
  int threads = 1;
  StepTricks tricks;
};

// One variant's run of a scenario, a slice at a time.
class Runner {
 public:
  Runner(const Scenario& scenario, const Variant& variant)
      : scenario_(scenario), variant_(variant), threads_(variant.threads, 0, variant.tricks) {
    controls_.scale = std::nullopt;  // the drawing then costs almost nothing
    controls_.structure = scenario.structure;
    controls_.law = scenario.law;
    Load(scenario.rows, loaded_, controls_);
    t_ = loaded_;
  }
  void Slice() {
    const auto start = std::chrono::steady_clock::now();
    auto now = start;
    do {
      for (int i = 0; i < 8; ++i) {
        variant_.direct ? MakeDirectStep(t_, controls_) : MakeStep(t_, controls_, threads_);
        if (++since_load_ == kStepsBeforeReload) t_ = loaded_, since_load_ = 0;
      }
      steps_ += 8;
      now = std::chrono::steady_clock::now();
    } while (now - start < kSlice);
    seconds_ += std::chrono::duration<double>(now - start).count();
  }
  double rate() const { return steps_ / seconds_; }
  std::int64_t steps() const { return steps_; }
  int threads() const {
    const int moving = MovingTaonCount(scenario_.structure);
    return variant_.direct
               ? 1
               : threads_.ForStep(moving, StepUnits::CountFor(scenario_.structure, scenario_.law, moving,
                                                              variant_.tricks.heavy_parts));
  }

 private:
  const Scenario& scenario_;
  Variant variant_;
  StepThreads threads_;
  FakeControls controls_;
  TaonTable loaded_, t_;
  int since_load_ = 0;
  std::int64_t steps_ = 0;
  double seconds_ = 0;
};

// A against B in turns; counters a and b are their steps per second, ratio a / b.
void BM_Pair(benchmark::State& state, const Scenario* scenario, Variant a, Variant b, Busy load) {
  const BusyMachine busy(load);
  Runner ra(*scenario, a), rb(*scenario, b);
  for (auto _ : state) {
    ra.Slice();
    rb.Slice();
  }
  state.counters["a"] = ra.rate();
  state.counters["b"] = rb.rate();
  state.counters["ratio"] = ra.rate() / rb.rate();
  state.counters["threads"] = ra.threads();
  state.SetItemsProcessed(ra.steps() + rb.steps());
}

std::string ThreadsName(int count) {
  return count == StepThreads::kAutomatic ? "auto" : std::to_string(count);
}

Variant OnThreads(int count, StepTricks tricks = {}) { return {false, count, tricks}; }
const Variant kDirect{true, 1, {}};

std::string DirectKey(const char* scenario, int count) {
  return "Direct/" + std::string(scenario) + "/" + ThreadsName(count);
}
std::string ThreadsKey(const std::string& scenario, int count) {
  return "Threads/" + scenario + "/" + ThreadsName(count);
}
std::string LoadKey(Busy load) {
  constexpr const char* kKeys[] = {"", "/half-busy", "/busy"};
  return kKeys[static_cast<int>(load)];
}
// against: "off" (the trick switched off), "1" (one thread, with the trick on or off)
std::string TrickKey(const TrickRow& row, const std::string& against) {
  std::string name = TrickName(row.trick);
  std::replace(name.begin(), name.end(), ' ', '-');
  return "Trick/" + name + "/" + row.scenario + "/" + ThreadsName(row.threads) + LoadKey(row.load) + "/" +
         against;
}

// The console report, then the tables of ratios: each the median over repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      Figures& f = figures_[run.run_name.function_name];
      for (const auto& [name, list] : {std::pair{"a", &f.a}, {"b", &f.b}, {"ratio", &f.ratio}})
        if (const auto it = run.counters.find(name); it != run.counters.end()) list->push_back(it->second);
      if (const auto it = run.counters.find("threads"); it != run.counters.end()) f.threads = it->second;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n%-17s %12s %12s %8s %12s %12s %8s\n", "scenario", "step/s", "direct/s", "ratio", "auto/s",
                "direct/s", "ratio");
    for (const char* name : kDirectScenarios) {
      const Figures& one = Of(DirectKey(name, 1));
      const Figures& automatic = Of(DirectKey(name, StepThreads::kAutomatic));
      if (one.a.empty()) continue;
      std::printf("%-17s %12.0f %12.0f %7.2fx %12.0f %12.0f %7.2fx (%g)\n", name, Median(one.a),
                  Median(one.b), Median(one.ratio), Median(automatic.a), Median(automatic.b),
                  Median(automatic.ratio), automatic.threads);
    }
    std::printf(
        "\nthreads: ratio to 1 thread, each measured in turns with it; auto: the threads chosen\n%-17s %9s",
        "scenario", "1, step/s");
    for (const int count : kThreadCounts)
      if (count != 1) std::printf(" %13s", ThreadsName(count).c_str());
    std::printf("\n");
    for (const Scenario& s : kScenarios) {
      std::vector<double> one;
      for (const int count : kThreadCounts)
        if (count != 1)
          for (const double b : Of(ThreadsKey(s.name, count)).b) one.push_back(b);
      if (one.empty()) continue;
      std::printf("%-17s %9.0f", s.name, Median(one));
      for (const int count : kThreadCounts) {
        if (count == 1) continue;
        const Figures& f = Of(ThreadsKey(s.name, count));
        char cell[40];
        if (count == StepThreads::kAutomatic)
          std::snprintf(cell, sizeof cell, "%.2fx (%g)", Median(f.ratio), f.threads);
        else
          std::snprintf(cell, sizeof cell, "%.2fx", Median(f.ratio));
        std::printf(" %13s", cell);
      }
      std::printf("\n");
    }
    std::printf(
        "\ntricks: steps/s with each on and off, the rest on, in turns; under a load, each also against "
        "one thread\n%-12s %-17s %-15s %10s %10s %8s %8s %8s\n",
        "trick", "scenario", "threads", "on", "off", "gain", "on/1", "off/1");
    for (const TrickRow& row : kTrickRows) {
      const Figures& f = Of(TrickKey(row, "off"));
      if (f.a.empty()) continue;
      char threads[32];
      std::snprintf(threads, sizeof threads, "%s%s", ThreadsName(row.threads).c_str(), LoadName(row.load));
      std::printf("%-12s %-17s %-15s %10.0f %10.0f %+7.1f%%", TrickName(row.trick), row.scenario, threads,
                  Median(f.a), Median(f.b), 100 * (Median(f.ratio) - 1));
      const Figures &on = Of(TrickKey(row, "1-on")), &off = Of(TrickKey(row, "1-off"));
      if (!on.ratio.empty() && !off.ratio.empty())
        std::printf(" %7.2fx %7.2fx", Median(on.ratio), Median(off.ratio));
      std::printf("\n");
    }
  }

 private:
  struct Figures {
    std::vector<double> a, b, ratio;
    double threads = 0;
  };
  const Figures& Of(const std::string& key) const {
    static const Figures kNone;
    const auto it = figures_.find(key);
    return it == figures_.end() ? kNone : it->second;
  }
  static double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  std::map<std::string, Figures> figures_;
};

}  // namespace
}  // namespace quondel

int main(int argc, char** argv) {
  using namespace quondel;
  const auto pair = [](const std::string& key, const Scenario& s, const Variant& a, const Variant& b,
                       Busy load = Busy::None) {
    benchmark::RegisterBenchmark(key.c_str(), BM_Pair, &s, a, b, load)->UseRealTime();
  };
  for (const char* name : kDirectScenarios)
    for (const int count : {1, StepThreads::kAutomatic})
      pair(DirectKey(name, count), ScenarioNamed(name), OnThreads(count), kDirect);
  for (const Scenario& s : kScenarios)
    for (const int count : kThreadCounts)
      if (count != 1) pair(ThreadsKey(s.name, count), s, OnThreads(count), OnThreads(1));
  for (const TrickRow& row : kTrickRows) {
    const Scenario& s = ScenarioNamed(row.scenario);
    const Variant on = OnThreads(row.threads, WithOn(row.trick)),
                  off = OnThreads(row.threads, WithOff(row.trick));
    pair(TrickKey(row, "off"), s, on, off, row.load);
    if (row.load != Busy::None) {
      pair(TrickKey(row, "1-on"), s, on, OnThreads(1), row.load);
      pair(TrickKey(row, "1-off"), s, off, OnThreads(1), row.load);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
