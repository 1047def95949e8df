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

// The taon farthest from the moving taons' centroid, and its distance.
std::pair<int, Extended> Spread(const TaonTable& table, int moving) {
  Extended sx = 0, sy = 0;
  for (int i = 1; i <= moving; ++i) sx += table.CurX[i], sy += table.CurY[i];
  const Extended n = static_cast<Extended>(moving);
  return Farthest(table, moving, sx / n, sy / n);
}

void Keep(TaonExtreme& extreme, int taon, Extended distance, std::int64_t step) {
  if (extreme.taon == 0 || distance > extreme.distance) extreme = {distance, taon, step};
}

}  // namespace

Extended TaonDistance(Extended dx, Extended dy) { return std::sqrt(dx * dx + dy * dy); }

void MeasureStart(RunMeasures& measures, const TaonTable& table, int moving) {
  RunStart& start = measures.start;
  start.taken = true;
  start.spread = moving > 0 ? Spread(table, moving).second : 0;
  for (int i = 1; i <= kTaonCount; ++i) start.x[i] = table.CurX[i], start.y[i] = table.CurY[i];
  ClearFaultFlags();
}

Extended StartDistance(const RunStart& start, int i, int j) {
  return TaonDistance(start.x[j] - start.x[i], start.y[j] - start.y[i]);
}

std::optional<StopEvent> MeasureStep(RunMeasures& measures, const TaonTable& table, int moving,
                                     std::int64_t step, const StopConditions& conditions) {
  ++measures.steps;
  const auto [far_taon, far] = Farthest(table, moving, 0, 0);
  Keep(measures.farthest, far_taon, far, step);

  const auto [spread_taon, spread] = Spread(table, moving);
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
  // The pairs' distances and the thresholds of the start, for the conditions that ask.
  std::optional<StopEvent> pair_stop;
  for (const PairStop& p : conditions.pairs) {
    const Extended d =
        TaonDistance(table.CurX[p.other] - table.CurX[p.taon], table.CurY[p.other] - table.CurY[p.taon]);
    const Extended start = p.relative ? StartDistance(measures.start, p.taon, p.other) : 0;
    if (d > (p.relative ? p.value * start : p.value)) {
      pair_stop = StopEvent{StopKind::Pair, step, p.taon, p.other, d, start};
      break;
    }
  }
  const Extended apart_start = conditions.apart_factor ? measures.start.spread : 0;
  const std::optional<Extended> apart =
      conditions.apart_factor ? std::optional(*conditions.apart_factor * apart_start) : conditions.apart;
  // A square beyond the extended range is only a large distance, never a fault of the run.
  ClearFaultFlags();

  if (conditions.outside && far > *conditions.outside)
    return StopEvent{StopKind::Outside, step, far_taon, 0, far};
  if (conditions.closer && near_taon != 0 && near < *conditions.closer)
    return StopEvent{StopKind::Closer, step, near_taon, near_other, near};
  if (apart && spread > *apart) return StopEvent{StopKind::Apart, step, spread_taon, 0, spread, apart_start};
  return pair_stop;
}

}  // namespace quondel
