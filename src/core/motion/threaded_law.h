// The law of a run's steps computed on the run's threads: the units of a step's law
// (law/step_forces.h) shared among the threads, and the next step's law started on the
// workers as soon as a step ends, while the caller draws and handles the window's
// messages. The next step takes that work only if everything the law reads is as it
// was when the work started, bit for bit; otherwise it drops it and starts afresh.
#pragma once

#include <optional>
#include <vector>

#include "common/controls.h"
#include "law/step_forces.h"
#include "motion/step_pool.h"
#include "state/taon_table.h"

namespace quondel {

class StepThreads;

class ThreadedLaw {
 public:
  ThreadedLaw(StepPool& pool, StepThreads& threads);
  ~ThreadedLaw();
  ThreadedLaw(const ThreadedLaw&) = delete;
  ThreadedLaw& operator=(const ThreadedLaw&) = delete;

  // The threads that a step that moves taons 1 to moving uses.
  int ThreadsFor(int moving);
  // For a step on one thread: no work of this law is under way any more.
  void Idle();
  // The evaluator for a step that moves taons 1 to moving, its units under way.
  StepForces& ForStep(const TaonTable& table, const Controls& controls, int moving);
  // Until the units of taon k are done, the caller computes units of its own.
  void AwaitTaon(int k);
  // After the branch: every unit done.
  void EndBranch() { pool_.Finish(); }
  // After a fault in the branch: the units not yet started are dropped.
  void DropWork() { pool_.Cancel(); }
  // After a complete step: starts the next step's law on the workers, for the same
  // structure and function.
  void StartNext(const TaonTable& table, int moving);

 private:
  struct Basis {  // what the law read when its work started
    Structure structure;
    LawForm function;
    int moving;
  };

  bool AheadFits(const TaonTable& table, const Basis& basis) const;
  void Start(const TaonTable& law_table, const Basis& basis);
  static void ComputeUnits(void* law, StepPool::Claims& claims);

  StepPool& pool_;
  StepThreads& threads_;
  TaonTable snapshot_;  // the law's inputs when the next step's work started
  std::optional<StepForces> forces_;
  std::vector<StepForces::LaneSources> lanes_;  // [lane]: kept from step to step
  std::optional<Basis> ahead_;                  // the next step's work is in the pool
  Basis basis_{};
};

}  // namespace quondel
