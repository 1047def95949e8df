// LoadStartupScenario: the built-in scenario the window opens with.
#include "scenarios/startup.h"

#include "scenarios/presets.h"
#include "scenarios/refresh.h"
#include "scenarios/scenario_ops.h"

namespace quondel {

void LoadStartupScenario(TaonTable& table, Controls& controls) {
  table.Stopped = true;
  for (int i = 1; i <= kTaonCount; ++i) StoreTaon(table, i, kStartupRows[static_cast<std::size_t>(i - 1)]);
  FinishScenario(table, controls);
  // Packed as Refresh would, so a Save before any Refresh or Open writes the scenario
  // the window shows rather than an empty record.
  PackTaonRecord(table, controls);
}

}  // namespace quondel
