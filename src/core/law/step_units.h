// The law of a step split into units that other threads may compute before the step
// asks for its forces (law/step_forces.h). Each moving taon's law is one or two units,
// each for a share of the other taons: a unit computes the distances of those pairs and,
// inside the safe box, the taon's profiles. The unit that ends last sums the taon's
// forces, as the step would, and its thread publishes them once it has used them. A
// unit writes nothing but its own share of its taon's values, so units may run on any
// threads in any order. What a unit leaves (a pair or a source outside the safe box, a
// sum with a fault) the step computes when it meets it, as it would without units.
#pragma once

#include <array>
#include <atomic>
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

  // The units of taons 1 to moving; `forces` reads what they leave once they are done,
  // and must not outlive them.
  StepUnits(StepForces& forces, int moving, int heavy_parts = kHeavyParts);
  StepUnits(const StepUnits&) = delete;
  StepUnits& operator=(const StepUnits&) = delete;

  // A new set of the same units, for a step on what the evaluator's table holds now.
  void Reset();

  // The units of a step that moves taons 1 to moving under the structure and function.
  static int CountFor(Structure structure, LawForm function, int moving, int heavy_parts = kHeavyParts);
  int count() const { return parts_ * moving_; }
  // Computes one unit, 0 to count() - 1, with the thread's own source factors. Returns
  // the taon whose last unit this was, its sums made, or 0: that thread may read what
  // the taon's units left, and publishes it with Publish.
  int Compute(int unit, LaneSources& sources);
  const StepForces::Ahead& Left(int k) const { return taons_[static_cast<std::size_t>(k - 1)].ahead; }
  void Publish(int k) { taons_[static_cast<std::size_t>(k - 1)].done.store(true, std::memory_order_release); }
  // The units of taon k are done and published: the step may read what they left.
  bool Done(int k) const {
    return taons_[static_cast<std::size_t>(k - 1)].done.load(std::memory_order_acquire);
  }

 private:
  // What a taon's units compute lies in cache lines of their own, so threads that
  // compute other taons' units do not take them from each other. A new set of units
  // writes only the first line of each.
  struct alignas(64) TaonSlot {
    std::atomic<int> parts_left{0};
    std::atomic<bool> done{false};
    std::array<bool, kTaonCount - 1> complete{};  // [part]: it computed every profile of its share
    StepForces::Ahead ahead;
  };

  void SumAhead(int k);

  StepForces& forces_;
  const int moving_;
  const int parts_;  // units per moving taon
  std::array<TaonSlot, kTaonCount> taons_;
};

}  // namespace quondel
