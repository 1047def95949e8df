// The law of a run's steps computed on the run's threads: the units of a step's law
// (law/step_units.h) shared among the threads, and the next step's law started on the
// workers as soon as a step ends, while the caller draws and handles the window's
// messages. The next step takes that work only if everything the law reads is as it
// was when the work started, bit for bit; otherwise it drops it and starts afresh.
#pragma once

#include <optional>
#include <vector>

#include "common/controls.h"
#include "law/step_forces.h"
#include "law/step_units.h"
#include "motion/step_pool.h"
#include "state/taon_table.h"

namespace quondel {

class ThreadedLaw {
 public:
  // Without start_ahead each step starts its own law (for its benchmark).
  ThreadedLaw(StepPool& pool, StepForces::Shortcuts shortcuts, bool start_ahead = true);
  ~ThreadedLaw();
  ThreadedLaw(const ThreadedLaw&) = delete;
  ThreadedLaw& operator=(const ThreadedLaw&) = delete;

  // For a step on one thread: no work of this law is under way any more.
  void Idle();
  // The evaluator for a step that moves taons 1 to moving on `threads` threads (more
  // than one), its units under way.
  StepForces& ForStep(const TaonTable& table, const Controls& controls, int moving, int threads);
  // Until the units of taon k are done, the caller computes units of its own.
  void AwaitTaon(int k);
  // After the branch: every unit done.
  void EndBranch() { pool_.Finish(); }
  // After a fault in the branch: the units not yet started are dropped.
  void DropWork() { pool_.Cancel(); }
  // After a complete step: starts the next step's law on `threads` threads, for the same
  // structure and function; nothing when that is one.
  void StartNext(const TaonTable& table, int moving, int threads);

 private:
  struct Basis {  // what the law read when its work started
    Structure structure;
    LawForm function;
    int moving;
  };

  bool AheadFits(const TaonTable& table, const Basis& basis) const;
  void Start(const TaonTable& law_table, const Basis& basis, int threads);
  static void ComputeUnits(void* law, StepPool::Claims& claims);

  StepPool& pool_;
  const StepForces::Shortcuts shortcuts_;
  const bool start_ahead_;
  TaonTable snapshot_;  // the law's inputs when the next step's work started
  std::optional<StepForces> forces_;
  std::optional<StepUnits> units_;             // of forces_, in the pool
  std::vector<StepUnits::LaneSources> lanes_;  // [lane]: kept from step to step
  std::optional<Basis> ahead_;                 // the next step's work is in the pool
  Basis basis_{};
};

}  // namespace quondel
