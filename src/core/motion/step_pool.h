// A small pool of worker threads for the steps of one run. One job at a time, whose units
// the workers and the caller claim one by one, so a worker that comes late or is
// descheduled leaves its share to the others. A pool whose run is paused (a dialog open)
// or that has nothing to do sleeps.
//
//   unit   a piece of a job, numbered from 0, computed once by whichever thread claims it
//   job    the units handed out by one Start, done when Finish or Cancel returns
//   lane   a thread that takes part in a job: 0 is the caller, 1 to workers() the workers
//   epoch  the low 32 bits of the job's number, in the shared word of claims: a claim is
//          good only while the epoch is that of the job, so a worker that comes after its
//          job has ended claims nothing and touches nothing of it; a cancelled job's
//          word takes an epoch of its own, which no claim and no extension matches
//   extend a unit in progress adds units to its own job (the next step's law, started
//          by the thread that ends a step's law), numbered on from the last, and takes
//          the first of them in the same write; the job then goes on until the caller
//          cancels it or finishes it
//   in the job
//          a worker that finds every unit claimed waits a few microseconds in its
//          claims, watching the word, for the job to be extended: the next step's units
//          reach it without the signal
//   sleep  a worker with no job spins for a bounded time after its last job, then
//          sleeps in the kernel (a futex wait, through std::atomic::wait) on a word of
//          its own, and uses no CPU
//   wake   a job raises the signal the spinning workers watch, and wakes each sleeping
//          worker it wants by raising that worker's word (a futex wake); an extension
//          does so only when some wanted worker is not in the job
//
// Each word that one thread writes while others read their own lies in a cache line of
// its own (alignas(64)): two threads that write the same line take it from each other
// on every write (false sharing), even when they write different words.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace quondel {

class StepPool {
 public:
  // The most units a job holds, extensions included.
  static constexpr int kMaxUnits = 0xFFFF;
  // The units of the job in progress, handed out one at a time.
  class Claims {
   public:
    // The next unit, or -1 when none is left. On a worker, once every unit is claimed,
    // it waits a few microseconds for the job to be extended; the units it took before
    // count as done from then on, so the task must be through with them.
    int Next();
    // The thread that takes them: 0 for the caller, 1 to workers() for the workers.
    int lane() const { return lane_; }
    // From inside a unit: `more` units added to the job, numbered on from its last,
    // their context ready, the first of them the next that Next gives this thread when
    // every unit before them is claimed; false, and nothing added, once the job has
    // ended or when the units would be too many for the word of claims.
    bool Extend(int more);

   private:
    friend class StepPool;
    // Lane's claims on the job of this epoch, at most `limit` units, each numbered below `below`.
    Claims(StepPool& pool, int lane, std::uint64_t epoch, int limit, int below = kMaxUnits)
        : pool_(pool), lane_(lane), epoch_(epoch), limit_(limit), below_(below) {}
    // A unit is claimed for the task to begin with.
    bool Ready();
    // The units taken so far counted as done: the task is through with them.
    void Report();

    StepPool& pool_;
    const int lane_;
    const std::uint64_t epoch_;
    const int limit_;
    const int below_;
    int first_ = -1;  // claimed before the task started
    int taken_ = 0;
    int reported_ = 0;  // of taken_, counted as done
  };
  // Runs on each thread that takes part: calls claims.Next() until it gives -1.
  using Task = void (*)(void* context, Claims& claims);

  // Starts up to `workers` threads besides the caller's; fewer if the system refuses.
  explicit StepPool(int workers);
  ~StepPool();  // cancels the job in progress and joins the workers
  StepPool(const StepPool&) = delete;
  StepPool& operator=(const StepPool&) = delete;

  int workers() const { return static_cast<int>(workers_.size()); }

  // Hands `units` units to `helpers` workers (at most workers()) and returns at once.
  // The context must live until Finish or Cancel returns.
  void Start(int helpers, int units, Task task, void* context);
  // The caller takes part in the job and returns when every unit is done.
  void Finish();
  // The caller computes one unit of the job numbered below `below`, if one is left;
  // false if none is.
  bool HelpOnce(int below = kMaxUnits);
  // No unit is started any more; returns when those already started are done.
  void Cancel();
  bool busy() const { return busy_; }
  // A pause in a spin on another thread's work.
  static void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  // A spin on another thread's work: pauses, and after the first microseconds yields the
  // core now and then.
  class Backoff {
   public:
    bool Pause();  // false once the spin has lasted long enough to sleep instead, if one can

   private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    unsigned pauses_ = 0;
  };

 private:
  struct alignas(64) Bed {               // one cache line per worker, where it sleeps
    std::atomic<std::uint32_t> call{0};  // raised to wake it
    std::atomic<bool> asleep{false};
  };

  void Work(int index);
  void WaitForJob(Bed& bed, int index, std::uint32_t& seen);
  bool Wanted(int index) const;
  static bool Unclaimed(std::uint64_t word);
  void Call(Bed& bed);
  void Raise(int wanted);
  void TakePart(int limit, int below);
  void AwaitDone(int units);

  static std::uint64_t Word(std::uint64_t epoch, int next, int count) {
    return epoch << 32 | static_cast<std::uint64_t>(next) << 16 | static_cast<std::uint64_t>(count);
  }

  // epoch (32 bits) | next unit (16) | units (16): a unit is claimed by raising next
  // while the epoch is that of the job.
  alignas(64) std::atomic<std::uint64_t> claim_{0};
  // What a worker reads to join a job, in one cache line that the caller writes once per job.
  alignas(64) std::atomic<std::uint32_t> signal_{0};  // raised for each job, spun on by the workers
  std::atomic<bool> stop_{false};
  std::atomic<int> wanted_{0};  // workers 0 to wanted - 1 take part in the job
  Task task_ = nullptr;         // read by a worker only after it has claimed a unit
  void* context_ = nullptr;
  alignas(64) std::atomic<int> done_{0};    // units finished by the workers
  alignas(64) std::atomic<int> in_job_{0};  // workers between joining a job and leaving it
  std::uint64_t epoch_ = 0;
  std::uint64_t job_number_ = 0;  // rises with each job and never wraps
  int taken_by_caller_ = 0;
  bool busy_ = false;
  std::unique_ptr<Bed[]> beds_;
  std::vector<std::thread> workers_;
};

}  // namespace quondel
