// The law as one time step needs it: ForceX and ForceY of every moving taon, with the
// bits and the faults of the direct evaluation (law/force.h), at a fraction of its cost.
//
// Within a step nothing the law reads can change, so one evaluator serves the whole
// step: a pair's profile is computed once for both components, the core term once for
// the two directions of a pair, the factors of each source once. A fault found on the
// way is recorded with the term it belongs to and raised when the direct evaluation
// would meet it, with the same message.
#pragma once

#include <array>

#include "common/controls.h"
#include "common/extended.h"
#include "common/fp_faults.h"
#include "law/step_terms.h"
#include "state/taon_table.h"

namespace quondel {

class StepForces {
 public:
  // Reads the structure and the function once: they cannot change during a step.
  StepForces(const TaonTable& table, const Controls& controls);
  StepForces(const StepForces&) = delete;
  StepForces& operator=(const StepForces&) = delete;

  Extended ForceX(int k);
  Extended ForceY(int k);

 private:
  enum class Component { X, Y };

  struct Pair {  // unordered: the same for (k, i) and (i, k)
    bool ready = false;
    bool have_core = false;
    FaultFlags flags = 0;  // of the distance and, outside the safe box, the core term
    PairDistance distance;
    Extended core = 0;
  };
  struct Profile {  // ordered: taon k acted on by source i
    bool ready = false;
    bool silent = false;        // contributes exactly nothing and raises nothing
    FaultFlags term_flags = 0;  // of the first term that faults: distance and core, B, C or D
    FaultFlags flags = 0;       // of the profile itself, raised with the sum
    Extended s = 0;
  };
  struct Source {
    ShellFactors shell_b, shell_c, shell_d;
  };

  Extended Force(int k, Component component);
  Extended Contribution(int k, int i, Component component, const Profile& profile);
  Pair& PairOf(int k, int i);
  Extended CoreOf(Pair& pair);
  const Profile& ProfileOf(int k, int i);
  void ComputeProfile(int i, Pair& pair, Profile& profile);
  FaultFlags FirstShellFault(int i, PairDistance& distance, LawForm law);
  Extended SafeSum(int i, Pair& pair, LawForm law);
  Extended Shell(ShellFactors& f, Extended p, PairDistance& distance, bool used);
  Extended Ring(int i, Extended d) const;

  const TaonTable& t_;
  const Structure structure_;
  const LawForm function_;
  const LawConstants constants_;
  std::array<Source, kTaonCount> sources_;
  std::array<Pair, kTaonCount * kTaonCount> pairs_;
  std::array<Profile, kTaonCount * kTaonCount> profiles_;
};

}  // namespace quondel
