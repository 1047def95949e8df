// The threads of a run and the choice of their number.
#include "motion/step_threads.h"

#include <algorithm>

#include "motion/step_pool.h"
#include "motion/threaded_law.h"

namespace quondel {

namespace {

// How often a run looks again at the cores that other programs use.
constexpr auto kReassessEvery = std::chrono::milliseconds(250);

// One core is left to the system, so that a short burst of other work does not take the
// core of a thread whose unit the step is waiting for.
int Budget(int own, int cores) {
  return std::clamp(std::min(IdleCores(own), cores) - 1, 1, StepThreads::kMaxAutomatic);
}

}  // namespace

StepThreads::StepThreads(int threads, int cores, StepTricks tricks)
    : tricks_(tricks),
      automatic_(threads < 1),
      cores_(cores > 0 ? std::min(cores, FreeCores()) : FreeCores()),
      limit_(automatic_ ? std::clamp(cores_ - 1, 1, kMaxAutomatic) : std::min(threads, kMaxThreads)),
      budget_(automatic_ && tricks.load_poll ? Budget(1, cores_) : limit_),
      assessed_(std::chrono::steady_clock::now()) {
  if (limit_ <= 1) return;
  pool_ = std::make_unique<StepPool>(limit_ - 1);
  limit_ = pool_->workers() + 1;
  if (limit_ > 1)
    law_ = std::make_unique<ThreadedLaw>(*pool_, tricks.law, tricks.start_ahead, tricks.workers_move,
                                         tricks.workers_start, tricks.workers_forward, tricks.heavy_parts,
                                         tricks.balanced_units);
}

StepThreads::~StepThreads() = default;

// The law of two moving taons is as short as the hand-offs and the cache lines that go
// from core to core (step_bench: System1 on threads): it stays on one thread. From three
// moving taons on, a thread for each unit besides the caller's gains, up to the budget.
int StepThreads::ForStep(int moving, int units) const {
  if (!automatic_) return limit_;
  if (moving <= 2) return 1;
  return std::min({limit_, budget_, units + 1});
}

void StepThreads::Reassess() {
  if (!automatic_ || !tricks_.load_poll) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - assessed_ < kReassessEvery) return;
  assessed_ = now;
  budget_ = Budget(budget_, cores_);  // the threads of this run count as running
}

}  // namespace quondel
