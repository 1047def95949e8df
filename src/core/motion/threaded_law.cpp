// The law on the run's threads, the moves of the taons, and the next step's law started
// ahead, by the caller or by the thread that moves a step's last taon.
#include "motion/threaded_law.h"

#include <algorithm>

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

ThreadedLaw::ThreadedLaw(StepPool& pool, StepForces::Shortcuts shortcuts, bool start_ahead, bool workers_move,
                         bool workers_start, bool workers_forward, int heavy_parts, bool balance)
    : pool_(pool),
      shortcuts_(shortcuts),
      start_ahead_(start_ahead),
      workers_move_(workers_move),
      workers_start_(start_ahead && workers_move && workers_start),
      workers_forward_(workers_start_ && workers_forward),
      heavy_parts_(heavy_parts),
      balance_(balance),
      lanes_(static_cast<std::size_t>(pool.workers() + 1)) {}

ThreadedLaw::~ThreadedLaw() { pool_.Cancel(); }

StepForces& ThreadedLaw::ForStep(const TaonTable& table, const Controls& controls, int moving, int threads,
                                 Motion motion) {
  const Basis basis{controls.CheckedStructure(), controls.CheckedLaw(), moving};
  basis_ = basis;
  step_motion_ = motion;
  helping_ = true;
  if (ahead_) {
    const Ahead ahead = *ahead_;
    ahead_.reset();
    Work& work = works_[static_cast<std::size_t>(ahead.work)];
    if (AheadFits(work, table, basis)) {
      current_ = ahead.work;
      current_step_ = ahead.step;
      take_moves_ = workers_move_ && MovesFit(work, table, motion, moving);
      // Work started from moves that this step does not take would not fit the next step.
      if (take_moves_) taken_step_.store(current_step_, std::memory_order_release);
      if (cut_due_) Recut();
      return *work.forces;
    }
  }
  Start(0, table, basis, threads, motion);
  current_ = 0;
  current_step_ = 0;
  take_moves_ = workers_move_;  // the moves read the table as it is now
  taken_step_.store(0, std::memory_order_release);
  if (cut_due_) Recut();
  return *works_[0].forces;
}

void ThreadedLaw::Idle() {
  pool_.Cancel();
  ahead_.reset();
}

void ThreadedLaw::AwaitTaon(int k) {
  const StepUnits& units = *works_[static_cast<std::size_t>(current_)].units;
  // The caller helps with this step's units, not with the next step's.
  const int below = (current_step_ + 1) * units_per_step_;
  StepPool::Backoff backoff;
  // Once none is left to claim, the caller no longer reads the word the workers claim by.
  while (!units.Done(k))
    if (!helping_ || !(helping_ = pool_.HelpOnce(below))) backoff.Pause();
}

void ThreadedLaw::StartNext(const TaonTable& table, int moving, int threads) {
  Work& work = works_[static_cast<std::size_t>(current_)];
  work.forces->Reset();  // ready for the step after next
  // Every unit of this step is done: its times are folded here, the cut they call for is
  // made once the caller has taken the next step (ForStep), and each work takes it when
  // it is next renewed.
  if (balanced_ && work.units->timed()) FoldTimes(*work.units);
  // The work is renewed here for the step after next, so that the thread that opens that
  // step writes none of its lines.
  const bool next_started = work.next_started;
  Renew(work);
  if (next_started && threads == job_threads_) {
    ahead_ = Ahead{(job_first_ + current_step_ + 1) & 1, current_step_ + 1};
    return;
  }
  pool_.Cancel();  // every unit of this step is done; a next step that the workers started goes
  Basis basis = basis_;
  basis.moving = moving;
  if (!start_ahead_ || threads <= 1) return;
  const int index = 1 - current_;
  Start(index, table, basis, threads, step_motion_);
  ahead_ = Ahead{index, 0};
}

// The parameters seldom change: written only when they do, their cache lines stay in
// the workers' caches.
void ThreadedLaw::CopyParams(const TaonTable& from, TaonTable& to) {
  for (ExtendedPerTaon TaonTable::*param :
       {&TaonTable::ParamA, &TaonTable::ParamB, &TaonTable::ParamC, &TaonTable::ParamD})
    if (!AllSameBits(to.*param, from.*param)) to.*param = from.*param;
}

// The law reads the structure, the function, the positions at the start of the step and
// the four parameters, and nothing else.
bool ThreadedLaw::AheadFits(const Work& work, const TaonTable& table, const Basis& basis) const {
  const TaonTable& s = work.snapshot;
  return job_basis_.structure == basis.structure && job_basis_.function == basis.function &&
         job_basis_.moving == basis.moving && AllSameBits(s.CurX, table.CurX) &&
         AllSameBits(s.CurY, table.CurY) && AllSameBits(s.ParamA, table.ParamA) &&
         AllSameBits(s.ParamB, table.ParamB) && AllSameBits(s.ParamC, table.ParamC) &&
         AllSameBits(s.ParamD, table.ParamD);
}

