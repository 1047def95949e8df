// The measures of a run, taken after every step from the positions the step has just
// stored: how far the moving taons went from the centre of the field and from their
// centroid, and how close two of them came. Taking them reads the table and changes
// nothing in it, so a run measured gives the bits of a run that is not.
#pragma once

#include <cstdint>
#include <optional>

#include "common/extended.h"
#include "runs/stop_conditions.h"
#include "state/taon_table.h"

namespace quondel {

// A distance of one taon, the largest so far, and when it was reached. taon 0: no
// step measured yet.
struct TaonExtreme {
  Extended distance = 0;
  int taon = 0;
  std::int64_t step = 0;
};

// The smallest distance between two moving taons so far. taon 0: no step measured
// yet, or fewer than two taons move.
struct PairExtreme {
  Extended distance = 0;
  int taon = 0, other = 0;  // taon < other
  std::int64_t step = 0;
};

// The moving taons at the start of a run (step 0, after loading, before its first step),
// against which the thresholds given as factors are measured.
struct RunStart {
  bool taken = false;
  Extended spread = 0;  // the largest distance of a moving taon from their centroid
  ExtendedPerTaon x{}, y{};
};

struct RunMeasures {
  std::int64_t steps = 0;  // steps measured
  TaonExtreme farthest;    // largest distance of a moving taon from the centre (0, 0)
  TaonExtreme spread;      // largest distance of a moving taon from the moving taons' centroid
  PairExtreme closest;     // smallest distance between two moving taons
  RunStart start;
};

// Every distance is sqrt(dx * dx + dy * dy) in extended arithmetic; ties keep the
// earlier step and the lower taon numbers.
Extended TaonDistance(Extended dx, Extended dy);

// Takes the start of a run from the state it is about to step from. The floating-point
// flags are left clear.
void MeasureStart(RunMeasures& measures, const TaonTable& table, int moving);

// The distance between taons i and j at the start.
Extended StartDistance(const RunStart& start, int i, int j);

// Takes the measures of the state after step `step` of a run whose taons 1 to moving
// move (CurX, CurY), and tells the first stop condition it meets, in the order
// outside, closer, apart, then each pair as given; a threshold given as a factor is
// that factor times the distance of measures.start. The floating-point flags are left
// clear, as the next step expects them.
std::optional<StopEvent> MeasureStep(RunMeasures& measures, const TaonTable& table, int moving,
                                     std::int64_t step, const StopConditions& conditions);

}  // namespace quondel
