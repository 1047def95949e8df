// RunStopConditions.
#include "runs/run_settings.h"

namespace quondel {

// The field's edge, when asked for, replaces any outside distance already in settings.stops.
StopConditions RunStopConditions(const RunSettings& settings) {
  StopConditions conditions = settings.stops;
  if (settings.stop_outside_field) conditions.outside = FieldHalfWidth(settings.scale);
  return conditions;
}

}  // namespace quondel
