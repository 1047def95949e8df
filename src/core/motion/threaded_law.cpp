// The law on the run's threads, and the next step's law started ahead.
#include "motion/threaded_law.h"

namespace quondel {

namespace {

bool AllSameBits(const ExtendedPerTaon& a, const ExtendedPerTaon& b) {
  for (int i = 1; i <= kTaonCount; ++i)
    if (!SameBits(a[i], b[i])) return false;
  return true;
}

}  // namespace

ThreadedLaw::ThreadedLaw(StepPool& pool, StepForces::Shortcuts shortcuts, bool start_ahead)
    : pool_(pool),
      shortcuts_(shortcuts),
      start_ahead_(start_ahead),
      lanes_(static_cast<std::size_t>(pool.workers() + 1)) {}

ThreadedLaw::~ThreadedLaw() { pool_.Cancel(); }

StepForces& ThreadedLaw::ForStep(const TaonTable& table, const Controls& controls, int moving, int threads) {
  const Basis basis{controls.CheckedStructure(), controls.CheckedLaw(), moving};
  if (ahead_) {
    const bool fits = AheadFits(table, basis);
    ahead_.reset();
    if (fits) {
      basis_ = basis;
      return *forces_;
    }
  }
  basis_ = basis;
  Start(table, basis, threads);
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
  // The parameters seldom change: written only when they do, their cache lines stay in
  // the workers' caches.
  for (ExtendedPerTaon TaonTable::*param :
       {&TaonTable::ParamA, &TaonTable::ParamB, &TaonTable::ParamC, &TaonTable::ParamD})
    if (!AllSameBits(snapshot_.*param, table.*param)) snapshot_.*param = table.*param;
  Start(snapshot_, basis, threads);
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

// A new evaluator on law_table, its units handed to the pool.
void ThreadedLaw::Start(const TaonTable& law_table, const Basis& basis, int threads) {
  pool_.Cancel();  // the evaluator of the work under way goes
  units_.reset();
  forces_.emplace(law_table, basis.structure, basis.function, shortcuts_);
  units_.emplace(*forces_, basis.moving);
  pool_.Start(threads - 1, units_->count(), &ComputeUnits, this);
}

void ThreadedLaw::ComputeUnits(void* law, StepPool::Claims& claims) {
  ThreadedLaw& self = *static_cast<ThreadedLaw*>(law);
  StepUnits::LaneSources& sources = self.lanes_[static_cast<std::size_t>(claims.lane())];
  for (int unit = claims.Next(); unit >= 0; unit = claims.Next()) self.units_->Compute(unit, sources);
}

}  // namespace quondel
