// The threads of one run: how many threads a step may use, and the pool that lives as
// long as the run. The window's run makes one in RunLoop; a program that runs scenarios
// without a window makes one per run and hands it to each MakeStep of that run.
//
//   StepThreads threads(ThreadsFromEnvironment());  // or StepThreads threads(n) for --threads n
//   while (...) MakeStep(table, controls, threads);
//
// (ThreadsFromEnvironment, of motion/threads_variable.h, reads QUONDEL_THREADS.)
//
// Whatever the number of threads, every step gives the bits, the faults and the state
// after a fault of the step on one thread.
#pragma once

#include <chrono>
#include <memory>

#include "common/controls.h"
#include "law/step_forces.h"
#include "law/step_units.h"
#include "motion/cores.h"

namespace quondel {

class StepPool;
class ThreadedLaw;

// The tricks that make a run's steps fast, each of which can be switched off for its
// benchmark; off, a step does the work it saves, with the same bits.
struct StepTricks {
  StepForces::Shortcuts law;  // the tail bounds and absorption of a profile's sum
  bool start_ahead = true;    // the next step's law started while this one draws
  bool workers_move = true;   // each taon moved by the thread that finishes its sums
  bool workers_start = true;  // the next step's law started by the thread that moves the last taon
  // each taon's place in the next step's inputs written by the thread that moves it
  bool workers_forward = true;
  int heavy_parts = StepUnits::kHeavyParts;  // units per moving taon under PES and PESE
  bool balanced_units = true;                // the units cut by the times of their profiles
  bool load_poll = true;                     // the automatic choice looks at the machine's load
};

class StepThreads {
 public:
  // Let each step choose from the free cores and the work of the step.
  static constexpr int kAutomatic = 0;
  static constexpr int kMaxThreads = 64;
  // A step has 14 units at most, and the caller takes part too: more threads find nothing
  // to do.
  static constexpr int kMaxAutomatic = 2 * kTaonCount + 1;

  // threads: the number of threads each step uses, the caller's included, at most
  // kMaxThreads; 1 runs every step on the caller's thread alone. kAutomatic (or any
  // number below 1): one for each unit of the step and the caller's, fewer when the cores
  // are fewer, when other programs keep cores busy or when the step has little to share.
  // No thread is started for 1.
  //
  // cores: with kAutomatic, the cores this run may count on, as when several runs go side
  // by side and share the machine; 0 for every core this process may run on.
  explicit StepThreads(int threads = kAutomatic, int cores = 0, StepTricks tricks = {});
  ~StepThreads();  // stops and joins the threads
  StepThreads(const StepThreads&) = delete;
  StepThreads& operator=(const StepThreads&) = delete;

  bool automatic() const { return automatic_; }
  // The most threads a step uses, the caller's included.
  int limit() const { return limit_; }
  // The threads a step that moves this many taons in this many units uses, the
  // caller's included.
  int ForStep(int moving, int units) const;
  // Looks again, now and then during a run, at how many cores other programs leave free.
  void Reassess();

  const StepTricks& tricks() const { return tricks_; }
  // For MakeStep: the law computed on these threads; none when limit() is 1.
  ThreadedLaw* law() { return law_.get(); }

 private:
  StepTricks tricks_;
  bool automatic_;
  int cores_;  // the cores this run counts on
  int limit_;
  int budget_;  // the threads the free cores allow, the caller's included
  std::chrono::steady_clock::time_point assessed_;
  std::unique_ptr<StepPool> pool_;
  std::unique_ptr<ThreadedLaw> law_;  // present when limit() > 1
};

}  // namespace quondel
