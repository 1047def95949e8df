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
//
// The thread that moves a step's last taon starts the next step's law itself, from
// the moves, as an extension of the pool's job, once the caller has taken that step
// for its own: the law of the next step then runs while the caller takes the moves,
// draws and decides whether to go on. The next step takes that work only if it fits,
// as any work started ahead; a stop, a fault or a change drops it. Each thread that
// moves a taon writes that taon's place in the next step's inputs as it goes, once the
// caller has taken the step, so that the thread of the last taon copies no more than
// its own before it starts the next step: the copy of every taon, a cache line from
// each thread that moved one, left the chain from one step's law to the next.
//
// A step's profiles take very different times (a pair in a shell's band against one in
// its tail), and the step lasts until its last unit ends. Every kTimedEvery-th step the
// units time their profiles and their starts; the caller folds those times into a
// weight for each profile and a delay for each unit and, once it has taken the next
// step (so that the workers need not wait for it to start the one after), cuts the
// units of the steps to come so that they end together (StepUnits::BalancedCut): the
// units claimed last get the least. With a thread for every unit, each taon's profiles
// stay in units of its own, so that a unit ends one taon's sums and move at most; with
// fewer threads than units, each thread takes one unit, a run of profiles that may
// cross from one taon to the next. The cut decides only who computes what, never a bit.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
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
  // moves every taon, without workers_start the caller starts each next step (for
  // their benchmarks), without workers_forward the thread of the last taon copies every
  // taon's moves into the next step's inputs, without balance the units on fewer threads
  // are runs of profiles of equal length; heavy_parts: the units per moving taon under PES
  // and PESE.
  ThreadedLaw(StepPool& pool, StepForces::Shortcuts shortcuts, bool start_ahead = true,
              bool workers_move = true, bool workers_start = true, bool workers_forward = true,
              int heavy_parts = StepUnits::kHeavyParts, bool balance = true);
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
    const Moved& m = works_[static_cast<std::size_t>(current_)].moved[static_cast<std::size_t>(k - 1)];
    if (!take_moves_ || !m.ok) return false;
    table.NextVX[k] = m.vx;
    table.NextX[k] = m.x;
    table.NextVY[k] = m.vy;
    table.NextY[k] = m.y;
    return true;
  }
  // After a fault in the branch: the units not yet started are dropped.
  void DropWork() { pool_.Cancel(); }
  // After a complete step, every taon moved: the next step's law on `threads` threads,
  // for the same structure and function, kept if the workers started it and started
  // otherwise; nothing when that is one.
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

  // One step's law and moves. Two take turns: the step the caller is on, and the next
  // one that the workers start. Each evaluator and its units live as long as the job's
  // structure and function, on the work's own copy of the table; a new step resets them.
  struct Work {
    // The law's inputs, and the speeds, positions and time step the moves read.
    TaonTable snapshot;
    Motion motion;
    std::optional<StepForces> forces;     // on snapshot
    std::optional<StepUnits> units;       // of forces, in the pool
    std::array<Moved, kTaonCount> moved;  // [k - 1]
    // Raised by one for each taon whose units are all done, and by kUnforwarded more when
    // its thread did not write it into the next step's inputs.
    alignas(64) std::atomic<int> taons_moved{0};
    bool next_started = false;  // by the thread that moved the last taon, before it published it
  };

  static constexpr int kUnforwarded = 1 << 8;  // above any count of taons
  // One step in this many of a job times its profiles, its first included.
  static constexpr int kTimedEvery = 64;

  bool AheadFits(const Work& work, const TaonTable& table, const Basis& basis) const;
  bool MovesFit(const Work& work, const TaonTable& table, const Motion& motion, int moving) const;
  void Start(int index, const TaonTable& table, const Basis& basis, int threads, const Motion& motion);
  void Renew(Work& work);
  void FoldTimes(const StepUnits& timed);
  void Recut();
  void Move(Work& work, int k);
  bool Forward(const Work& work, int step, int k);
  bool StartChained(const Work& work, int step, bool forwarded, StepPool::Claims& claims);
  static void CopyParams(const TaonTable& from, TaonTable& to);
  static void ComputeUnits(void* law, StepPool::Claims& claims);

  StepPool& pool_;
  const StepForces::Shortcuts shortcuts_;
  const bool start_ahead_;
  const bool workers_move_;
  const bool workers_start_;
  const bool workers_forward_;
  const int heavy_parts_;
  const bool balance_;
  std::array<Work, 2> works_;
  std::vector<StepUnits::LaneSources> lanes_;  // [lane]: kept from step to step

  // The job in the pool, its steps numbered from 0, each with units_per_step_ units;
  // set before it starts, read by its units.
  int job_first_ = 0;  // the work of its step 0
  int units_per_step_ = 0;
  int job_threads_ = 0;
  Basis job_basis_{};
  bool built_ = false;     // the works' evaluators are those of job_basis_
  bool balanced_ = false;  // the job's units are cut by their times
  int cut_parts_ = 0;      // each taon's units, of its profiles alone; or 0: runs across the taons
  // The last step of the job that the caller has taken for its own: the workers start
  // the step after it, not later ones.
  alignas(64) std::atomic<int> taken_step_{-1};

  // The caller's.
  struct Ahead {
    int work;  // works_[work]
    int step;  // of the job
  };
  std::optional<Ahead> ahead_;  // the next step's work is in the pool
  int current_ = 0;             // works_[current_] is the step's
  int current_step_ = 0;
  Motion step_motion_;       // of the step under way
  bool take_moves_ = false;  // the moves of the step's work fit it
  bool helping_ = false;     // some unit of the step may be left to claim
  Basis basis_{};
  // What each profile of the job's structure and function weighs, and how late each of
  // its units starts, from the timed steps; none before the first.
  struct Weights {
    StepUnits::Costs profiles, delays;
  };
  std::optional<Weights> weights_;
  bool cut_due_ = false;        // the weights changed since the works were last cut
  std::uint64_t renewals_ = 0;  // of works, over the jobs
};

}  // namespace quondel
