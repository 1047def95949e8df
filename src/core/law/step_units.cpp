// The units of a step's law. Each unit's pairs are its own copies, computed as the step
// computes them; each is a window of its own, and inside the safe box nothing that a
// pair or a source keeps for later raises a flag, so what a profile records is its own.
#include "law/step_units.h"
namespace quondel {

namespace {

// Under E and PE a profile is a few exponentials: the six of a taon make one unit, for a
// unit must outweigh the cache lines that go from core to core to hand it out. Under PES
// and PESE, with their shells, fewer make one.
int PartsPerTaon(Structure structure, LawForm function, int heavy_parts) {
  const bool light =
      structure == Structure::TableOfData && (function == LawForm::E || function == LawForm::PE);
  return light ? 1 : heavy_parts < 1 ? 1 : heavy_parts > kTaonCount - 1 ? kTaonCount - 1 : heavy_parts;
}

}  // namespace

// The factors of a source are those of its parameters' bits, whichever step made them.
StepForces::Source& StepUnits::LaneSources::Of(const TaonTable& t, int i) {
  Entry& e = entries_[static_cast<std::size_t>(i - 1)];
  if (!e.source || !SameBits(e.b, t.ParamB[i]) || !SameBits(e.c, t.ParamC[i]) ||
      !SameBits(e.d, t.ParamD[i])) {
    e.source.emplace(t, i);
    e.b = t.ParamB[i];
    e.c = t.ParamC[i];
    e.d = t.ParamD[i];
  }
  return *e.source;
}

int StepUnits::CountFor(Structure structure, LawForm function, int moving, int heavy_parts) {
  return PartsPerTaon(structure, function, heavy_parts) * moving;
}

StepUnits::StepUnits(StepForces& forces, int moving, int heavy_parts)
    : forces_(forces),
      moving_(moving),
      parts_(PartsPerTaon(forces.structure_, forces.function_, heavy_parts)) {
  for (int k = 1; k <= moving; ++k) {
    TaonSlot& taon = taons_[static_cast<std::size_t>(k - 1)];
    taon.parts_left.store(parts_, std::memory_order_relaxed);
    forces.UseAhead(k, &taon.ahead);
  }
}

void StepUnits::Reset() {
  for (int k = 1; k <= moving_; ++k) {
    TaonSlot& taon = taons_[static_cast<std::size_t>(k - 1)];
    taon.parts_left.store(parts_, std::memory_order_relaxed);
    taon.done.store(false, std::memory_order_relaxed);
    taon.complete.fill(false);
    for (bool& have : taon.ahead.have) have = false;
    taon.ahead.clean[0] = taon.ahead.clean[1] = false;
  }
}

int StepUnits::Compute(int unit, LaneSources& sources) {
  const int k = unit / parts_ + 1, part = unit % parts_;
  TaonSlot& taon = taons_[static_cast<std::size_t>(k - 1)];
  StepForces::Ahead& ahead = taon.ahead;
  bool complete = true;
  for (int i = 1, n = 0; i <= kTaonCount; ++i) {
    if (i == k || n++ * parts_ / (kTaonCount - 1) != part) continue;
    StepForces::Pair pair;
    forces_.ComputePair(k, i, pair);
    StepForces::Source& src = sources.Of(forces_.t_, i);
    if (pair.flags || !InSafeBox(pair.distance.d()) || !src.safe()) {
      complete = false;  // left to the step
      continue;
    }
    forces_.ComputeProfile(i, pair, ahead.profiles[i - 1], src);
    ahead.have[i - 1] = true;
    ahead.distances[i - 1] = pair.distance.d();
  }
  taon.complete[static_cast<std::size_t>(part)] = complete;
  // The other part's values are visible here once the count reaches 0.
  if (taon.parts_left.fetch_sub(1, std::memory_order_acq_rel) != 1) return 0;
  bool all = true;
  for (int p = 0; p < parts_; ++p) all = all && taon.complete[static_cast<std::size_t>(p)];
  if (all) SumAhead(k);
  return k;
}

void StepUnits::SumAhead(int k) {
  StepForces::Ahead& ahead = taons_[static_cast<std::size_t>(k - 1)].ahead;
  const StepForces::Profile* profiles[kTaonCount + 1] = {};
  StepForces::Distances d{};
  for (int i = 1; i <= kTaonCount; ++i) {
    if (i == k) continue;
    profiles[i] = &ahead.profiles[i - 1];
    d[static_cast<std::size_t>(i)] = ahead.distances[i - 1];
  }
  for (const auto component : {StepForces::Component::X, StepForces::Component::Y}) {
    const int c = static_cast<int>(component);
    ahead.clean[c] = forces_.FastSum(k, component, profiles, d, ahead.sums[c]);
  }
}

}  // namespace quondel
