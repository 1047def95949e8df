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
  // Runs side by side share the cores: the threads of each one's steps count on its share.
  RunSettings shared = settings;
  shared.cores = std::max(1, FreeCores() / static_cast<int>(std::max<std::size_t>(threads, 1)));
  auto work = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) {
      reports[i] = RunScenario(plans[i], shared, watches[i], stop);
      const std::lock_guard lock(mutex);
      ended.push_back(i);
      changed.notify_one();
    }
  };
  std::vector<std::jthread> workers;
  for (std::size_t t = 0; t < threads; ++t) workers.emplace_back(work);

  constexpr auto kTick = std::chrono::milliseconds(500);
  auto next_tick = std::chrono::steady_clock::now() + kTick;
  for (std::size_t told = 0; told < count;) {
    std::vector<std::size_t> batch;
    {
      std::unique_lock lock(mutex);
      changed.wait_until(lock, next_tick, [&] { return !ended.empty(); });
      batch.swap(ended);
    }
    for (const std::size_t i : batch) observer.Ended(i, reports[i]);
    told += batch.size();
    if (told < count && std::chrono::steady_clock::now() >= next_tick) {
      observer.Tick(watches);
      next_tick = std::chrono::steady_clock::now() + kTick;
    }
  }
  return reports;
}

}  // namespace quondel::cli
