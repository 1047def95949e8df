// The window's run loop against MakeStep alone, measured in one run: steps per second
// of each from the start-up scenario, on the same number of threads (QUONDEL_THREADS, or
// the automatic choice for both), their ratio, and how often the field reached the
// screen during the window's run. The goals: a ratio of at least 0.95, and at least 30
// screen updates a second.
//
// Offscreen by default; on a display of its own with run_under_xvfb.sh:
//   [QUONDEL_THREADS=N] run_loop_bench [--benchmark_repetitions=N]
//   bench/ui/run_under_xvfb.sh <build>/bench/run_loop_bench
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <array>
#include <chrono>
#include <cstdlib>
#include <string>

#include "motion/step_threads.h"
#include "motion/threads_variable.h"
#include "motion/time_step.h"
#include "scenarios/startup.h"
#include "ui/main_form.h"
#include "ui/window_layout.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRound = std::chrono::milliseconds(500);

// The cheapest controls the core can have: the window's start-up settings, texts in an
// array, the field in plain memory, no messages.
class BareControls : public quondel::Controls {
 public:
  quondel::Structure CheckedStructure() const override { return quondel::Structure::TableOfData; }
  quondel::LawForm CheckedLaw() const override { return quondel::LawForm::PES; }
  quondel::Brake CheckedBrake() const override { return quondel::Brake::Brake1; }
  std::optional<quondel::Scale> CheckedScale() const override { return quondel::Scale::Sc3; }
  bool ShowTimeChecked() const override { return show_time; }
  std::string BoxText(quondel::Box box, int taon) const override { return texts_[Index(box, taon)]; }
  void SetBoxText(quondel::Box box, int taon, std::string_view text) override {
    texts_[Index(box, taon)] = std::string(text);
  }
  void SetDifferentText(std::string_view) override {}
  void SetTimeCaption(std::string_view text) override { caption_ = std::string(text); }
  std::string DecimalSeparator() const override { return "."; }
  void ShowRunLook(quondel::RunLook) override {}
  void ProcessMessages() override {}
  void ClearFieldImage() override { field_.fill(0); }
  void SetFieldPixel(int x, int y, quondel::Rgb c) override {
    if (x >= 0 && y >= 0 && x < kWidth && y < kHeight)
      field_[static_cast<std::size_t>(y * kWidth + x)] = 0xff000000u | c.r << 16 | c.g << 8 | c.b;
  }

  bool show_time = false;

 private:
  static constexpr int kWidth = quondel::ui::kClientWidth - quondel::ui::kPanelWidth;
  static constexpr int kHeight = quondel::ui::kClientHeight;
  static std::size_t Index(quondel::Box box, int taon) {
    return static_cast<std::size_t>(box) * quondel::kTaonCount + static_cast<std::size_t>(taon - 1);
  }
  std::array<std::string, 8 * quondel::kTaonCount> texts_;
  std::string caption_;
  std::array<std::uint32_t, static_cast<std::size_t>(kWidth* kHeight)> field_{};
};

struct Tally {
  double seconds = 0;
  std::int64_t steps = 0;
  int updates = 0;
  int faults = 0;
  int threads = 1;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// MakeStep alone from the start-up scenario for one round, on the threads that the
// window's run has (QUONDEL_THREADS, or the automatic choice); a fault starts it afresh.
void RoundAlone(bool show_time, Tally& tally) {
  BareControls controls;
  controls.show_time = show_time;
  quondel::TaonTable table;
  quondel::LoadStartupScenario(table, controls);
  quondel::StepThreads threads(quondel::ThreadsFromEnvironment());
  tally.threads = threads.ForStep(quondel::kTaonCount, 2 * quondel::kTaonCount);  // PES: two units a taon
  const Clock::time_point start = Clock::now();
  Clock::time_point now = start;
  while (now - start < kRound) {
    try {
      for (int i = 0; i < 64; ++i) quondel::MakeStep(table, controls, threads);
      tally.steps += 64;
    } catch (const std::exception&) {
      ++tally.faults;
      quondel::LoadStartupScenario(table, controls);
    }
    now = Clock::now();
  }
  tally.seconds += Seconds(now - start);
}

// The window's own run from the start-up scenario: Refresh, Go, and Go again after a round.
void RoundInWindow(TMainForm& window, Tally& tally) {
  auto* go = window.findChild<QPushButton*>("Go");
  window.RefreshClick();
  QCoreApplication::processEvents();
  QTimer box_closer;  // a fault's error box would hold the run
  QObject::connect(&box_closer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      ++tally.faults;
      box->accept();
    }
  });
  box_closer.start(10);
  const int updates_before = window.Field()->paints();
  const Clock::time_point start = Clock::now();
  QTimer::singleShot(kRound, go, [go] { go->click(); });
  go->click();
  tally.seconds += Seconds(Clock::now() - start);
  tally.steps += window.Table().TimeCount;
  tally.updates += window.Field()->paints() - updates_before;
}

void BM_RunLoopAgainstStep(benchmark::State& state) {
  const bool show_time = state.range(0) != 0;
  TMainForm window;
  window.show();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  if (show_time) window.findChild<QAbstractButton*>("ShowTime")->click();
  Tally alone, windowed;
  for (auto _ : state) {
    RoundAlone(show_time, alone);
    RoundInWindow(window, windowed);
  }
  const double alone_rate = alone.steps / alone.seconds;
  const double window_rate = windowed.steps / windowed.seconds;
  state.counters["alone_steps_per_s"] = alone_rate;
  state.counters["window_steps_per_s"] = window_rate;
  state.counters["ratio"] = window_rate / alone_rate;
  state.counters["updates_per_s"] = windowed.updates / windowed.seconds;
  state.counters["faults"] = alone.faults + windowed.faults;
  state.counters["threads"] = alone.threads;
  window.close();
}
BENCHMARK(BM_RunLoopAgainstStep)
    ->ArgName("show_time")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
