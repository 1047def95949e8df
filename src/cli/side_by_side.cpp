// RunSideBySide: a few worker threads take the runs in turn; this thread reports.
#include "cli/side_by_side.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "motion/step_threads.h"

namespace quondel::cli {

// Worker threads draw plans from source under one mutex, run them outside it and queue each plan
// with its report. The calling thread swaps that queue out and passes it to the observer, so the
// observer's methods run on this thread alone and without the lock held. Every worker has one slot
// in watches and labels, from which the ticks are made. The second overload feeds a list of plans
// through the first and collects the reports.
void RunSideBySide(const RunSource& source, std::uint64_t total, const RunSettings& settings,
                   const OutputSettings& extras, int jobs, const std::atomic<bool>& stop,
                   SideBySideObserver& observer) {
  const std::size_t threads = static_cast<std::size_t>(std::max(jobs, 1));
  std::vector<RunWatch> watches(threads);
  std::vector<std::string> labels(threads);
  std::mutex mutex;
  std::condition_variable changed, room;
  std::deque<std::pair<RunPlan, RunReport>> ended;  // runs ended and not yet told
  std::size_t working = threads;
  bool source_empty = false;
  std::uint64_t started = 0;

  // Runs side by side share the cores: the threads of each one's steps count on its share.
  RunSettings shared = settings;
  // Division rounds down: 16 cores over 3 workers give 5 each, and 4 over 8 give 0, raised to 1.
  shared.cores = std::max(1, FreeCores() / static_cast<int>(threads));
  auto work = [&](std::size_t slot) {
    for (;;) {
      std::optional<RunPlan> plan;
      {
        const std::lock_guard lock(mutex);
        // Once stopped, no run starts: a run that never began has nothing to report.
        if (!source_empty && !stop.load()) plan = source();
        if (!plan) {
          // A stop ends here too, so no worker calls source again after either.
          source_empty = true;
          --working;
          changed.notify_one();
          return;
        }
        labels[slot] = RunLabel(*plan);
        ++started;
        watches[slot].ended.store(false);
      }
      RunReport report = RunScenario(*plan, shared, watches[slot], stop, extras);
      std::unique_lock lock(mutex);
      // Cleared before the wait below, so a worker held there is not listed as under way.
      watches[slot].running.store(false);
      // Runs that end faster than they are told wait, so that what waits stays small.
      room.wait(lock, [&] { return ended.size() < 4 * threads; });
      ended.emplace_back(std::move(*plan), std::move(report));
      changed.notify_one();
    }
  };
  std::vector<std::jthread> workers;
  for (std::size_t t = 0; t < threads; ++t) workers.emplace_back(work, t);

  constexpr auto kTick = std::chrono::milliseconds(500);
  auto next_tick = std::chrono::steady_clock::now() + kTick;
  for (;;) {
    std::deque<std::pair<RunPlan, RunReport>> batch;
    bool done;
    {
      std::unique_lock lock(mutex);
      changed.wait_until(lock, next_tick, [&] { return !ended.empty() || working == 0; });
      batch.swap(ended);
      // A worker queues its last report before it lowers working, so zero with an empty batch
      // means nothing is left to tell.
      done = working == 0 && batch.empty();
    }
    room.notify_all();
    for (auto& [plan, report] : batch) observer.Ended(plan, report);
    if (done) break;
    if (std::chrono::steady_clock::now() >= next_tick) {
      std::vector<UnderWay> runs;
      {
        const std::lock_guard lock(mutex);
        // The mutex guards labels, which workers rewrite as they take a plan.
        for (std::size_t t = 0; t < threads; ++t)
          if (watches[t].running.load())
            runs.push_back({labels[t], watches[t].steps_done.load(std::memory_order_relaxed),
                            watches[t].started_ns.load()});
      }
      observer.Tick(runs);
      next_tick = std::chrono::steady_clock::now() + kTick;
    }
  }
  // Joins the workers, so started can be read without the lock.
  workers.clear();
  // With 10 runs in total and 7 started, the observer hears 3 of 10.
  if (started < total) observer.NeverStarted(total - started, total);
}

std::vector<RunReport> RunSideBySide(const std::vector<RunPlan>& plans, const RunSettings& settings, int jobs,
                                     const std::atomic<bool>& stop, SideBySideObserver& observer) {
  // Each plan's place, found again from its index in the family.
  class Collect : public SideBySideObserver {
   public:
    Collect(SideBySideObserver& inner, std::vector<RunReport>& reports) : inner_(inner), reports_(reports) {}
    void Tick(const std::vector<UnderWay>& runs) override { inner_.Tick(runs); }
    void NeverStarted(std::uint64_t count, std::uint64_t of) override { inner_.NeverStarted(count, of); }
    void Ended(const RunPlan& plan, RunReport& report) override {
      // The inner observer comes first, since the move below empties the report.
      inner_.Ended(plan, report);
      reports_[plan.run.index - 1] = std::move(report);
    }

   private:
    SideBySideObserver& inner_;
    std::vector<RunReport>& reports_;
  };
  // A run that never starts leaves its default report here.
  std::vector<RunReport> reports(plans.size());
  std::size_t next = 0;
  Collect collect(observer, reports);
  std::vector<RunPlan> numbered = plans;
  // Indices count from 1, so plan 0 gets index 1 and its report returns to place 0, whatever index
  // the caller gave.
  for (std::size_t i = 0; i < numbered.size(); ++i) numbered[i].run.index = i + 1;
  RunSideBySide(
      [&]() -> std::optional<RunPlan> {
        // next needs no lock of its own: source is called under the mutex.
        if (next == numbered.size()) return std::nullopt;
        return numbered[next++];
      },
      plans.size(), settings, {},
      std::min<int>(jobs, static_cast<int>(std::max<std::size_t>(plans.size(), 1))), stop, collect);
  return reports;
}

}  // namespace quondel::cli
