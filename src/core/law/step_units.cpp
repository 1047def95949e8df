// The units of a step's law. Each unit's pairs are its own copies, computed as the step
// computes them; each is a window of its own, and inside the safe box nothing that a
// pair or a source keeps for later raises a flag, so what a profile records is its own.
#include "law/step_units.h"

#include <algorithm>
#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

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

// A clock that a thread reads in a few nanoseconds, for what a profile takes.
std::uint64_t Ticks() {
#if defined(__x86_64__) || defined(__i386__)
  return __rdtsc();
#else
  return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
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

// Each taon's profiles in `parts` equal shares, its n-th source in share n·parts / 6; or,
// for fewer units, the row of profiles in runs of equal length.
StepUnits::Cut StepUnits::EqualCut(int moving, int parts, int units) {
  Cut cut{};
  if (units < parts * moving) {
    const int profiles = kProfilesPerTaon * moving;
    for (int u = 0; u < units; ++u)
      cut[static_cast<std::size_t>(u)] = static_cast<std::uint8_t>((u + 1) * profiles / units);
    return cut;
  }
  int unit = 0;
  for (int k = 0; k < moving; ++k)
    for (int part = 0; part < parts; ++part) {
      int n = 0;
      while (n < kProfilesPerTaon && n * parts / kProfilesPerTaon <= part) ++n;
      cut[static_cast<std::size_t>(unit++)] = static_cast<std::uint8_t>(k * kProfilesPerTaon + n);
    }
  return cut;
}

bool StepUnits::Fits(const Cut& cut, int profiles, int units) {
  if (units < 1 || units > profiles || profiles > kMaxProfiles) return false;
  int begin = 0;
  for (int u = 0; u < units; ++u) {
    if (cut[static_cast<std::size_t>(u)] <= begin) return false;
    begin = cut[static_cast<std::size_t>(u)];
  }
  return begin == profiles;
}

// The least bound on the units' ends for which the units, each filled in its turn with
// as many profiles as end by the bound, hold every profile: found by halving, then
// filled once more. A unit takes at least one profile even where that one alone ends
// past the bound (a heavy profile, a late unit), and leaves one for each unit after it.
// Within taons, each taon's units are cut so on their own, so that the taons' cuts do
// not depend on each other's.
StepUnits::Cut StepUnits::BalancedCut(const Costs& costs, const Costs& delays, int profiles, int units,
                                      int parts) {
  Cut cut{};
  // Profiles [first, last) into units [unit, unit + count).
  auto cut_run = [&](int first, int last, int unit, int count) {
    auto fill = [&](double bound) {
      int p = first;
      for (int u = unit; u < unit + count; ++u) {
        const double end = bound - delays[static_cast<std::size_t>(u)];
        if (p >= last) return false;
        double share = costs[static_cast<std::size_t>(p++)];  // even past the bound
        while (p < last && last - p > unit + count - u - 1 &&
               share + costs[static_cast<std::size_t>(p)] <= end)
          share += costs[static_cast<std::size_t>(p++)];
        cut[static_cast<std::size_t>(u)] = static_cast<std::uint8_t>(p);
      }
      return p == last;
    };
    double low = 0, high = 0;
    for (int p = first; p < last; ++p) high += costs[static_cast<std::size_t>(p)];
    high += *std::max_element(delays.begin() + unit, delays.begin() + unit + count);
    if (!fill(high)) return false;
    for (int round = 0; round < 24; ++round) {  // to a 2^-24 part of the costs
      const double middle = (low + high) / 2;
      (fill(middle) ? high : low) = middle;
    }
    return fill(high);
  };
  if (parts > 0) {
    if (parts * (profiles / kProfilesPerTaon) != units || profiles % kProfilesPerTaon != 0) return Cut{};
    for (int t = 0; t < profiles / kProfilesPerTaon; ++t)
      if (!cut_run(t * kProfilesPerTaon, (t + 1) * kProfilesPerTaon, t * parts, parts)) return Cut{};
  } else if (!cut_run(0, profiles, 0, units)) {
    return Cut{};
  }
  return Fits(cut, profiles, units) ? cut : Cut{};
}

StepUnits::StepUnits(StepForces& forces, int moving, int heavy_parts, int fewer)
    : forces_(forces),
      moving_(moving),
      count_(fewer > 0 ? std::min(fewer, CountFor(forces.structure_, forces.function_, moving, heavy_parts))
                       : CountFor(forces.structure_, forces.function_, moving, heavy_parts)),
      cut_(EqualCut(moving, PartsPerTaon(forces.structure_, forces.function_, heavy_parts), count_)),
      next_cut_(cut_) {
  for (int k = 1; k <= moving; ++k) forces.UseAhead(k, &taons_[static_cast<std::size_t>(k - 1)].ahead);
  Reset();
}

void StepUnits::CutAt(const Cut& cut) {
  if (Fits(cut, profiles(), count())) next_cut_ = cut;
}

void StepUnits::Reset(bool timed) {
  if (cut_ != next_cut_) cut_ = next_cut_;
  if (timed_ != timed) timed_ = timed;
  std::array<int, kTaonCount> parts{};  // [k - 1]: the units that hold taon k's profiles
  for (int unit = 0, begin = 0; unit < count(); begin = cut_[static_cast<std::size_t>(unit++)]) {
    const int end = cut_[static_cast<std::size_t>(unit)];
    for (int k = begin / kProfilesPerTaon; k * kProfilesPerTaon < end; ++k)
      ++parts[static_cast<std::size_t>(k)];
  }
  for (int k = 1; k <= moving_; ++k) {
    TaonSlot& taon = taons_[static_cast<std::size_t>(k - 1)];
    taon.parts_left.store(parts[static_cast<std::size_t>(k - 1)], std::memory_order_relaxed);
    taon.done.store(false, std::memory_order_relaxed);
    for (bool& have : taon.ahead.have) have = false;
    taon.ahead.clean[0] = taon.ahead.clean[1] = false;
  }
}

float StepUnits::Delay(int unit) const {
  const std::uint64_t first = *std::min_element(started_.begin(), started_.begin() + count());
  return static_cast<float>(started_[static_cast<std::size_t>(unit)] - first);
}

unsigned StepUnits::Compute(int unit, LaneSources& sources) {
  if (timed_) started_[static_cast<std::size_t>(unit)] = Ticks();
  const int begin = unit > 0 ? cut_[static_cast<std::size_t>(unit - 1)] : 0;
  const int end = cut_[static_cast<std::size_t>(unit)];
  unsigned summed = 0;
  for (int p = begin; p < end;) {
    const int k = p / kProfilesPerTaon + 1;
    const int taon_end = std::min(end, k * kProfilesPerTaon);
    TaonSlot& taon = taons_[static_cast<std::size_t>(k - 1)];
    StepForces::Ahead& ahead = taon.ahead;
    for (; p < taon_end; ++p) {
      const int n = p % kProfilesPerTaon;
      const int i = n + 1 < k ? n + 1 : n + 2;  // the n-th source of taon k
      const std::uint64_t start = timed_ ? Ticks() : 0;
      StepForces::Pair pair;
      forces_.ComputePair(k, i, pair);
      StepForces::Source& src = sources.Of(forces_.t_, i);
      if (!pair.flags && InSafeBox(pair.distance.d()) && src.safe()) {
        forces_.ComputeProfile(i, pair, ahead.profiles[i - 1], src);
        ahead.have[i - 1] = true;
        ahead.distances[i - 1] = pair.distance.d();
      }  // else left to the step
      if (timed_) taon.cost[static_cast<std::size_t>(n)] = static_cast<float>(Ticks() - start);
    }
    // The other units' values of this taon are visible here once the count reaches 0.
    if (taon.parts_left.fetch_sub(1, std::memory_order_acq_rel) != 1) continue;
    bool all = true;
    for (int i = 1; i <= kTaonCount; ++i) all = all && (i == k || ahead.have[i - 1]);
    if (all) SumAhead(k);
    summed |= 1u << k;
  }
  return summed;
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
