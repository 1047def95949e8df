// The direct evaluation of the law: pairs in ascending order, each term computed afresh
// and checked for faults on its own, so the first fault met decides the error.
#include "law/force.h"

#include <cmath>

#include "common/fp_faults.h"
#include "law/distance_fault.h"
#include "law/pair_law.h"
#include "law/terms.h"

namespace quondel {

namespace {

enum class Component { X, Y };

// The profile of the pair (k, i) under its law, once its distance and core term s0 are clean. The
// three shells are evaluated whatever the law, so their faults hold under E and PE too.
Extended PairProfile(const TaonTable& t, LawForm law, int i, Extended d, Extended s0) {
  const Extended sb = ShellTerm(t.ParamB[i], d);
  CheckFaults();
  const Extended sc = ShellTerm(t.ParamC[i], d);
  CheckFaults();
  const Extended sd = ShellTerm(t.ParamD[i], d);
  CheckFaults();
  switch (law) {
    case LawForm::E: return ProfileE(t.ParamB[i], d);
    case LawForm::PE: return ProfilePE(t.ParamB[i], d);
    case LawForm::PES: return s0 + sb + sc + sd;
    case LawForm::PESE: return s0 + sb + sc + RingTerm(t.ParamA[i], t.ParamB[i], d);
  }
  return 0;
}

Extended Force(const TaonTable& t, const Controls& controls, int k, Component component) {
  Extended result = 0;
  for (int i = 1; i <= kTaonCount; ++i) {
    if (i == k) continue;
    const LawForm law = PairLaw(controls.CheckedStructure(), controls.CheckedLaw(), i);
    ClearFaultFlags();
    const Extended dx = t.CurX[k] - t.CurX[i];
    const Extended dy = t.CurY[k] - t.CurY[i];
    const Extended d = sqrtl(dy * dy + dx * dx);
    const Extended s0 = CoreTerm(d);  // d = 0 divides by zero here
    if (const FaultFlags f = RaisedFaultFlags())
      RaiseFault(PairWindowFault(f, t.CurX[k], t.CurY[k], t.CurX[i], t.CurY[i]));
    const Extended s = PairProfile(t, law, i, d, s0);
    const Extended along = component == Component::X ? dx : dy;
    result = result - t.ParamA[i] * s * along / d;
    CheckFaults();
  }
  return result;
}

}  // namespace

Extended ForceX(const TaonTable& table, const Controls& controls, int k) {
  return Force(table, controls, k, Component::X);
}

Extended ForceY(const TaonTable& table, const Controls& controls, int k) {
  return Force(table, controls, k, Component::Y);
}

}  // namespace quondel
