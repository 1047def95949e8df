// The law as one time step needs it: ForceX and ForceY of every moving taon, with the
// bits and the faults of the direct evaluation (law/force.h), at a fraction of its cost.
//
// Within a step nothing the law reads can change, so one evaluator serves the whole
// step: a pair's profile is computed once for both components, the core term once for
// the two directions of a pair, the factors of each source once. A fault found on the
// way is recorded with the term it belongs to and raised when the direct evaluation
// would meet it, with the same message. Other threads may compute a taon's profiles and
// sums ahead of the step (law/step_units.h); the step takes what they leave.
#pragma once

#include <array>
#include <optional>

#include "common/controls.h"
#include "common/extended.h"
#include "common/fp_faults.h"
#include "law/step_terms.h"
#include "state/taon_table.h"

namespace quondel {

class StepUnits;

// The shortcuts of the step's law that can be switched off, for their benchmarks: off,
// the law does the work they save, with the same bits.
struct LawShortcuts {
  bool tail_bounds = true;  // the tiny terms of a sum bounded, and left out where it cannot feel them
};

class StepForces {
 public:
  using Shortcuts = LawShortcuts;

  // Reads the structure and the function once: they cannot change during a step.
  StepForces(const TaonTable& table, const Controls& controls, Shortcuts shortcuts = {});
  StepForces(const TaonTable& table, Structure structure, LawForm function, Shortcuts shortcuts = {});
  StepForces(const StepForces&) = delete;
  StepForces& operator=(const StepForces&) = delete;

  Extended ForceX(int k);
  Extended ForceY(int k);

  // A profile: taon k acted on by source i, set whole when it is computed.
  struct Profile {
    bool silent;            // contributes exactly nothing and raises nothing
    FaultFlags term_flags;  // of the first term that faults: distance and core, B, C or D
    FaultFlags flags;       // of the profile itself, raised with the sum
    Extended s;
  };
  // What other threads computed of taon k's law before the step asks for it.
  struct Ahead {
    bool have[kTaonCount] = {};      // [i - 1]: the profile of source i is computed
    bool clean[2] = {};              // ForceX and ForceY summed without a fault
    Profile profiles[kTaonCount];    // [i - 1]
    Extended distances[kTaonCount];  // [i - 1]: of the pair (k, i)
    Extended sums[2];
  };
  // The step reads `ahead` for taon k once that work is done, until the evaluator goes.
  void UseAhead(int k, const Ahead* ahead) { ahead_[static_cast<std::size_t>(k - 1)] = ahead; }
  // Forgets what the steps computed so far, for a step on what the table holds now. Only
  // the thread of the steps keeps such values, so only that thread resets them; other
  // threads' units only read the table through this evaluator.
  void Reset();

 private:
  friend class StepUnits;
  enum class Component { X = 0, Y = 1 };

  // Each slot is empty until it is computed.
  struct Pair {  // unordered: the same for (k, i) and (i, k)
    bool have_core = false;
    FaultFlags flags = 0;  // of the distance and, outside the safe box, the core term
    PairDistance distance;
    Extended core = 0;
  };
  struct Source {
    ShellFactors shell_b, shell_c, shell_d;
    Source(const TaonTable& t, int i);
    bool safe() const { return shell_b.safe() && shell_c.safe() && shell_d.safe(); }
  };
  using Sources = std::array<std::optional<Source>, kTaonCount>;
  using Distances = std::array<Extended, kTaonCount + 1>;  // [i]: of the pair (k, i)

  Extended Force(int k, Component component);
  bool FastSum(int k, Component component, const Profile* const* profiles, const Distances& d, Extended& sum);
  Extended Contribution(int k, int i, Component component, const Profile& profile, Extended d);
  void ComputePair(int k, int i, Pair& pair) const;
  Pair& PairOf(int k, int i);
  Extended CoreOf(Pair& pair);
  const Profile& ProfileOf(int k, int i);
  Source& SourceOf(int i);
  void ComputeProfile(int i, Pair& pair, Profile& profile, Source& src);
  FaultFlags FirstShellFault(int i, PairDistance& distance, LawForm law, Source& src);
  Extended SafeSum(int i, Pair& pair, LawForm law, Source& src);
  Extended Shell(ShellFactors& f, Extended p, PairDistance& distance, bool used);

  const TaonTable& t_;
  const Structure structure_;
  const LawForm function_;
  const Shortcuts shortcuts_;
  const LawConstants constants_;
  Sources sources_;
  std::array<std::optional<Pair>, kTaonCount*(kTaonCount - 1) / 2> pairs_;
  std::array<std::array<std::optional<Profile>, kTaonCount>, kTaonCount> profiles_;  // [k - 1][i - 1]
  std::array<const Ahead*, kTaonCount> ahead_{};                                     // [k - 1]
  bool kept_ = false;  // a source, a pair or a profile is kept
};

}  // namespace quondel
