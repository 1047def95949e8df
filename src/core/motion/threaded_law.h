// The law of a run's steps computed on the run's threads: the units of a step's law
// (law/step_units.h) shared among the threads, and the next step's law started on the
// workers as soon as a step ends, while the caller draws and handles the window's
// messages. The next step takes that work only if everything the law reads is as it
// was when the work started, bit for bit; otherwise it drops it and starts afresh.
//
// The thread that finishes a taon's sums also moves the taon (motion/taon_move.h): its
// new speeds and position, kept only when nothing in them faults. The step takes them
// if what the move read (the taon's speeds and position, the time step, the brake) is
// as it is now, bit for bit, and otherwise moves the taon itself, faults included.
#pragma once

#include <array>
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
  // Without start_ahead each step starts its own law, without workers_move the caller
  // moves every taon (for their benchmarks).
  ThreadedLaw(StepPool& pool, StepForces::Shortcuts shortcuts, bool start_ahead = true,
              bool workers_move = true);
  ~ThreadedLaw();
  ThreadedLaw(const ThreadedLaw&) = delete;
  ThreadedLaw& operator=(const ThreadedLaw&) = delete;

  // For a step on one thread: no work of this law is under way any more.
  void Idle();
  // How the step moves its taons: the hand-brake's factor, and whether it damps the y
  // speeds too.
  struct Motion {
    Extended brake = 0;
    bool brake_y = false;
  };
  // The evaluator for a step that moves taons 1 to moving on `threads` threads (more
  // than one), its units under way.
  StepForces& ForStep(const TaonTable& table, const Controls& controls, int moving, int threads,
                      Motion motion);
  // Until the units of taon k are done, the caller computes units of its own.
  void AwaitTaon(int k);
  // After AwaitTaon(k): stores taon k's new speeds and position as its last unit's thread
  // moved it, or returns false if the step has to move it itself.
  bool TakeMove(int k, TaonTable& table) const {
    const Moved& m = moved_[static_cast<std::size_t>(k - 1)];
    if (!take_moves_ || !m.ok) return false;
    table.NextVX[k] = m.vx;
    table.NextX[k] = m.x;
    table.NextVY[k] = m.vy;
    table.NextY[k] = m.y;
    return true;
  }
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

  // A taon moved by the thread that finished its sums, in a cache line of its own.
  struct alignas(64) Moved {
    bool ok = false;  // the sums and the move raised nothing
    Extended vx = 0, x = 0, vy = 0, y = 0;
  };

  bool AheadFits(const TaonTable& table, const Basis& basis) const;
  bool MovesFit(const TaonTable& table, const Motion& motion, int moving) const;
  void Start(const TaonTable& law_table, const Basis& basis, int threads, const Motion& motion);
  void Move(int k);
  static void ComputeUnits(void* law, StepPool::Claims& claims);

  StepPool& pool_;
  const StepForces::Shortcuts shortcuts_;
  const bool start_ahead_;
  const bool workers_move_;
  // The law's inputs, and the speeds, positions and time step the moves read, when the
  // next step's work started.
  TaonTable snapshot_;
  // What the work in the pool reads: the table and the motion of its moves.
  const TaonTable* law_table_ = nullptr;
  Motion motion_;
  Motion step_motion_;                   // of the step under way
  bool take_moves_ = false;              // the moves of the work in the pool fit this step
  std::array<Moved, kTaonCount> moved_;  // [k - 1]
  std::optional<StepForces> forces_;
  std::optional<StepUnits> units_;             // of forces_, in the pool
  std::vector<StepUnits::LaneSources> lanes_;  // [lane]: kept from step to step
  std::optional<Basis> ahead_;                 // the next step's work is in the pool
  Basis basis_{};
};

}  // namespace quondel