// The moves read each moving taon's speeds and position, the time step and the brake.
bool ThreadedLaw::MovesFit(const Work& work, const TaonTable& table, const Motion& motion, int moving) const {
  const TaonTable& s = work.snapshot;
  if (!SameBits(work.motion.brake, motion.brake) || work.motion.brake_y != motion.brake_y ||
      !SameBits(s.Different, table.Different))
    return false;
  for (int k = 1; k <= moving; ++k)
    if (!SameBits(s.NextX[k], table.NextX[k]) || !SameBits(s.NextY[k], table.NextY[k]) ||
        !SameBits(s.NextVX[k], table.NextVX[k]) || !SameBits(s.NextVY[k], table.NextVY[k]))
      return false;
  return true;
}

// A new job whose step 0 is works_[index], on the table as it is now.
void ThreadedLaw::Start(int index, const TaonTable& table, const Basis& basis, int threads,
                        const Motion& motion) {
  pool_.Cancel();  // the work under way goes, and with it every unit that reads the works
  // A unit for each thread where the threads are fewer than the units, so that no unit
  // waits for a second round of claims.
  const int most = StepUnits::CountFor(basis.structure, basis.function, basis.moving, heavy_parts_);
  const int units = std::min(most, threads);
  balanced_ = balance_;
  cut_parts_ = units < most ? 0 : units / basis.moving;
  const bool same_law = built_ && job_basis_.structure == basis.structure &&
                        job_basis_.function == basis.function && job_basis_.moving == basis.moving;
  if (!same_law || works_[0].units->count() != units) {
    for (Work& w : works_) {
      w.units.reset();
      if (!same_law) w.forces.emplace(w.snapshot, basis.structure, basis.function, shortcuts_);
      w.units.emplace(*w.forces, basis.moving, heavy_parts_, units);
    }
    weights_.reset();
    cut_due_ = false;
    built_ = true;
  }
  job_basis_ = basis;
  // Both works read the table as it is now: within the job only the moving taons' places
  // change, and those the steps write.
  for (int step = 0; step < 2; ++step) {
    Work& w = works_[static_cast<std::size_t>((index + step) & 1)];
    w.forces->Reset();  // after a fault, what its step had kept
    TaonTable& s = w.snapshot;
    s.CurX = table.CurX;
    s.CurY = table.CurY;
    s.NextX = table.NextX;
    s.NextY = table.NextY;
    s.NextVX = table.NextVX;
    s.NextVY = table.NextVY;
    s.Different = table.Different;
    CopyParams(table, s);
    w.motion = motion;
    Renew(w);
  }
  Work& work = works_[static_cast<std::size_t>(index)];
  job_first_ = index;
  units_per_step_ = work.units->count();
  job_threads_ = threads;
  taken_step_.store(-1, std::memory_order_relaxed);
  pool_.Start(threads - 1, units_per_step_, &ComputeUnits, this);
}

// The work made ready for a step of the job on its snapshot. One step in kTimedEvery is
// timed, counted over the jobs: a job that starts anew times no more often.
void ThreadedLaw::Renew(Work& work) {
  work.taons_moved.store(0, std::memory_order_relaxed);
  work.next_started = false;
  work.units->Reset(balanced_ && renewals_++ % kTimedEvery == 0);
}

// A profile's weight follows its times, each taken at most twice the weight before, and
// a unit's delay its delays, each taken at most two mean units late, so that a thread held
// up while it timed (another program on its core) moves the cut little.
void ThreadedLaw::FoldTimes(const StepUnits& timed) {
  const int profiles = timed.profiles(), units = timed.count();
  float total = 0;
  for (int p = 0; p < profiles; ++p) total += timed.Cost(p);
  const float late = 2 * total / static_cast<float>(units);
  const bool first = !weights_;
  if (first) weights_.emplace();
  for (int p = 0; p < profiles; ++p) {
    float& w = weights_->profiles[static_cast<std::size_t>(p)];
    const float time = std::max(timed.Cost(p), 1.0f);
    w = first ? time : (w + std::min(time, 2 * w)) / 2;
  }
  for (int u = 0; u < units; ++u) {
    float& d = weights_->delays[static_cast<std::size_t>(u)];
    const float delay = std::min(timed.Delay(u), late);
    d = first ? delay : (d + delay) / 2;
  }
  cut_due_ = true;
}

// After the caller has taken a step, so that the workers can start the next one while it
// cuts: the cut takes effect as each work is renewed.
void ThreadedLaw::Recut() {
  cut_due_ = false;
  const StepUnits& units = *works_[0].units;
  const StepUnits::Cut cut = StepUnits::BalancedCut(weights_->profiles, weights_->delays, units.profiles(),
                                                    units.count(), cut_parts_);
  for (Work& w : works_) w.units->CutAt(cut);
}

