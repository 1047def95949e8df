// The names and texts of the stop conditions, and the field's edge.
#include "runs/stop_conditions.h"

#include "common/number_text.h"
#include "view/field_drawing.h"

namespace quondel {

const char* StopKindName(StopKind kind) {
  switch (kind) {
    case StopKind::Outside: return "outside";
    case StopKind::Closer: return "closer";
    case StopKind::Apart: return "apart";
    case StopKind::Chaos: return "chaos";
  }
  return "";
}

std::string StopText(const StopEvent& stop, const StopConditions& conditions) {
  const std::string at = "stopped at step " + std::to_string(stop.step) + ": ";
  const std::string distance = ShortestText(stop.distance);
  switch (stop.kind) {
    case StopKind::Outside:
      return at + "taon " + std::to_string(stop.taon) + " at " + distance + " from the centre, beyond " +
             ShortestText(conditions.outside.value_or(0));
    case StopKind::Closer:
      return at + "taons " + std::to_string(stop.taon) + " and " + std::to_string(stop.other) + " at " +
             distance + ", closer than " + ShortestText(conditions.closer.value_or(0));
    case StopKind::Apart:
      return at + "taon " + std::to_string(stop.taon) + " at " + distance + " from the centroid, beyond " +
             ShortestText(conditions.apart.value_or(0));
    case StopKind::Chaos:
      return at + "the chaos indicator's exponent " + distance + " per time unit, above " +
             ShortestText(conditions.chaos.value_or(0));
  }
  return at;
}

Extended FieldHalfWidth(Scale scale) { return Extended{kFieldCentreX} / ScaleFactor(scale); }

}  // namespace quondel
