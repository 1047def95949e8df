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
  const bool fixed = lane_ > 0 && pool_.fixed_units_;
  if (fixed) {
    const int unit = Fixed(false);
    if (unit >= 0) {
      ++taken_;
      return unit;
    }
  }
  std::uint64_t word = pool_.claim_.load(std::memory_order_acquire);
  for (;;) {
    const int next = static_cast<int>(word >> 16 & 0xFFFF);
    const int count = static_cast<int>(word & 0xFFFF);
    if ((word >> 32) != epoch_ || next >= count || next >= below_) break;
    if (pool_.claim_.compare_exchange_weak(word, word + (std::uint64_t{1} << 16), std::memory_order_acq_rel,
                                           std::memory_order_acquire)) {
      ++taken_;
      return next;
    }
  }
  if (fixed) {
    const int unit = Fixed(true);
    if (unit >= 0) {
      ++taken_;
      return unit;
    }
  }
  return -1;
}

// The lane's own unit first, on its own line; then, with nothing left in the shared
// claims, the fixed units of lanes that are late. A job cancelled meanwhile has cleared
// the word of fixed units before it looked at this lane's flag, raised before the take:
// seen unchanged afterwards, the job still waits for this lane; changed, the unit is
// dropped.
int StepPool::Claims::Fixed(bool others) {
  const std::uint64_t word = pool_.fixed_.load(std::memory_order_acquire);
  const std::uint64_t job = word >> 24;
  const int first = static_cast<int>(word >> 8 & 0xFFFF), count = static_cast<int>(word & 0xFF);
  if ((job & kEpochMask) != epoch_) return -1;
  const int own = lane_ - 1;
  if (count == 0 || (!others && own >= count)) return -1;
  for (int n = 0; n < (others ? count : 1); ++n) {
    const int index = (own + n) % count, unit = first + index;
    if (unit >= below_ || !pool_.TakeFixed(index, Ticket(job, unit))) continue;
    return pool_.fixed_.load(std::memory_order_seq_cst) >> 24 == job ? unit : -1;
  }
  return -1;
}

// New units are fixed to lanes only when every unit before them has been taken, each
// lane's fixed one included, so that each lane's tickets are taken in order.
bool StepPool::Claims::Extend(int more, bool after_all) {
  std::uint64_t word = pool_.claim_.load(std::memory_order_acquire);
  int count = 0, fixed = 0;
  for (;;) {
    const int next = static_cast<int>(word >> 16 & 0xFFFF);
    count = static_cast<int>(word & 0xFFFF);
    if ((word >> 32) != epoch_ || more < 0 || count + more > kMaxUnits) return false;
    const int wanted = pool_.wanted_.load(std::memory_order_relaxed);
    fixed = after_all && next == count ? pool_.FixedCount(wanted, more) : 0;
    const std::uint64_t raised =
        Word(epoch_, count + fixed, count + more);  // the fixed units are not in the shared claims
    if (pool_.claim_.compare_exchange_weak(word, raised, std::memory_order_acq_rel,
                                           std::memory_order_acquire))
      break;
  }
  if (fixed > 0) {
    // Unless the job has been cancelled meanwhile, which clears the word.
    std::uint64_t old = pool_.fixed_.load(std::memory_order_acquire);
    const std::uint64_t job = old >> 24;
    if ((job & kEpochMask) == epoch_)
      pool_.fixed_.compare_exchange_strong(old, FixedWord(job, count, fixed), std::memory_order_seq_cst);
  }
  pool_.Raise(pool_.wanted_.load(std::memory_order_relaxed));
  return true;
}

