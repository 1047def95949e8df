// The threads of a run and the choice of their number.
#include "motion/step_threads.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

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

StepThreads::StepThreads(int threads, int cores)
    : automatic_(threads < 1),
      cores_(cores > 0 ? std::min(cores, FreeCores()) : FreeCores()),
      limit_(automatic_ ? std::clamp(cores_ - 1, 1, kMaxAutomatic) : std::min(threads, kMaxThreads)),
      budget_(automatic_ ? Budget(1, cores_) : limit_),
      assessed_(std::chrono::steady_clock::now()) {
  if (limit_ <= 1) return;
  pool_ = std::make_unique<StepPool>(limit_ - 1);
  limit_ = pool_->workers() + 1;
  if (limit_ > 1) law_ = std::make_unique<ThreadedLaw>(*pool_, *this);
}

StepThreads::~StepThreads() = default;

// A taon's law is two units of work, which the caller shares too. The law of two moving
// taons takes some 4 us on one thread: as long as the hand-offs and the lines that go from
// core to core, measured here as anywhere between 0.9 and 1.6 times as fast on threads.
// From three moving taons on, every thread up to the budget gains.
int StepThreads::ForStep(int moving) const {
  if (!automatic_) return limit_;
  if (moving <= 2) return 1;
  return std::min({limit_, budget_, 2 * moving + 1});
}

void StepThreads::Reassess() {
  if (!automatic_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - assessed_ < kReassessEvery) return;
  assessed_ = now;
  budget_ = Budget(budget_, cores_);  // the threads of this run count as running
}

int IdleCores(int own) {
  // The fourth field of /proc/loadavg is the number of threads running or ready to run
  // at this moment, the reader's own included.
  std::FILE* f = std::fopen("/proc/loadavg", "r");
  if (f == nullptr) return FreeCores();
  double l1, l5, l15;
  int running = 0, total = 0;
  const int read = std::fscanf(f, "%lf %lf %lf %d/%d", &l1, &l5, &l15, &running, &total);
  std::fclose(f);
  if (read != 5) return FreeCores();
  return std::max(FreeCores() - std::max(running - own, 0), 1);
}

int FreeCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n > 0 ? static_cast<int>(n) : 1;
}

}  // namespace quondel
