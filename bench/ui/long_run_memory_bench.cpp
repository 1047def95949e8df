// Memory of the real window over one long run of the start-up table of data: the
// resident set (VmRSS), its peak (VmHWM) and the heap in use (mallinfo2), taken inside
// the run after 10,000 steps and again at its end, with ShowTime unchecked as at the
// start and checked. The goal: a run does not grow, so the figures at the end equal
// those after 10,000 steps but for a few pages.
//
// Offscreen unless a display is named; one run of 1,000,000 steps by default:
//   long_run_memory_bench [--steps=N]
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "ui/main_form.h"

namespace {

constexpr std::int64_t kEarlySteps = 10'000;
std::int64_t final_steps = 1'000'000;

struct Memory {
  bool taken = false;
  double rss = 0;   // resident set now, in bytes
  double hwm = 0;   // peak resident set so far
  double heap = 0;  // handed out by malloc and not freed, mapped chunks included
};

// A line such as "VmRSS:     33424 kB" of /proc/self/status, in bytes.
double StatusBytes(const std::string& status, const char* key) {
  const std::size_t at = status.find(key);
  return at == std::string::npos ? -1 : 1024 * std::strtod(status.c_str() + at + std::strlen(key), nullptr);
}

benchmark::Counter Bytes(double value) {
  return benchmark::Counter(value, benchmark::Counter::kDefaults, benchmark::Counter::OneK::kIs1024);
}

Memory MemoryNow() {
  std::ifstream file("/proc/self/status");
  const std::string status((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const struct mallinfo2 heap = mallinfo2();
  return {true, StatusBytes(status, "VmRSS:"), StatusBytes(status, "VmHWM:"),
          static_cast<double>(heap.uordblks + heap.hblkhd)};
}

// One run from the window's start, as the user makes it: Go, and Go again at the step
// count, pressed from inside the run's message processing. An error box (a fault of the
// run) is answered and ends the measurement.
void BM_LongRunMemory(benchmark::State& state) {
  const std::int64_t steps = state.range(0);
  const bool show_time = state.range(1) != 0;
  for (auto _ : state) {
    TMainForm window;
    window.show();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    auto* go = window.findChild<QPushButton*>("Go");
    if (show_time) window.findChild<QAbstractButton*>("ShowTime")->click();
    Memory early, late;
    std::string fault;
    QTimer watch;  // polls the step count and the error box at every pass of the run
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        fault = box->text().toStdString();
        box->accept();
        return;
      }
      const std::int64_t made = window.Table().TimeCount;
      if (made >= kEarlySteps && !early.taken) early = MemoryNow();
      if (made >= steps && !window.Table().Stopped) {
        late = MemoryNow();
        go->click();
      }
    });
    watch.start(0);
    go->click();
    watch.stop();
    if (!fault.empty()) {
      state.SkipWithError(
          ("the run failed at step " + std::to_string(window.Table().TimeCount) + ": " + fault).c_str());
      return;
    }
    state.counters["steps"] = static_cast<double>(window.Table().TimeCount);
    state.counters["rss_10k"] = Bytes(early.rss);
    state.counters["rss_end"] = Bytes(late.rss);
    state.counters["hwm_10k"] = Bytes(early.hwm);
    state.counters["hwm_end"] = Bytes(late.hwm);
    state.counters["heap_10k"] = Bytes(early.heap);
    state.counters["heap_end"] = Bytes(late.heap);
    state.counters["rss_growth"] = Bytes(late.rss - early.rss);
    state.counters["heap_growth"] = Bytes(late.heap - early.heap);
    window.close();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--steps=", 8) == 0) {
      final_steps = std::atoll(argv[i] + 8);
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      break;
    }
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  benchmark::RegisterBenchmark("BM_LongRunMemory", BM_LongRunMemory)
      ->ArgNames({"steps", "show_time"})
      ->Args({final_steps, 0})
      ->Args({final_steps, 1})
      ->Iterations(1)
      ->Unit(benchmark::kSecond)
      ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
