// The nine preset structures and the start-up scenario, as data.
#pragma once

#include <array>

#include "common/choices.h"
#include "scenarios/scenario_ops.h"
#include "state/taon_table.h"

namespace quondel {

using ScenarioRows = std::array<TaonRow, kTaonCount>;  // row i - 1 is taon i

// Sizes kPresets, and PresetRows takes 1 to this number. Raising it without adding rows still
// compiles: std::array fills the missing preset with zeros. A further preset also needs a
// Structure value after System9 and an entry in kBranches of time_step.cpp, or its steps move no
// taon. The rows with a nonzero A come first in each preset, and their number is the moving count
// in kBranches, except in System5: there taon 6 has A = 0 and still advances. System2, System8 and
// System9 differ only in the A of taon 2: 6, 10 and 20.
inline constexpr int kPresetCount = 9;

// Each value is a long double literal: the extended value nearest to the decimal.
inline constexpr std::array<ScenarioRows, kPresetCount> kPresets = {{
    // System1 [2/2]
    {{
        {2.0L, 0.3L, 0.424L, 25.0L, -12.0L, 25.0L, 0.0L, -5.0L},
        {2.0L, 0.3L, 0.424L, 25.0L, 12.0L, 25.0L, 0.0L, -5.0L},
        {0.0L, 0.3L, 0.424L, 25.0L, -12.3L, 2500.3L, 0.0L, 0.0L},
        {0.0L, 0.3L, 0.424L, 1.03L, -1.454L, 1000.403L, 0.0L, 0.0L},
        {0.0L, 0.3L, 0.42395L, 1.03L, -1.414L, -1000.0175L, 0.0L, 0.0L},
        {0.0L, 0.3L, 0.424L, 1.03L, -1.798L, 1050.158L, 0.0L, 0.0L},
        {0.0L, 2.718L, 1.0L, 1.0L, 1.336L, 1020.175L, 0.0L, 0.0L},
    }},
    // System2 [2/6]
    {{
        {2.0L, 0.3L, 0.424L, 25.0L, -12.0L, 25.0L, 0.0L, -5.0L},
        {6.0L, 0.3L, 0.424L, 25.0L, 12.0L, 25.0L, 0.0L, -5.0L},
        {0.0L, 0.3L, 0.424L, 1.03L, 4.47L, 1000.215L, 0.0L, 0.0L},
        {0.0L, 0.3L, 0.424L, 1.03L, -1.454L, 1000.403L, 0.0L, 0.0L},
        {0.0L, 0.3L, 0.42395L, 1.03L, -1.414L, -1000.0175L, 0.0L, 0.0L},
        {0.0L, 0.3L, 0.424L, 1.03L, -1.798L, 1050.158L, 0.0L, 0.0L},
        {0.0L, 2.718L, 1.0L, 1.0L, 1.336L, 1020.175L, 0.0L, 0.0L},
    }},
    // System3 [../.]
    {{
        {2.0L, 0.3L, 0.424L, 25.0L, -12.0L, 25.0L, 0.0L, -2.0L},
        {2.0L, 0.3L, 0.424L, 25.0L, 12.0L, 25.0L, 0.0L, -2.0L},
        {2.0L, 0.6L, 0.424L, 0.848L, -12.3L, 25.3L, 0.0L, -2.0L},
        {0.0L, 0.3L, 0.424L, 1.03L, -1.454L, 1000.403L, 0.0L, 0.0L},
        {0.0L, 0.3L, 0.42395L, 1.03L, -1.414L, -1000.0175L, 0.0L, 0.0L},
        {0.0L, 0.3L, 0.424L, 1.03L, -1.798L, 1050.158L, 0.0L, 0.0L},
        {0.0L, 2.718L, 1.0L, 1.0L, 1.336L, 1020.175L, 0.0L, 0.0L},
    }},
    // System4 [:./.]
    {{
        {2.0L, 0.3L, 0.424L, 25.0L, -12.0L, 25.0L, 0.0L, -2.0L},
        {2.0L, 0.3L, 0.424L, 25.0L, 12.0L, 25.0L, 0.0L, -2.0L},
        {2.0L, 0.6L, 0.424L, 0.848L, -12.3L, 25.3L, 0.0L, -2.0L},
        {2.0L, 0.6L, 0.424L, 0.848L, -11.7L, 24.7L, 0.0L, -2.0L},
        {0.0L, 0.3L, 0.42395L, 1.03L, -1.414L, -1000.0175L, 0.0L, 0.0L},
        {0.0L, 0.3L, 0.424L, 1.03L, -1.798L, 1050.158L, 0.0L, 0.0L},
        {0.0L, 2.718L, 1.0L, 1.0L, 1.336L, 1020.175L, 0.0L, 0.0L},
    }},
    // System5 [:../.]
    {{
        {2.0L, 0.3L, 0.424L, 25.0L, -12.0L, 25.0L, 0.0L, -2.0L},
        {2.0L, 0.3L, 0.424L, 25.0L, 12.0L, 25.0L, 0.0L, -2.0L},
        {2.0L, 0.6L, 0.424L, 0.848L, -12.3L, 25.3L, 0.0L, -2.0L},
        {2.0L, 0.6L, 0.424L, 0.848L, -11.7L, 24.7L, 0.0L, -2.0L},
        {2.0L, 0.6L, 0.424L, 0.848L, -11.7L, 25.3L, 0.0L, -2.0L},
        {0.0L, 0.3L, 0.424L, 25.0L, -12.3L, 2400.7L, 0.0L, -5.0L},
        {0.0L, 2.718L, 1.0L, 1.0L, 1.336L, 1020.175L, 0.0L, 0.0L},
    }},
    // System6 [::./.]
    {{
        {2.0L, 0.3L, 0.424L, 25.0L, -12.0L, 25.0L, 0.0L, -2.0L},
        {2.0L, 0.3L, 0.424L, 25.0L, 12.0L, 25.0L, 0.0L, -2.0L},
        {2.0L, 0.6L, 0.424L, 0.848L, -12.3L, 25.3L, 0.0L, -2.0L},
        {2.0L, 0.6L, 0.424L, 0.848L, -11.7L, 24.7L, 0.0L, -2.0L},
        {2.0L, 0.6L, 0.424L, 0.848L, -11.7L, 25.3L, 0.0L, -2.0L},
        {2.0L, 0.6L, 0.424L, 0.848L, -12.3L, 24.7L, 0.0L, -2.0L},
        {0.0L, 2.718L, 1.0L, 1.0L, 1.336L, 1020.175L, 0.0L, 0.0L},
    }},
    // System7 [::./..]
    {{
        {2.0L, 0.3L, 0.424L, 25.0L, -12.0L, 25.0L, 0.0L, -2.0L},
        {2.0L, 0.3L, 0.424L, 25.0L, 12.0L, 25.0L, 0.0L, -2.0L},
        {2.0L, 0.6L, 0.424L, 0.848L, -12.3L, 25.3L, 0.0L, -2.0L},
        {2.0L, 0.6L, 0.424L, 0.848L, -11.7L, 24.7L, 0.0L, -2.0L},
        {2.0L, 0.6L, 0.424L, 0.848L, -11.7L, 25.3L, 0.0L, -2.0L},
        {2.0L, 0.6L, 0.424L, 0.848L, -12.3L, 24.7L, 0.0L, -2.0L},
        {2.0L, 0.6L, 0.424L, 0.848L, 12.3L, 24.7L, 0.0L, -2.0L},
    }},
    // System8 [2/10]
    {{
        {2.0L, 0.3L, 0.424L, 25.0L, -12.0L, 25.0L, 0.0L, -5.0L},
        {10.0L, 0.3L, 0.424L, 25.0L, 12.0L, 25.0L, 0.0L, -5.0L},
        {0.0L, 0.3L, 0.424L, 1.03L, 4.47L, 1000.215L, 0.0L, 0.0L},
        {0.0L, 0.3L, 0.424L, 1.03L, -1.454L, 1000.403L, 0.0L, 0.0L},
        {0.0L, 0.3L, 0.42395L, 1.03L, -1.414L, -1000.0175L, 0.0L, 0.0L},
        {0.0L, 0.3L, 0.424L, 1.03L, -1.798L, 1050.158L, 0.0L, 0.0L},
        {0.0L, 2.718L, 1.0L, 1.0L, 1.336L, 1020.175L, 0.0L, 0.0L},
    }},
    // System9 [2/20]
    {{
        {2.0L, 0.3L, 0.424L, 25.0L, -12.0L, 25.0L, 0.0L, -5.0L},
        {20.0L, 0.3L, 0.424L, 25.0L, 12.0L, 25.0L, 0.0L, -5.0L},
        {0.0L, 0.3L, 0.424L, 1.03L, 4.47L, 1000.215L, 0.0L, 0.0L},
        {0.0L, 0.3L, 0.424L, 1.03L, -1.454L, 1000.403L, 0.0L, 0.0L},
        {0.0L, 0.3L, 0.42395L, 1.03L, -1.414L, -1000.0175L, 0.0L, 0.0L},
        {0.0L, 0.3L, 0.424L, 1.03L, -1.798L, 1050.158L, 0.0L, 0.0L},
        {0.0L, 2.718L, 1.0L, 1.0L, 1.336L, 1020.175L, 0.0L, 0.0L},
    }},
}};

// The rows of preset K, for K = 1 to 9 (System1 to System9).
constexpr const ScenarioRows& PresetRows(int k) { return kPresets[static_cast<std::size_t>(k - 1)]; }

// The preset number of a System button; 0 for TableOfData.
static_assert(static_cast<int>(Structure::TableOfData) == 0 && static_cast<int>(Structure::System9) == 9);
// The cast works only while the enumerators stand in the order of kPresets. The assertion above
// pins the two ends, not the order between them, so two swapped middle enumerators would compile
// and load each other's rows. System3, for example, gives 3, and PresetRows(3) is kPresets[2].
// RefreshClick reads the typed boxes on 0 and must not pass that 0 to PresetRows, whose index
// would then wrap below zero.
constexpr int PresetNumber(Structure s) { return static_cast<int>(s); }

// The start-up scenario is System5 at rest: the same parameters and positions, no speed.
constexpr ScenarioRows AtRest(ScenarioRows rows) {
  // The rows came in by value, so this clears the speeds of a copy and kPresets keeps its own. For
  // System5 it turns the VY of -2 of taons 1 to 5 and the -5 of taon 6 into 0; the VX values and
  // taon 7 are at 0 already.
  for (TaonRow& row : rows) row.VX = row.VY = 0.0L;
  return rows;
}
// Worked out at compile time from kPresets[4], so an edit to the System5 rows changes the start-up
// scenario too. LoadStartupScenario stores row i - 1 as taon i. Choosing System5 and pressing
// Refresh does not give this scenario back: it loads the same parameters and positions, but with
// the preset's speeds.
inline constexpr ScenarioRows kStartupRows = AtRest(PresetRows(5));

}  // namespace quondel
