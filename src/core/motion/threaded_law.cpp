// The law on the run's threads, and the next step's law started ahead.
#include "motion/threaded_law.h"

#include "common/fp_faults.h"
#include "motion/taon_move.h"

namespace quondel {

namespace {

bool AllSameBits(const ExtendedPerTaon& a, const ExtendedPerTaon& b) {
  for (int i = 1; i <= kTaonCount; ++i)
    if (!SameBits(a[i], b[i])) return false;
  return true;
}

}  // namespace

ThreadedLaw::ThreadedLaw(StepPool& pool, StepForces::Shortcuts shortcuts, bool start_ahead, bool workers_move)
    : pool_(pool),
      shortcuts_(shortcuts),
      start_ahead_(start_ahead),
      workers_move_(workers_move),
      lanes_(static_cast<std::size_t>(pool.workers() + 1)) {}

ThreadedLaw::~ThreadedLaw() { pool_.Cancel(); }

StepForces& ThreadedLaw::ForStep(const TaonTable& table, const Controls& controls, int moving, int threads,
                                 Motion motion) {
  const Basis basis{controls.CheckedStructure(), controls.CheckedLaw(), moving};
  basis_ = basis;
  step_motion_ = motion;
  if (ahead_) {
    const bool fits = AheadFits(table, basis);
    ahead_.reset();
    if (fits) {
      take_moves_ = workers_move_ && MovesFit(table, motion, moving);
      return *forces_;
    }
  }
  Start(table, basis, threads, motion);
  take_moves_ = workers_move_;  // the moves read the table as it is now
  return *forces_;
}

void ThreadedLaw::Idle() {
  pool_.Cancel();
  ahead_.reset();
}

void ThreadedLaw::AwaitTaon(int k) {
  StepPool::Backoff backoff;
  while (!units_->Done(k))
    if (!pool_.HelpOnce()) backoff.Pause();
}

void ThreadedLaw::StartNext(const TaonTable& table, int moving, int threads) {
  Basis basis = basis_;
  basis.moving = moving;
  if (!start_ahead_ || threads <= 1) return;
  snapshot_.CurX = table.CurX;
  snapshot_.CurY = table.CurY;
  if (workers_move_) {
    snapshot_.NextX = table.NextX;
    snapshot_.NextY = table.NextY;
    snapshot_.NextVX = table.NextVX;
    snapshot_.NextVY = table.NextVY;
    snapshot_.Different = table.Different;
  }
  // The parameters seldom change: written only when they do, their cache lines stay in
  // the workers' caches.
  for (ExtendedPerTaon TaonTable::*param :
       {&TaonTable::ParamA, &TaonTable::ParamB, &TaonTable::ParamC, &TaonTable::ParamD})
    if (!AllSameBits(snapshot_.*param, table.*param)) snapshot_.*param = table.*param;
  Start(snapshot_, basis, threads, step_motion_);
  ahead_ = basis;
}

// The law reads the structure, the function, the positions at the start of the step and
// the four parameters, and nothing else.
bool ThreadedLaw::AheadFits(const TaonTable& table, const Basis& basis) const {
  return ahead_->structure == basis.structure && ahead_->function == basis.function &&
         ahead_->moving == basis.moving && AllSameBits(snapshot_.CurX, table.CurX) &&
         AllSameBits(snapshot_.CurY, table.CurY) && AllSameBits(snapshot_.ParamA, table.ParamA) &&
         AllSameBits(snapshot_.ParamB, table.ParamB) && AllSameBits(snapshot_.ParamC, table.ParamC) &&
         AllSameBits(snapshot_.ParamD, table.ParamD);
}

// The moves read each moving taon's speeds and position, the time step and the brake.
bool ThreadedLaw::MovesFit(const TaonTable& table, const Motion& motion, int moving) const {
  if (!SameBits(motion_.brake, motion.brake) || motion_.brake_y != motion.brake_y ||
      !SameBits(snapshot_.Different, table.Different))
    return false;
  for (int k = 1; k <= moving; ++k)
    if (!SameBits(snapshot_.NextX[k], table.NextX[k]) || !SameBits(snapshot_.NextY[k], table.NextY[k]) ||
        !SameBits(snapshot_.NextVX[k], table.NextVX[k]) || !SameBits(snapshot_.NextVY[k], table.NextVY[k]))
      return false;
  return true;
}

// A new evaluator on law_table, its units handed to the pool.
void ThreadedLaw::Start(const TaonTable& law_table, const Basis& basis, int threads, const Motion& motion) {
  pool_.Cancel();  // the evaluator of the work under way goes
  units_.reset();
  law_table_ = &law_table;
  motion_ = motion;
  forces_.emplace(law_table, basis.structure, basis.function, shortcuts_);
  units_.emplace(*forces_, basis.moving);
  pool_.Start(threads - 1, units_->count(), &ComputeUnits, this);
}

void ThreadedLaw::ComputeUnits(void* law, StepPool::Claims& claims) {
  ThreadedLaw& self = *static_cast<ThreadedLaw*>(law);
  StepUnits::LaneSources& sources = self.lanes_[static_cast<std::size_t>(claims.lane())];
  for (int unit = claims.Next(); unit >= 0; unit = claims.Next()) {
    const int k = self.units_->Compute(unit, sources);
    if (k == 0) continue;
    if (self.workers_move_) self.Move(k);
    self.units_->Publish(k);
  }
}

// Taon k's move as the step makes it (time_step.cpp), from the sums its units left:
// kept only when the sums are there and nothing in the move faults, since a fault has
// to be raised by the step, in its order.
void ThreadedLaw::Move(int k) {
  Moved& m = moved_[static_cast<std::size_t>(k - 1)];
  const StepForces::Ahead& left = units_->Left(k);
  if (!left.clean[0] || !left.clean[1]) {
    m.ok = false;
    return;
  }
  const TaonTable& t = *law_table_;
  const Extended dt = t.Different;
  ClearFaultFlags();
  const Extended vx = BrakedSpeed(motion_.brake, t.NextVX[k], left.sums[0], dt);
  const Extended x = MovedPosition(t.NextX[k], vx, dt);
  const Extended vy = motion_.brake_y ? BrakedSpeed(motion_.brake, t.NextVY[k], left.sums[1], dt)
                                      : FreeSpeed(t.NextVY[k], left.sums[1], dt);
  const Extended y = MovedPosition(t.NextY[k], vy, dt);
  m.ok = RaisedFaultFlags() == 0;
  m.vx = vx;
  m.x = x;
  m.vy = vy;
  m.y = y;
}

}  // namespace quondel
