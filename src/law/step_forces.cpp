// The step's evaluation of the law. It keeps the order of the direct evaluation: pairs
// in ascending order, and within a pair the fault windows of the distance with the core
// term, of the shells B, C and D, and of the profile with the sum. Each window clears
// the flags, computes and checks, so the same flags decide the same message.
//
// A profile term that is 0 may come out as +0 here where the direct evaluation has -0.
// That never shows: a zero profile gives a zero contribution A·S·dx/d of either sign
// (or the same NaN), and subtracting a zero leaves the running sum as it is, since that
// sum starts at +0 and a rounded difference is never -0 unless it starts from one.
#include "law/step_forces.h"

#include <cmath>

#include "law/pair_law.h"
#include "law/power.h"
#include "law/terms.h"

namespace quondel {

namespace {

constexpr std::size_t Slot(int k, int i) { return static_cast<std::size_t>((k - 1) * kTaonCount + (i - 1)); }

}  // namespace

StepForces::StepForces(const TaonTable& table, const Controls& controls)
    : t_(table), structure_(controls.CheckedStructure()), function_(controls.CheckedLaw()) {
  for (int i = 1; i <= kTaonCount; ++i) {
    Source& s = sources_[static_cast<std::size_t>(i - 1)];
    s.shell_b = ShellFactors(t_.ParamB[i]);
    s.shell_c = ShellFactors(t_.ParamC[i]);
    s.shell_d = ShellFactors(t_.ParamD[i]);
  }
}

Extended StepForces::ForceX(int k) { return Force(k, Component::X); }
Extended StepForces::ForceY(int k) { return Force(k, Component::Y); }

Extended StepForces::Force(int k, Component component) {
  Extended result = 0;
  for (int i = 1; i <= kTaonCount; ++i) {
    if (i == k) continue;
    const Profile& profile = ProfileOf(k, i);
    const Extended d = PairOf(k, i).distance.d();
    ClearFaultFlags();
    const Extended along = component == Component::X ? t_.CurX[k] - t_.CurX[i] : t_.CurY[k] - t_.CurY[i];
    result = result - t_.ParamA[i] * profile.s * along / d;
    if (const FaultFlags f = RaisedFaultFlags() | profile.flags) RaiseFault(f);
  }
  return result;
}

// The distance, and where it lies outside the safe box the core term too, in the window
// that the direct evaluation opens for them.
StepForces::Pair& StepForces::PairOf(int k, int i) {
  Pair& pair = pairs_[k < i ? Slot(k, i) : Slot(i, k)];
  if (pair.ready) return pair;
  ClearFaultFlags();
  const Extended dx = t_.CurX[k] - t_.CurX[i];
  const Extended dy = t_.CurY[k] - t_.CurY[i];
  pair.distance = PairDistance(sqrtl(dy * dy + dx * dx));
  if (!InSafeBox(pair.distance.d())) {
    pair.core = CoreTerm(pair.distance.d());  // d = 0 divides by zero here
    pair.have_core = true;
  }
  CheckFaults();
  pair.ready = true;
  return pair;
}

Extended StepForces::CoreOf(Pair& pair) {
  if (!pair.have_core) {
    pair.core = SafeCoreTerm(constants_, pair.distance.d());
    pair.have_core = true;
  }
  return pair.core;
}

const StepForces::Profile& StepForces::ProfileOf(int k, int i) {
  Profile& profile = profiles_[Slot(k, i)];
  if (profile.ready) return profile;
  Pair& pair = PairOf(k, i);
  profile.s = ComputeProfile(i, pair);
  profile.flags = RaisedFaultFlags();
  profile.ready = true;
  return profile;
}

// A shell whose value the law does not use is still evaluated outside the safe box,
// for its faults; inside it has none.
Extended StepForces::Shell(const ShellFactors& f, Extended p, PairDistance& distance, bool used) {
  if (f.safe && InSafeBox(distance.d())) return used ? SafeShellTerm(f, distance) : 0;
  return ShellTerm(p, distance.d());
}

Extended StepForces::ComputeProfile(int i, Pair& pair) {
  const LawForm law = PairLaw(structure_, function_, i);
  const Source& src = sources_[static_cast<std::size_t>(i - 1)];
  const bool shells = law == LawForm::PES || law == LawForm::PESE;
  PairDistance& distance = pair.distance;
  const Extended sb = Shell(src.shell_b, t_.ParamB[i], distance, shells);
  CheckFaults();
  const Extended sc = Shell(src.shell_c, t_.ParamC[i], distance, shells);
  CheckFaults();
  const Extended sd = Shell(src.shell_d, t_.ParamD[i], distance, law == LawForm::PES);
  CheckFaults();
  const Extended d = distance.d();
  const Extended b = t_.ParamB[i];
  switch (law) {
    case LawForm::E: return b * distance.InverseSquare() * expl(-b / d);
    case LawForm::PE:
      return -b * distance.InverseSquare() * (1 - distance.LogD()) * expl(b / d * distance.LogD());
    case LawForm::PES: return CoreOf(pair) + sb + sc + sd;
    case LawForm::PESE: return CoreOf(pair) + sb + sc + Ring(i, d);
  }
  return 0;
}

Extended StepForces::Ring(int i, Extended d) const {
  const Extended c = constants_.ring;
  const Extended a = t_.ParamA[i];
  const Extended b = t_.ParamB[i];
  if (d < 4 * b) return -c * a * b * Power(4 * b - d, -2) * expl(-c * b / (4 * b - d));
  if (d > 4 * b) return c * a * b * Power(d - 4 * b, -2) * expl(-c * b / (d - 4 * b));
  return 0;
}

}  // namespace quondel
