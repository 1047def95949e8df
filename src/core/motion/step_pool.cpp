// The pool's hand-off. The caller publishes a job in one word (its epoch, the next unit,
// the number of units), raises the signal and calls the sleeping workers it wants; a
// worker claims units by raising the next unit while the epoch is still that of the job,
// so a worker that comes after its job has ended claims nothing and touches nothing of it.
// An extension raises the number of units the same way, and the signal again, so that
// the workers that had left the job come back for them.
#include "motion/step_pool.h"

#include <pthread.h>
#include <sched.h>

#include <cfenv>
#include <chrono>
#include <exception>
#include <optional>

#include "common/fp_faults.h"

namespace quondel {

namespace {

// How long a worker spins after its last job before it sleeps: long enough to span the
// few microseconds between two steps of a run, short enough that a paused run costs
// nothing to speak of. After the first part of it, a waiting thread yields its core now
// and then.
constexpr auto kSpin = std::chrono::microseconds(50);
constexpr auto kSpinAlone = std::chrono::microseconds(10);

constexpr std::uint64_t kEpochMask = 0xFFFFFFFFu;

}  // namespace

bool StepPool::Claims::Ready() {
  if (first_ < 0) first_ = Next();
  return first_ >= 0;
}

int StepPool::Claims::Next() {
  if (first_ >= 0) {
    const int unit = first_;
    first_ = -1;
    return unit;
  }
  if (taken_ >= limit_) return -1;
  std::uint64_t word = pool_.claim_.load(std::memory_order_acquire);
  std::optional<Backoff> backoff;
  for (;;) {
    const int next = static_cast<int>(word >> 16 & 0xFFFF);
    const int count = static_cast<int>(word & 0xFFFF);
    if ((word >> 32) != epoch_ || next >= below_) break;
    if (next < count) {
      if (pool_.claim_.compare_exchange_weak(word, word + (std::uint64_t{1} << 16), std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
        ++taken_;
        return next;
      }
      continue;
    }
    // Every unit is claimed. A worker waits a while for the job to be extended, its
    // units so far counted as done, so that it claims the next step's first units
    // without going back to the signal.
    if (lane_ == 0) break;
    if (!backoff) {
      Report();
      backoff.emplace();
    }
    if (!backoff->Pause()) break;
    word = pool_.claim_.load(std::memory_order_acquire);
  }
  return -1;
}

void StepPool::Claims::Report() {
  if (taken_ > reported_) pool_.done_.fetch_add(taken_ - reported_, std::memory_order_release);
  reported_ = taken_;
}

bool StepPool::Claims::Extend(int more) {
  std::uint64_t word = pool_.claim_.load(std::memory_order_acquire);
  bool take = false;
  for (;;) {
    const int next = static_cast<int>(word >> 16 & 0xFFFF);
    const int count = static_cast<int>(word & 0xFFFF);
    if ((word >> 32) != epoch_ || more < 0 || count + more > kMaxUnits) return false;
    // The extending thread takes the first added unit in the same write, when every unit
    // before it is claimed and its own claims allow one more.
    take = more > 0 && next == count && first_ < 0 && taken_ < limit_ && count < below_;
    const std::uint64_t grown = word + static_cast<std::uint64_t>(more) + (take ? std::uint64_t{1} << 16 : 0);
    if (pool_.claim_.compare_exchange_weak(word, grown, std::memory_order_seq_cst,
                                           std::memory_order_acquire)) {
      if (take) first_ = count, ++taken_;
      break;
    }
  }
  // The workers in the job see the word; only those outside it need the signal. A worker
  // that leaves the job looks at the word once more after it has left (Work), so either
  // this sees it gone or it sees the new units.
  if (pool_.in_job_.load(std::memory_order_seq_cst) < pool_.wanted_.load(std::memory_order_relaxed))
    pool_.Raise(pool_.wanted_.load(std::memory_order_relaxed));
  return true;
}

StepPool::StepPool(int workers) : beds_(new Bed[static_cast<std::size_t>(workers > 0 ? workers : 0)]) {
  // The workers compute with the caller's rounding and precision, whatever the system's
  // default for a new thread.
  std::fenv_t env;
  std::fegetenv(&env);
  workers_.reserve(static_cast<std::size_t>(workers > 0 ? workers : 0));
  for (int i = 0; i < workers; ++i) {
    try {
      workers_.emplace_back([this, i, env] {
        pthread_setname_np(pthread_self(), "quondel-step");  // as ps and top show it
        std::fesetenv(&env);
        ClearFaultFlags();
        Work(i);
      });
    } catch (const std::exception&) {
      break;  // the steps share the threads that could be started
    }
  }
}

StepPool::~StepPool() {
  if (busy_) Cancel();
  stop_.store(true, std::memory_order_release);
  signal_.fetch_add(1, std::memory_order_seq_cst);
  for (int i = 0; i < workers(); ++i) Call(beds_[static_cast<std::size_t>(i)]);
  for (std::thread& t : workers_) t.join();
}

void StepPool::Start(int helpers, int units, Task task, void* context) {
  if (busy_) Cancel();
  task_ = task;
  context_ = context;
  taken_by_caller_ = 0;
  done_.store(0, std::memory_order_relaxed);
  ++job_number_;
  epoch_ = job_number_ & kEpochMask;
  busy_ = true;
  const int wanted = helpers < 0 ? 0 : helpers < workers() ? helpers : workers();
  const int count = units < 0 ? 0 : units > kMaxUnits ? kMaxUnits : units;
  claim_.store(Word(epoch_, 0, count), std::memory_order_release);
  wanted_.store(wanted, std::memory_order_relaxed);
  Raise(wanted);
}

// The signal raised, and each sleeping worker of the first `wanted` called.
void StepPool::Raise(int wanted) {
  signal_.fetch_add(1, std::memory_order_seq_cst);
  for (int i = 0; i < wanted; ++i) {
    Bed& bed = beds_[static_cast<std::size_t>(i)];
    if (bed.asleep.load(std::memory_order_seq_cst)) Call(bed);
  }
}

// With every unit claimed, none can be added: the units in the word are all there are.
void StepPool::Finish() {
  if (!busy_) return;
  TakePart(kMaxUnits, kMaxUnits);
  const int units = static_cast<int>(claim_.load(std::memory_order_acquire) & 0xFFFF);
  AwaitDone(units - taken_by_caller_);  // the last are in the workers' hands
  busy_ = false;
}

// The word takes an epoch of its own: from then on no unit is claimed and no unit added.
void StepPool::Cancel() {
  if (!busy_) return;
  ++job_number_;
  const std::uint64_t word = claim_.exchange(Word(job_number_ & kEpochMask, 0, 0), std::memory_order_acq_rel);
  const int next = static_cast<int>(word >> 16 & 0xFFFF), count = static_cast<int>(word & 0xFFFF);
  AwaitDone((next < count ? next : count) - taken_by_caller_);
  busy_ = false;
}

bool StepPool::HelpOnce(int below) {
  if (!busy_) return false;
  const int before = taken_by_caller_;
  TakePart(1, below);
  return taken_by_caller_ > before;
}

void StepPool::TakePart(int limit, int below) {
  Claims claims(*this, 0, epoch_, limit, below);
  if (claims.Ready()) task_(context_, claims);
  taken_by_caller_ += claims.taken_;
}

// The last units are in the workers' hands and take a few microseconds at most.
void StepPool::AwaitDone(int units) {
  Backoff backoff;
  while (done_.load(std::memory_order_acquire) < units) backoff.Pause();
}

void StepPool::Work(int index) {
  Bed& bed = beds_[static_cast<std::size_t>(index)];
  std::uint32_t seen = 0;
  bool again = false;
  for (;;) {
    if (!again) WaitForJob(bed, index, seen);
    if (stop_.load(std::memory_order_acquire)) return;
    in_job_.fetch_add(1, std::memory_order_seq_cst);
    // The job of the epoch the word holds now: one that has ended gives no unit.
    Claims claims(*this, index + 1, claim_.load(std::memory_order_acquire) >> 32, kMaxUnits);
    if (claims.Ready()) {
      // A claimed unit keeps the job open, so its task and context are still the job's.
      task_(context_, claims);
      claims.Report();
    }
    in_job_.fetch_sub(1, std::memory_order_seq_cst);
    // Units added as this worker left, by a thread that may have counted it in the job.
    again = Wanted(index) && Unclaimed(claim_.load(std::memory_order_seq_cst));
  }
}

bool StepPool::Unclaimed(std::uint64_t word) { return (word >> 16 & 0xFFFF) < (word & 0xFFFF); }

bool StepPool::Wanted(int index) const {
  return stop_.load(std::memory_order_acquire) || index < wanted_.load(std::memory_order_acquire);
}

// Spins for a while after the last job, since the next one comes within microseconds
// during a run, then sleeps until a job wants this worker.
void StepPool::WaitForJob(Bed& bed, int index, std::uint32_t& seen) {
  Backoff backoff;
  for (;;) {
    const std::uint32_t s = signal_.load(std::memory_order_acquire);
    if (s != seen) {
      seen = s;
      if (Wanted(index)) return;
    }
    if (!backoff.Pause()) break;
  }
  // Asleep is announced before the last look at the signal, and the caller looks at it
  // after raising the signal: one of the two sees the other, so no call is missed. A
  // job that does not want this worker lets it sleep on.
  bed.asleep.store(true, std::memory_order_seq_cst);
  const std::uint32_t call = bed.call.load(std::memory_order_seq_cst);
  const std::uint32_t s = signal_.load(std::memory_order_seq_cst);
  if (s == seen || !Wanted(index))
    while (bed.call.load(std::memory_order_seq_cst) == call) bed.call.wait(call, std::memory_order_seq_cst);
  bed.asleep.store(false, std::memory_order_relaxed);
  seen = signal_.load(std::memory_order_acquire);
}

bool StepPool::Backoff::Pause() {
  StepPool::Relax();
  if (++pauses_ % 64 != 0) return true;
  const auto waited = std::chrono::steady_clock::now() - start_;
  // Past the first microseconds a thread that waits leaves its core to one with work,
  // should the system have put both on it.
  if (waited > kSpinAlone) sched_yield();
  return waited <= kSpin;
}

void StepPool::Call(Bed& bed) {
  bed.call.fetch_add(1, std::memory_order_seq_cst);
  bed.call.notify_one();
}

}  // namespace quondel
