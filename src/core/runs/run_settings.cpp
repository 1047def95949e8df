// RunStopConditions.
#include "runs/run_settings.h"

namespace quondel {

StopConditions RunStopConditions(const RunSettings& settings) {
  StopConditions conditions = settings.stops;
  if (settings.stop_outside_field) conditions.outside = FieldHalfWidth(settings.scale);
  return conditions;
}

ChaosSettings RunChaosSettings(const RunSettings& settings) {
  ChaosSettings chaos;
  chaos.d0 = settings.chaos_d0;
  chaos.interval = settings.chaos_every.value_or(kChaosInterval);
  chaos.threads = settings.threads;
  chaos.cores = settings.cores;
  return chaos;
}

}  // namespace quondel
