// The run loop on the threads of a run: the same run as on one thread, with what the
// window's messages change between steps, a fault that halts it, and a run started
// inside another; the threads exist only while a run lasts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "common/errors.h"
#include "motion/run_control.h"
#include "motion/step_fixture.h"

namespace quondel {
namespace {

int ProcessThreads() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

// A joined thread may still be counted for a moment while the system takes it down.
int ThreadsAfterARun(int before) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ProcessThreads() > before && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
  return ProcessThreads();
}

struct RunResult {
  TaonTable table;
  FakeControls controls;
  std::string error;
  int threads_seen = 0;  // the most threads of the process during the run
};

// A run from the loaded table under QUONDEL_THREADS=threads; `message` stands in for
// the window's messages after each step (the count of steps made so far is passed).
RunResult RunWith(const TaonTable& start, const FakeControls& controls, const char* threads,
                  const std::function<void(int, TaonTable&, FakeControls&)>& message) {
  setenv("QUONDEL_THREADS", threads, 1);
  RunResult r{start, controls, "", 0};
  r.table.Stopped = true;
  r.controls.on_process = [&r, &message] {
    r.threads_seen = std::max(r.threads_seen, ProcessThreads());
    message(r.controls.processed, r.table, r.controls);
  };
  try {
    GoClick(r.table, r.controls);
  } catch (const QuondelError& e) {
    r.error = e.what();
  }
  unsetenv("QUONDEL_THREADS");
  r.controls.on_process = nullptr;
  return r;
}

class RunLoopTest : public StepTest {};

TEST_F(RunLoopTest, ARunOnThreadsIsTheRunOnOne) {
  Load(PresetRows(7));
  Use(Structure::System7);
  controls.show_time = true;
  const auto messages = [](int n, TaonTable& t, FakeControls& c) {
    if (n == 50) c.structure = Structure::TableOfData;
    if (n == 80) c.law = LawForm::PESE, c.brake = Brake::Brake3;
    if (n == 120) c.SetBoxText(Box::A, 2, "1.75");
    if (n == 160) c.structure = Structure::System1;
    if (n == 200) t.Stopped = true;  // Stop pressed
  };
  const int before = ThreadsAfterARun(1);  // none left of an earlier run
  const RunResult one = RunWith(t, controls, "1", messages);
  const RunResult many = RunWith(t, controls, "4", messages);
  EXPECT_EQ(ThreadsAfterARun(before), before) << "the run's threads end with the run";
  EXPECT_EQ(one.threads_seen, before);
  EXPECT_EQ(many.threads_seen, before + 3);
  EXPECT_EQ(one.error, "");
  EXPECT_EQ(many.error, "");
  EXPECT_EQ(one.table.TimeCount, 200);
  EXPECT_EQ(many.table.TimeCount, 200);
  ExpectSameTaons(many.table, one.table);
  EXPECT_EQ(many.controls.time_caption, one.controls.time_caption);
}

// Two taons brought together between steps: the step after fails in both alike, and
// the run is halted with what that step stored.
TEST_F(RunLoopTest, AFaultHaltsBothRunsAlike) {
  Load(kStartupRows);
  Use(Structure::TableOfData);
  const auto messages = [](int n, TaonTable& t, FakeControls&) {
    if (n == 30) t.CurX[5] = t.NextX[5] = t.CurX[3], t.CurY[5] = t.NextY[5] = t.CurY[3];
  };
  const int before = ThreadsAfterARun(1);  // none left of an earlier run
  const RunResult one = RunWith(t, controls, "1", messages);
  const RunResult many = RunWith(t, controls, "3", messages);
  EXPECT_EQ(ThreadsAfterARun(before), before);
  EXPECT_EQ(one.error, "Floating point division by zero");
  EXPECT_EQ(many.error, one.error);
  EXPECT_EQ(many.table.TimeCount, 30);
  EXPECT_FALSE(many.table.Stopped) << "halted";
  ExpectSameTaons(many.table, one.table);
}

// A stop and a start in one pass of messages: the second run runs inside the first.
TEST_F(RunLoopTest, ARunStartedInsideAnother) {
  Load(PresetRows(3));
  Use(Structure::System3);
  const auto messages = [](int n, TaonTable& t, FakeControls& c) {
    if (n == 20) {
      GoClick(t, c);  // Stop
      GoClick(t, c);  // Go: a new loop, inside this one
    }
    if (n == 60) t.Stopped = true;
  };
  const RunResult one = RunWith(t, controls, "1", messages);
  const RunResult many = RunWith(t, controls, "2", messages);
  EXPECT_EQ(one.table.TimeCount, 60);
  ExpectSameTaons(many.table, one.table);
  EXPECT_EQ(many.table.TimeCount, 60);
}

}  // namespace
}  // namespace quondel