StepPool::StepPool(int workers, bool fixed_units)
    : fixed_units_(fixed_units),
      beds_(new Bed[static_cast<std::size_t>(workers > 0 ? workers : 0)]),
      lanes_(new Lane[static_cast<std::size_t>(workers > 0 ? workers : 0)]) {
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

int StepPool::FixedCount(int wanted, int units) const {
  if (!fixed_units_) return 0;
  const int fixed = wanted < units ? wanted : units;
  return fixed < 0xFF ? fixed : 0xFF;
}

void StepPool::Start(int helpers, int units, Task task, void* context) {
  if (busy_) Cancel();
  task_ = task;
  context_ = context;
  job_ = ++job_number_;
  epoch_ = job_ & kEpochMask;
  busy_ = true;
  const int wanted = helpers < 0 ? 0 : helpers < workers() ? helpers : workers();
  const int count = units < 0 ? 0 : units > kMaxUnits ? kMaxUnits : units;
  const int fixed = FixedCount(wanted, count);
  // A worker that sees the job's claims sees its fixed units.
  fixed_.store(FixedWord(job_, 0, fixed), std::memory_order_seq_cst);
  claim_.store(Word(epoch_, fixed, count), std::memory_order_release);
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
  for (bool more = true; more;) {
    more = TakePart(kMaxUnits, kMaxUnits);
    const std::uint64_t word = fixed_.load(std::memory_order_acquire);
    const int first = static_cast<int>(word >> 8 & 0xFFFF), count = static_cast<int>(word & 0xFF);
    for (int i = 0; i < count; ++i) more = TakeOver(first + i) || more;
  }
  AwaitLanes();  // the last are in the workers' hands
  busy_ = false;
}

// The word takes an epoch of its own: from then on no unit is claimed and no unit added.
// The fixed units that no one has taken are closed: their lanes' tickets raised past them.
void StepPool::Cancel() {
  if (!busy_) return;
  ++job_number_;
  claim_.exchange(Word(job_number_ & kEpochMask, 0, 0), std::memory_order_seq_cst);
  const std::uint64_t word = fixed_.exchange(0, std::memory_order_seq_cst);
  const int count = static_cast<int>(word & 0xFF);
  for (int i = 0; i < count; ++i) TakeFixed(i, Ticket(job_, 0xFFFF));
  AwaitLanes();
  busy_ = false;
}

bool StepPool::HelpOnce(int below) {
  if (!busy_) return false;
  return TakePart(1, below);
}

bool StepPool::TakeOver(int unit) {
  if (!busy_) return false;
  const std::uint64_t word = fixed_.load(std::memory_order_acquire);
  const int index = unit - static_cast<int>(word >> 8 & 0xFFFF);
  if (word >> 24 != job_ || index < 0 || index >= static_cast<int>(word & 0xFF) ||
      !TakeFixed(index, Ticket(job_, unit)))
    return false;
  Claims claims(*this, 0, epoch_, 1);
  claims.first_ = unit;
  claims.taken_ = 1;
  task_(context_, claims);
  return true;
}

// A lane's tickets only rise: whoever raises the lane's word to a unit's ticket computes
// that unit, or, cancelling, drops it.
bool StepPool::TakeFixed(int index, std::uint64_t ticket) {
  std::atomic<std::uint64_t>& fixed = lanes_[static_cast<std::size_t>(index)].fixed;
  std::uint64_t t = fixed.load(std::memory_order_acquire);
  while (t < ticket)
    if (fixed.compare_exchange_weak(t, ticket, std::memory_order_seq_cst, std::memory_order_acquire))
      return true;
  return false;
}

bool StepPool::TakePart(int limit, int below) {
  Claims claims(*this, 0, epoch_, limit, below);
  if (!claims.Ready()) return false;
  task_(context_, claims);
  return true;
}

// No unit can be claimed any more: the last are in the hands of the workers whose flags
// are raised, and take a few microseconds at most.
void StepPool::AwaitLanes() {
  for (int i = 0; i < workers(); ++i) {
    const std::atomic<bool>& in_job = lanes_[static_cast<std::size_t>(i)].in_job;
    Backoff backoff;
    while (in_job.load(std::memory_order_seq_cst)) backoff.Pause();
  }
}

void StepPool::Work(int index) {
  Bed& bed = beds_[static_cast<std::size_t>(index)];
  std::uint32_t seen = 0;
  for (;;) {
    WaitForJob(bed, index, seen);
    if (stop_.load(std::memory_order_acquire)) return;
    // The flag goes up before any claim: a job that ends after a claim waits for it.
    Lane& lane = lanes_[static_cast<std::size_t>(index)];
    lane.in_job.store(true, std::memory_order_seq_cst);
    // The job of the epoch the word holds now: one that has ended gives no unit.
    Claims claims(*this, index + 1, claim_.load(std::memory_order_seq_cst) >> 32, kMaxUnits);
    // A claimed unit keeps the job open, so its task and context are still the job's.
    if (claims.Ready()) task_(context_, claims);
    lane.in_job.store(false, std::memory_order_release);
  }
}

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