void ThreadedLaw::ComputeUnits(void* law, StepPool::Claims& claims) {
  ThreadedLaw& self = *static_cast<ThreadedLaw*>(law);
  StepUnits::LaneSources& sources = self.lanes_[static_cast<std::size_t>(claims.lane())];
  for (int unit = claims.Next(); unit >= 0; unit = claims.Next()) {
    const int step = unit / self.units_per_step_;
    Work& work = self.works_[static_cast<std::size_t>((self.job_first_ + step) & 1)];
    const int own = unit - step * self.units_per_step_;
    // What the moves of the unit's taons read, on its way while the unit computes: the
    // thread that ends a taon's sums then moves it without waiting for those lines.
    if (self.workers_move_) {
      const TaonTable& t = work.snapshot;
      for (int k = work.units->FirstTaon(own); k <= work.units->LastTaon(own); ++k)
        for (const ExtendedPerTaon* a : {&t.NextVX, &t.NextX, &t.NextVY, &t.NextY})
          __builtin_prefetch(&(*a)[k]);
    }
    const unsigned summed = work.units->Compute(own, sources);
    for (int k = 1; summed >> k != 0; ++k) {
      if ((summed >> k & 1) == 0) continue;
      if (self.workers_move_) self.Move(work, k);
      const int mark = self.workers_forward_ && self.Forward(work, step, k) ? 1 : 1 + kUnforwarded;
      // The thread of the last taon sees every other taon's move, and what it forwarded.
      const int moved = work.taons_moved.fetch_add(mark, std::memory_order_acq_rel) + mark;
      if (moved % kUnforwarded == self.job_basis_.moving)
        work.next_started = self.StartChained(work, step, moved == self.job_basis_.moving, claims);
      work.units->Publish(k);
    }
  }
}

// Taon k's move as the step makes it (time_step.cpp), from the sums its units left:
// kept only when the sums are there and nothing in the move faults, since a fault has
// to be raised by the step, in its order.
void ThreadedLaw::Move(Work& work, int k) {
  Moved& m = work.moved[static_cast<std::size_t>(k - 1)];
  const StepForces::Ahead& left = work.units->Left(k);
  if (!left.clean[0] || !left.clean[1]) {
    m.ok = false;
    return;
  }
  const TaonTable& t = work.snapshot;
  const Motion& motion = work.motion;
  const Extended dt = t.Different;
  ClearFaultFlags();
  const Extended vx = BrakedSpeed(motion.brake, t.NextVX[k], left.sums[0], dt);
  const Extended x = MovedPosition(t.NextX[k], vx, dt);
  const Extended vy = motion.brake_y ? BrakedSpeed(motion.brake, t.NextVY[k], left.sums[1], dt)
                                     : FreeSpeed(t.NextVY[k], left.sums[1], dt);
  const Extended y = MovedPosition(t.NextY[k], vy, dt);
  m.ok = RaisedFaultFlags() == 0;
  m.vx = vx;
  m.x = x;
  m.vy = vy;
  m.y = y;
}

// Taon k's move written into the next step's inputs, where the caller's table will have
// it, once the caller has taken this step: the other work, that of the step before, is
// then read no more (as for StartChained). False if it was not written.
bool ThreadedLaw::Forward(const Work& work, int step, int k) {
  const Moved& m = work.moved[static_cast<std::size_t>(k - 1)];
  if (!m.ok || taken_step_.load(std::memory_order_acquire) < step) return false;
  TaonTable& s = works_[static_cast<std::size_t>((job_first_ + step + 1) & 1)].snapshot;
  s.CurX[k] = s.NextX[k] = m.x;
  s.CurY[k] = s.NextY[k] = m.y;
  s.NextVX[k] = m.vx;
  s.NextVY[k] = m.vy;
  return true;
}

// The next step's law from this step's moves, as the caller's table will be once it
// has taken them all, added to the job. Only for a step the caller has taken, whose
// moves are all there: the other work, that of the step before, is then no longer read,
// and the caller has reset what its evaluator kept. Forwarded: every moving taon is
// already in the next step's inputs.
bool ThreadedLaw::StartChained(const Work& work, int step, bool forwarded, StepPool::Claims& claims) {
  if (!workers_start_ || taken_step_.load(std::memory_order_acquire) < step) return false;
  const int moving = job_basis_.moving;
  if (!forwarded)
    for (int k = 1; k <= moving; ++k)
      if (!work.moved[static_cast<std::size_t>(k - 1)].ok) return false;
  // The rest of its inputs are those of this step's, as the job's start left them.
  if (!forwarded) {
    TaonTable& s = works_[static_cast<std::size_t>((job_first_ + step + 1) & 1)].snapshot;
    for (int i = 1; i <= moving; ++i) {
      const Moved& m = work.moved[static_cast<std::size_t>(i - 1)];
      s.CurX[i] = s.NextX[i] = m.x;
      s.CurY[i] = s.NextY[i] = m.y;
      s.NextVX[i] = m.vx;
      s.NextVY[i] = m.vy;
    }
  }
  return claims.Extend(units_per_step_);
}

}  // namespace quondel
