// RunSideBySide: a few worker threads take the runs in turn; this thread reports.
#include "cli/side_by_side.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "motion/step_threads.h"

namespace quondel::cli {

std::vector<RunReport> RunSideBySide(const std::vector<RunPlan>& plans, const RunSettings& settings, int jobs,
                                     const std::atomic<bool>& stop, RunObserver& observer) {
  const std::size_t count = plans.size();
  std::vector<RunReport> reports(count);
  std::vector<RunWatch> watches(count);
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::size_t> ended;  // runs ended and not yet told

  const std::size_t threads = std::min<std::size_t>(static_cast<std::size_t>(std::max(jobs, 1)), count);
  std::size_t working = threads;  // workers still taking runs
  // Runs side by side share the cores: the threads of each one's steps count on its share.
  RunSettings shared = settings;
  shared.cores = std::max(1, FreeCores() / static_cast<int>(std::max<std::size_t>(threads, 1)));
  // Once stopped, no run starts: a run that never began has nothing to report.
  auto work = [&] {
    for (std::size_t i; !stop.load() && (i = next.fetch_add(1)) < count;) {
      reports[i] = RunScenario(plans[i], shared, watches[i], stop);
      const std::lock_guard lock(mutex);
      ended.push_back(i);
      changed.notify_one();
    }
    const std::lock_guard lock(mutex);
    --working;
    changed.notify_one();
  };
  std::vector<std::jthread> workers;
  for (std::size_t t = 0; t < threads; ++t) workers.emplace_back(work);

  constexpr auto kTick = std::chrono::milliseconds(500);
  auto next_tick = std::chrono::steady_clock::now() + kTick;
  for (bool done = false; !done;) {
    std::vector<std::size_t> batch;
    {
      std::unique_lock lock(mutex);
      changed.wait_until(lock, next_tick, [&] { return !ended.empty() || working == 0; });
      batch.swap(ended);
      done = working == 0;
    }
    for (const std::size_t i : batch) observer.Ended(i, reports[i]);
    if (!done && std::chrono::steady_clock::now() >= next_tick) {
      observer.Tick(watches);
      next_tick = std::chrono::steady_clock::now() + kTick;
    }
  }
  workers.clear();
  const auto never =
      std::count_if(reports.begin(), reports.end(), [](const RunReport& r) { return !r.started; });
  if (never > 0) observer.NeverStarted(static_cast<std::size_t>(never), count);
  return reports;
}

}  // namespace quondel::cli
