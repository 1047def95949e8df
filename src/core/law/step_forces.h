// The law as one time step needs it: ForceX and ForceY of every moving taon, with the
// bits and the faults of the direct evaluation (law/force.h), at a fraction of its cost.
//
// Within a step nothing the law reads can change, so one evaluator serves the whole
// step: a pair's profile is computed once for both components, the core term once for
// the two directions of a pair, the factors of each source once. A fault found on the
// way is recorded with the term it belongs to and raised when the direct evaluation
// would meet it, with the same message. Split into units for several threads, each
// direction of a pair has its own distance and core term, computed alike.
#pragma once

#include <array>
#include <atomic>
#include <optional>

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
  StepForces(const TaonTable& table, Structure structure, LawForm function);
  StepForces(const StepForces&) = delete;
  StepForces& operator=(const StepForces&) = delete;

  Extended ForceX(int k);
  Extended ForceY(int k);

  // The law of a step split into units that other threads may compute before the step
  // asks for its forces: one or two units for each moving taon (taons 1 to moving), each
  // for a share of the other taons, which computes the distances of those pairs and,
  // inside the safe box, the taon's profiles. The unit that ends last sums the taon's
  // forces, as the step would. A unit writes nothing but its
  // own share of its taon's values, so units may run on any threads in any order. What a
  // unit leaves (a pair or a source outside the safe box, a sum with a fault) the step
  // computes when it meets it, as it would without units. Returns the number of units.
  int SplitIntoUnits(int moving);
  // The units of taon k are done; always so when the law is not split.
  bool UnitsDone(int k) const {
    return !split_ || taons_[static_cast<std::size_t>(k - 1)].done.load(std::memory_order_acquire);
  }

  // The factors of the sources as one thread keeps them from step to step, for as long
  // as the parameters stay the same.
  class LaneSources;
  // One thread's share of the units of a step.
  class Lane;

 private:
  enum class Component { X = 0, Y = 1 };

  // Each slot is empty until it is computed.
  struct Pair {  // unordered: the same for (k, i) and (i, k)
    bool have_core = false;
    FaultFlags flags = 0;  // of the distance and, outside the safe box, the core term
    PairDistance distance;
    Extended core = 0;
  };
  struct Profile {          // ordered: taon k acted on by source i; set whole when it is computed
    bool silent;            // contributes exactly nothing and raises nothing
    FaultFlags term_flags;  // of the first term that faults: distance and core, B, C or D
    FaultFlags flags;       // of the profile itself, raised with the sum
    Extended s;
  };
  // What a taon's units compute lies in lines of their own, so threads that compute other
  // units do not take them from each other. A new evaluator sets only the first line.
  struct alignas(64) TaonSlot {
    std::atomic<int> parts_left{2};
    std::atomic<bool> done{false};
    bool complete[2] = {};       // each part computed every profile of its share
    bool clean[2] = {};          // ForceX and ForceY summed by a unit
    bool have[kTaonCount] = {};  // [i - 1]: the profile of source i is computed
    Extended sums[2] = {};
    alignas(64) Profile profiles[kTaonCount];  // [i - 1]: acted on by source i
    Extended distances[kTaonCount];            // [i - 1]: of the pair (k, i), as the units computed them
  };
  struct Source {
    ShellFactors shell_b, shell_c, shell_d;
    Source(const TaonTable& t, int i);
  };
  using Sources = std::array<std::optional<Source>, kTaonCount>;
  using Distances = std::array<Extended, kTaonCount + 1>;  // [i]: of the pair (k, i)

  Extended Force(int k, Component component);
  void SumAhead(int k);
  bool FastSum(int k, Component component, const Profile* const* profiles, const Distances& d, Extended& sum);
  Extended Contribution(int k, int i, Component component, const Profile& profile, Extended d);
  void ComputePair(int k, int i, Pair& pair) const;
  Pair& PairOf(int k, int i);
  Extended CoreOf(Pair& pair);
  const Profile& ProfileOf(int k, int i);
  static Source& SourceOf(const TaonTable& t, Sources& sources, int i);
  void ComputeProfile(int i, Pair& pair, Profile& profile, Source& src);
  FaultFlags FirstShellFault(int i, PairDistance& distance, LawForm law, Source& src);
  Extended SafeSum(int i, Pair& pair, LawForm law, Source& src);
  Extended Shell(ShellFactors& f, Extended p, PairDistance& distance, bool used);
  Extended Ring(int i, Extended d) const;

  const TaonTable& t_;
  const Structure structure_;
  const LawForm function_;
  const LawConstants constants_;
  Sources sources_;
  std::array<std::optional<Pair>, kTaonCount*(kTaonCount - 1) / 2> pairs_;
  std::array<TaonSlot, kTaonCount> taons_;
  bool split_ = false;
  int parts_ = 2;  // units per moving taon
};

class alignas(64) StepForces::LaneSources {
 private:
  friend class StepForces;
  struct Entry {
    std::optional<Source> source;
    Extended b = 0, c = 0, d = 0;  // the parameters it was made of
  };
  Source& Of(const TaonTable& t, int i);
  std::array<Entry, kTaonCount> entries_;
};

class StepForces::Lane {
 public:
  Lane(StepForces& forces, LaneSources& sources) : f_(forces), sources_(sources) {}
  Lane(const Lane&) = delete;
  Lane& operator=(const Lane&) = delete;

  void Compute(int unit);

 private:
  StepForces& f_;
  LaneSources& sources_;
};

}  // namespace quondel
