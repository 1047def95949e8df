// The step's evaluation of the law. The direct evaluation meets, pair by pair in
// ascending order, the fault windows of the distance with the core term, of the shells
// B, C and D, and of the profile with the sum; the first window whose flags are raised
// decides the message. Here each window's flags are recorded when it is computed, and
// when every window of a sum is clean one check serves the whole sum. Otherwise the sum
// is gone through again pair by pair, raising the first recorded fault as it is met.
//
// A profile term that is 0 may come out as +0 here where the direct evaluation has -0.
// That never shows: a zero profile gives a zero contribution A·S·dx/d of either sign
// (or the same NaN), and subtracting a zero leaves the running sum as it is, since that
// sum starts at +0 and a rounded difference is never -0 unless it starts from one.
// For the same reason a source whose A is 0 adds nothing when its profile is finite and
// raises nothing, which the safe box guarantees for every law but PE.
#include "law/step_forces.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "law/distance_fault.h"
#include "law/pair_law.h"
#include "law/power.h"
#include "law/terms.h"

namespace quondel {

namespace {

// The pairs a < b in the order (1, 2), (1, 3), ..., (1, 7), (2, 3), ..., (6, 7).
constexpr std::size_t PairIndex(int k, int i) {
  const int a = k < i ? k : i, b = k < i ? i : k;
  return static_cast<std::size_t>((a - 1) * (2 * kTaonCount - a) / 2 + (b - a - 1));
}
static_assert(PairIndex(1, 2) == 0 && PairIndex(2, 1) == 0 && PairIndex(1, 7) == 5 && PairIndex(2, 3) == 6 &&
              PairIndex(6, 7) == 20);

}  // namespace

StepForces::StepForces(const TaonTable& table, const Controls& controls, Shortcuts shortcuts)
    : StepForces(table, controls.CheckedStructure(), controls.CheckedLaw(), shortcuts) {}

StepForces::StepForces(const TaonTable& table, Structure structure, LawForm function, Shortcuts shortcuts)
    : t_(table), structure_(structure), function_(function), shortcuts_(shortcuts) {}

StepForces::Source::Source(const TaonTable& t, int i)
    : shell_b(t.ParamB[i]), shell_c(t.ParamC[i]), shell_d(t.ParamD[i]) {}

// The factors of a source once it is first met; their divisions raise nothing, since
// they are taken only for a length inside the safe box.
StepForces::Source& StepForces::SourceOf(int i) {
  std::optional<Source>& s = sources_[static_cast<std::size_t>(i - 1)];
  if (!s) s.emplace(t_, i), kept_ = true;
  return *s;
}

void StepForces::Reset() {
  if (!kept_) return;
  for (auto& s : sources_) s.reset();
  for (auto& p : pairs_) p.reset();
  for (auto& row : profiles_)
    for (auto& p : row) p.reset();
  kept_ = false;
}

Extended StepForces::ForceX(int k) { return Force(k, Component::X); }
Extended StepForces::ForceY(int k) { return Force(k, Component::Y); }

Extended StepForces::Force(int k, Component component) {
  const Ahead* ahead = ahead_[static_cast<std::size_t>(k - 1)];
  if (ahead && ahead->clean[static_cast<int>(component)]) return ahead->sums[static_cast<int>(component)];
  const Profile* profiles[kTaonCount + 1] = {};
  Distances d{};
  for (int i = 1; i <= kTaonCount; ++i) {
    if (i == k) continue;
    profiles[i] = &ProfileOf(k, i);
    d[static_cast<std::size_t>(i)] = PairOf(k, i).distance.d();
  }
  Extended result = 0;
  if (FastSum(k, component, profiles, d, result)) return result;
  // Within a pair's last window the profile's faults come before the contribution's, and
  // an invalid operation leaves a NaN that raises nothing more: the kinds of the flags
  // tell the first fault.
  result = 0;
  for (int i = 1; i <= kTaonCount; ++i) {
    if (i == k) continue;
    if (profiles[i]->term_flags) RaiseFault(profiles[i]->term_flags);
    ClearFaultFlags();
    result = result - Contribution(k, i, component, *profiles[i], d[static_cast<std::size_t>(i)]);
    if (const FaultFlags f = RaisedFaultFlags() | profiles[i]->flags) RaiseFault(f);
  }
  return result;
}

// When no window of the sum has raised a flag, one check serves the whole sum.
bool StepForces::FastSum(int k, Component component, const Profile* const* profiles, const Distances& d,
                         Extended& sum) {
  FaultFlags recorded = 0;
  for (int i = 1; i <= kTaonCount; ++i)
    if (i != k) recorded |= profiles[i]->term_flags | profiles[i]->flags;
  if (recorded != 0) return false;
  ClearFaultFlags();
  Extended result = 0;
  for (int i = 1; i <= kTaonCount; ++i)
    if (i != k) result = result - Contribution(k, i, component, *profiles[i], d[static_cast<std::size_t>(i)]);
  if (RaisedFaultFlags() != 0) return false;
  sum = result;
  return true;
}

Extended StepForces::Contribution(int k, int i, Component component, const Profile& profile, Extended d) {
  if (profile.silent) return 0;
  const Extended along = component == Component::X ? t_.CurX[k] - t_.CurX[i] : t_.CurY[k] - t_.CurY[i];
  return t_.ParamA[i] * profile.s * along / d;
}

// The distance and, where it lies outside the safe box, the core term: the window that
// the direct evaluation opens for them.
void StepForces::ComputePair(int k, int i, Pair& pair) const {
  ClearFaultFlags();
  const Extended dx = t_.CurX[k] - t_.CurX[i];
  const Extended dy = t_.CurY[k] - t_.CurY[i];
  pair.distance = PairDistance(sqrtl(dy * dy + dx * dx));
  if (!InSafeBox(pair.distance.d())) {
    pair.core = CoreTerm(pair.distance.d());  // d = 0 divides by zero here
    pair.have_core = true;
  }
  pair.flags = PairWindowFault(RaisedFaultFlags(), t_.CurX[k], t_.CurY[k], t_.CurX[i], t_.CurY[i]);
}

StepForces::Pair& StepForces::PairOf(int k, int i) {
  std::optional<Pair>& slot = pairs_[PairIndex(k, i)];
  if (!slot) ComputePair(k, i, slot.emplace()), kept_ = true;
  return *slot;
}

Extended StepForces::CoreOf(Pair& pair) {
  if (!pair.have_core) {
    pair.core = SafeCoreTerm(constants_, pair.distance.d());
    pair.have_core = true;
  }
  return pair.core;
}

const StepForces::Profile& StepForces::ProfileOf(int k, int i) {
  const Ahead* ahead = ahead_[static_cast<std::size_t>(k - 1)];
  if (ahead && ahead->have[i - 1]) return ahead->profiles[i - 1];
  std::optional<Profile>& profile =
      profiles_[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(i - 1)];
  if (!profile) ComputeProfile(i, PairOf(k, i), profile.emplace(), SourceOf(i)), kept_ = true;
  return *profile;
}

void StepForces::ComputeProfile(int i, Pair& pair, Profile& profile, Source& src) {
  profile = Profile{false, 0, 0, 0};
  if (pair.flags) {
    profile.term_flags = pair.flags;
    return;
  }
  const LawForm law = PairLaw(structure_, function_, i);
  PairDistance& distance = pair.distance;
  const bool safe = InSafeBox(distance.d()) && src.safe();
  if (safe && law != LawForm::PE && std::fpclassify(t_.ParamA[i]) == FP_ZERO) {
    profile.silent = true;
    return;
  }
  const bool shells = law == LawForm::PES || law == LawForm::PESE;
  if (safe && shells) {
    ClearFaultFlags();  // only a ring term of a strong source can fault here
    profile.s = SafeSum(i, pair, law, src);
    profile.flags = RaisedFaultFlags();
    return;
  }
  ClearFaultFlags();
  const Extended sb = Shell(src.shell_b, t_.ParamB[i], distance, shells);
  const Extended sc = Shell(src.shell_c, t_.ParamC[i], distance, shells);
  const Extended sd = Shell(src.shell_d, t_.ParamD[i], distance, law == LawForm::PES);
  if (RaisedFaultFlags()) {
    profile.term_flags = FirstShellFault(i, distance, law, src);
    return;
  }
  const Extended d = distance.d();
  const Extended b = t_.ParamB[i];
  switch (law) {
    case LawForm::E: profile.s = b * distance.InverseSquare() * expl(-b / d); break;
    case LawForm::PE:
      profile.s = -b * distance.InverseSquare() * (1 - distance.LogD()) * expl(b / d * distance.LogD());
      break;
    case LawForm::PES: profile.s = CoreOf(pair) + sb + sc + sd; break;
    case LawForm::PESE: profile.s = CoreOf(pair) + sb + sc + RingTerm(t_.ParamA[i], b, d); break;
  }
  profile.flags = RaisedFaultFlags();
}

// S0 + SB + SC + SD (PES) or S0 + SB + SC + T (PESE), in this order, inside the safe box.
// A term in a tail is first only bounded. Added to a sum that cannot feel it, it is left
// out; a run of them at the start is left out when the first term that follows cannot
// feel their sum. Whatever the bounds cannot settle is computed, and if that leaves
// nothing settled, every term is computed and summed as written.
Extended StepForces::SafeSum(int i, Pair& pair, LawForm law, Source& src) {
  PairDistance& distance = pair.distance;
  const Extended d = distance.d();
  ShellFactors* const shells[] = {nullptr, &src.shell_b, &src.shell_c, &src.shell_d};
  struct Term {
    bool known = false;
    Extended value = 0;
    Extended log2_bound = 0;  // |value| < 2^log2_bound while not known
  } terms[4];
  auto compute = [&](int j) {
    terms[j].value = j == 0 ? CoreOf(pair) : SafeShellTerm(*shells[j], distance);
    terms[j].known = true;
    return terms[j].value;
  };
  if (law == LawForm::PESE) {
    terms[3].value = RingTerm(t_.ParamA[i], t_.ParamB[i], d);
    terms[3].known = true;
  }
  if (shortcuts_.tail_bounds) {
    if (pair.have_core || !CoreTailBound(d, terms[0].log2_bound)) compute(0);
    for (int j = 1; j <= 3; ++j)
      if (!terms[j].known && !ShellTailBound(*shells[j], d, terms[j].log2_bound)) compute(j);

    bool started = false, pending = false;  // pending: only unknown tiny terms so far
    Extended sum = 0, pending_bound = 0;
    for (Term& t : terms) {
      if (t.known && pending) {
        if (std::fpclassify(t.value) == FP_ZERO) continue;  // leaves the pending sum as small
        if (!Absorbs(t.value, pending_bound)) {
          pending = false;
          break;
        }
        sum = t.value;
        pending = false;
        started = true;
      } else if (t.known) {
        sum = started ? sum + t.value : t.value;
        started = true;
      } else if (started) {
        if (!Absorbs(sum, t.log2_bound)) sum = sum + compute(static_cast<int>(&t - terms));
      } else if (pending) {
        pending_bound = std::max(pending_bound, t.log2_bound) + 2;
      } else {
        pending = true;
        pending_bound = t.log2_bound;
      }
    }
    if (started && !pending) return sum;
  }
  for (int j = 0; j <= 3; ++j)
    if (!terms[j].known) compute(j);
  return terms[0].value + terms[1].value + terms[2].value + terms[3].value;
}

// The shells once more, each in a window of its own, for the one that faults first.
FaultFlags StepForces::FirstShellFault(int i, PairDistance& distance, LawForm law, Source& src) {
  const bool shells = law == LawForm::PES || law == LawForm::PESE;
  ClearFaultFlags();
  Shell(src.shell_b, t_.ParamB[i], distance, shells);
  if (const FaultFlags f = RaisedFaultFlags()) return f;
  Shell(src.shell_c, t_.ParamC[i], distance, shells);
  if (const FaultFlags f = RaisedFaultFlags()) return f;
  Shell(src.shell_d, t_.ParamD[i], distance, law == LawForm::PES);
  return RaisedFaultFlags();
}

// A shell whose value the law does not use is still evaluated outside the safe box,
// for its faults; inside it has none.
Extended StepForces::Shell(ShellFactors& f, Extended p, PairDistance& distance, bool used) {
  if (f.safe() && InSafeBox(distance.d())) return used ? SafeShellTerm(f, distance) : 0;
  return ShellTerm(p, distance.d());
}

}  // namespace quondel
