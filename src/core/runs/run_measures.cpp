// MeasureStep: squared distances compared, one square root for each measure of a step.
#include "runs/run_measures.h"

#include <cmath>
#include <limits>

#include "common/fp_faults.h"

namespace quondel {

namespace {

// The taon of 1..moving whose squared distance from (cx, cy) is the largest, the
// lower number on a tie.
std::pair<int, Extended> Farthest(const TaonTable& table, int moving, Extended cx, Extended cy) {
  int taon = 1;
  Extended most = -1;
  for (int i = 1; i <= moving; ++i) {
    const Extended dx = table.CurX[i] - cx, dy = table.CurY[i] - cy;
    const Extended squared = dx * dx + dy * dy;
    if (squared > most) most = squared, taon = i;
  }
  // The square root is monotonic, so the largest root is the root of the largest square.
  return {taon, std::sqrt(most)};
}

void Keep(TaonExtreme& extreme, int taon, Extended distance, std::int64_t step) {
  if (extreme.taon == 0 || distance > extreme.distance) extreme = {distance, taon, step};
}

}  // namespace

Extended TaonDistance(Extended dx, Extended dy) { return std::sqrt(dx * dx + dy * dy); }

std::optional<StopEvent> MeasureStep(RunMeasures& measures, const TaonTable& table, int moving,
                                     std::int64_t step, const StopConditions& conditions) {
  ++measures.steps;
  const auto [far_taon, far] = Farthest(table, moving, 0, 0);
  Keep(measures.farthest, far_taon, far, step);

  Extended sx = 0, sy = 0;
  for (int i = 1; i <= moving; ++i) sx += table.CurX[i], sy += table.CurY[i];
  const Extended n = static_cast<Extended>(moving);
  const auto [spread_taon, spread] = Farthest(table, moving, sx / n, sy / n);
  Keep(measures.spread, spread_taon, spread, step);

  int near_taon = 0, near_other = 0;
  Extended near = std::numeric_limits<Extended>::infinity();
  for (int i = 1; i < moving; ++i)
    for (int j = i + 1; j <= moving; ++j) {
      const Extended dx = table.CurX[j] - table.CurX[i], dy = table.CurY[j] - table.CurY[i];
      const Extended squared = dx * dx + dy * dy;
      if (squared < near) near = squared, near_taon = i, near_other = j;
    }
  if (near_taon != 0) {
    near = std::sqrt(near);
    PairExtreme& closest = measures.closest;
    if (closest.taon == 0 || near < closest.distance) closest = {near, near_taon, near_other, step};
  }
  // A square beyond the extended range is only a large distance, never a fault of the run.
  ClearFaultFlags();

  if (conditions.outside && far > *conditions.outside)
    return StopEvent{StopKind::Outside, step, far_taon, 0, far};
  if (conditions.closer && near_taon != 0 && near < *conditions.closer)
    return StopEvent{StopKind::Closer, step, near_taon, near_other, near};
  if (conditions.apart && spread > *conditions.apart)
    return StopEvent{StopKind::Apart, step, spread_taon, 0, spread};
  return std::nullopt;
}

}  // namespace quondel
