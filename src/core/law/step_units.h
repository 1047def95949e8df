// The law of a step split into units that other threads may compute before the step
// asks for its forces (law/step_forces.h). The profiles of the moving taons, taon by
// taon and each taon's sources in ascending order, are cut into runs of consecutive
// profiles, one run a unit: a unit computes the distances of its pairs and, inside the
// safe box, their profiles. The last unit to end of those that hold a taon's profiles
// sums the taon's forces, as the step would, and its thread publishes them once it has
// used them. A unit writes nothing but its own profiles' values, so units may run on any
// threads in any order, and whatever the cut the sums have the same bits. What a unit
// leaves (a pair or a source outside the safe box, a sum with a fault) the step computes
// when it meets it, as it would without units.
//
//   cut      where the units end in the row of profiles: by default each taon's
//            profiles in equal shares, one or more units a taon; a balanced cut
//            (BalancedCut) lets every unit end at about the same time, from what each
//            profile took and how late each unit started when the units were timed:
//            the threads claim the units in their order, so the later ones get less
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

#include "law/step_forces.h"

namespace quondel {

class StepUnits {
 public:
  // The factors of the sources as one thread keeps them from step to step, for as long
  // as the parameters stay the same. One cache line at least of its own, so that two
  // threads never write the same line (false sharing).
  class alignas(64) LaneSources {
   public:
    StepForces::Source& Of(const TaonTable& t, int i);

   private:
    struct Entry {
      std::optional<StepForces::Source> source;
      Extended b = 0, c = 0, d = 0;  // the parameters it was made of
    };
    std::array<Entry, kTaonCount> entries_;
  };

  // Units per moving taon under PES and PESE, whose shells make a pair's profile heavy:
  // 2, 3 or 6 (a unit for each pair); under E and PE one.
  static constexpr int kHeavyParts = 2;

  // A taon's profiles: one for each other taon.
  static constexpr int kProfilesPerTaon = kTaonCount - 1;
  static constexpr int kMaxProfiles = kTaonCount * kProfilesPerTaon;
  // Where each unit ends in the row of profiles, [unit]: rising, the last at the number
  // of profiles.
  using Cut = std::array<std::uint8_t, kMaxProfiles>;
  // What each profile took when it was last timed, [profile], or how long after the first
  // each unit started, [unit]: in ticks of the processor's clock (or nanoseconds where it
  // has none that a thread may read).
  using Costs = std::array<float, kMaxProfiles>;

  // The units of taons 1 to moving, in the equal cut: CountFor units, or `fewer` where
  // that is less (one for each thread of the step, when the threads are fewer than the
  // units), each then an equal run of profiles across the taons. `forces` reads what
  // they leave once they are done, and must not outlive them.
  StepUnits(StepForces& forces, int moving, int heavy_parts = kHeavyParts, int fewer = 0);
  StepUnits(const StepUnits&) = delete;
  StepUnits& operator=(const StepUnits&) = delete;

  // A new set of the units, for a step on what the evaluator's table holds now: in the
  // cut last given to CutAt, and timed if asked.
  void Reset(bool timed = false);
  // The cut of the units from the next Reset on; ignored unless it is one of this many
  // units and profiles.
  void CutAt(const Cut& cut);
  // The cut of `profiles` profiles into `units` units, each at least one, that lets the
  // last of them end soonest when each unit starts `delays` after the first and takes
  // the costs of its profiles; with `parts`, each taon's profiles in `parts` units of
  // their own, so that a unit ends one taon's sums at most.
  static Cut BalancedCut(const Costs& costs, const Costs& delays, int profiles, int units, int parts = 0);
  static bool Fits(const Cut& cut, int profiles, int units);

  // The units of a step that moves taons 1 to moving under the structure and function.
  static int CountFor(Structure structure, LawForm function, int moving, int heavy_parts = kHeavyParts);
  int count() const { return count_; }
  int profiles() const { return kProfilesPerTaon * moving_; }
  const Cut& cut() const { return cut_; }
  // The first and the last taon whose profiles the unit holds.
  int FirstTaon(int unit) const {
    return (unit > 0 ? cut_[static_cast<std::size_t>(unit - 1)] : 0) / kProfilesPerTaon + 1;
  }
  int LastTaon(int unit) const { return (cut_[static_cast<std::size_t>(unit)] - 1) / kProfilesPerTaon + 1; }
  // Computes one unit, 0 to count() - 1, with the thread's own source factors. Returns
  // the taons whose last unit this was, bit k for taon k, their sums made: that thread
  // may read what those taons' units left, and publishes each with Publish.
  unsigned Compute(int unit, LaneSources& sources);
  // Once every unit of a timed set is done: what each profile took.
  bool timed() const { return timed_; }
  float Cost(int profile) const {
    return taons_[static_cast<std::size_t>(profile / kProfilesPerTaon)]
        .cost[static_cast<std::size_t>(profile % kProfilesPerTaon)];
  }
  float Delay(int unit) const;

  const StepForces::Ahead& Left(int k) const { return taons_[static_cast<std::size_t>(k - 1)].ahead; }
  void Publish(int k) { taons_[static_cast<std::size_t>(k - 1)].done.store(true, std::memory_order_release); }
  // The units of taon k are done and published: the step may read what they left.
  bool Done(int k) const {
    return taons_[static_cast<std::size_t>(k - 1)].done.load(std::memory_order_acquire);
  }

 private:
  // What a taon's units compute lies in cache lines of their own, so threads that
  // compute other taons' units do not take them from each other. A new set of units
  // writes only the first two lines of each, and the cut and the timing only when they
  // change: the threads read those at every unit.
  struct alignas(64) TaonSlot {
    // Apart from what the units write, since the step's thread looks at it until it is set.
    alignas(64) std::atomic<bool> done{false};
    alignas(64) std::atomic<int> parts_left{0};  // the units that hold its profiles and have not ended
    StepForces::Ahead ahead;
    std::array<float, kProfilesPerTaon> cost{};  // [n]: of its n-th source's profile, when timed
  };

  static Cut EqualCut(int moving, int parts, int units);
  void SumAhead(int k);

  StepForces& forces_;
  const int moving_;
  const int count_;
  Cut cut_{};
  Cut next_cut_{};
  bool timed_ = false;
  std::array<std::uint64_t, kMaxProfiles> started_{};  // [unit]: when it started, when timed
  std::array<TaonSlot, kTaonCount> taons_;
};

}  // namespace quondel
