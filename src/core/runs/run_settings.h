// What every run of a front end's request shares: the window's buttons, the steps, the
// threads of each step and the stop conditions.
#pragma once

#include <cstdint>
#include <optional>

#include "common/controls.h"
#include "common/extended.h"
#include "runs/stop_conditions.h"

namespace quondel {

struct RunSettings {
  std::int64_t steps = 0;
  std::optional<Structure> structure;  // none: each scenario's own
  LawForm law = LawForm::PES;
  Brake brake = Brake::Brake1;
  Scale scale = Scale::Sc3;
  std::optional<Extended> time_step;  // none: each scenario's own
  std::int64_t every = 1;             // a trace row every this many steps
  int threads = 0;                    // of each step; 0: chosen for each run (StepThreads)
  int cores = 0;                      // that a run's chosen threads may use; 0: all
  StopConditions stops;
  bool stop_outside_field = false;  // stops.outside is the field's edge at the scale
  // The chaos indicator: a twin beside the run (ChaosTwin); stops.chaos its stop.
  bool chaos = false;
  Extended chaos_d0 = 0;                    // 0: kChaosRelativeD0 of the structure's size
  std::optional<std::int64_t> chaos_every;  // none: kChaosInterval
  // Whether law, brake and scale were given, not left at their defaults: a scenario that
  // carries its own (a snapshot of an archive) keeps them otherwise.
  bool law_given = false, brake_given = false, scale_given = false;
};

// The stop conditions of a run under these settings: --stop-outside field made the
// half-width of the field at the run's scale.
StopConditions RunStopConditions(const RunSettings& settings);

}  // namespace quondel
