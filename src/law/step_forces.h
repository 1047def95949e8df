// The law as one time step needs it: ForceX and ForceY of every moving taon, with the
// bits and the faults of the direct evaluation (law/force.h), at a fraction of its cost.
//
// Within a step nothing the law reads can change, so one evaluator serves the whole
// step: a pair's profile is computed once for both components, the core term once for
// the two directions of a pair, the factors of each source once. Everything is computed
// when the direct evaluation would first meet it, so a fault is raised at the same point
// with the same message.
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
    PairDistance distance;
    Extended core = 0;
  };
  struct Profile {  // ordered: taon k acted on by source i
    bool ready = false;
    Extended s = 0;
    FaultFlags flags = 0;  // raised while the profile was computed
  };
  struct Source {
    ShellFactors shell_b, shell_c, shell_d;
  };

  Extended Force(int k, Component component);
  Pair& PairOf(int k, int i);
  Extended CoreOf(Pair& pair);
  const Profile& ProfileOf(int k, int i);
  Extended ComputeProfile(int i, Pair& pair);
  static Extended Shell(const ShellFactors& f, Extended p, PairDistance& distance, bool used);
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
