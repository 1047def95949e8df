// Conditions that end a run by themselves once its structure has broken up or come
// too close: reaching one is a result of the run, not a fault.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/controls.h"
#include "common/extended.h"

namespace quondel {

// Two moving taons farther apart than a distance: as given, or a factor of their
// distance at the start of the run.
struct PairStop {
  int taon = 0, other = 0;  // as given: two different taons
  Extended value = 0;       // the distance; relative: the factor
  bool relative = false;
};

struct StopConditions {
  // A moving taon farther than this from the centre of the field, position (0, 0).
  std::optional<Extended> outside;
  // Two moving taons closer than this.
  std::optional<Extended> closer;
  // A moving taon farther than this from the centroid of the moving taons (their plain
  // mean position): the structure broke up, whether or not it drifts as a whole.
  std::optional<Extended> apart;
  // apart given as a factor of the structure's own spread: a moving taon farther from
  // the centroid than this many times the largest such distance at the start. Set, it
  // takes the place of apart.
  std::optional<Extended> apart_factor;
  // Each pair in the order given; the first that a step meets ends the run.
  std::vector<PairStop> pairs;

  // The chaos indicator's exponent above this, after its minimum of renormalisations
  // (ChaosResult::Exceeds): a run that has a twin.
  std::optional<Extended> chaos;

  bool any() const { return outside || closer || apart || apart_factor || !pairs.empty() || chaos; }
};

enum class StopKind { Outside, Closer, Apart, Pair, Chaos };

// The stop condition a run met: after which step, by which taon(s), at what distance.
struct StopEvent {
  StopKind kind = StopKind::Outside;
  std::int64_t step = 0;
  int taon = 0;
  int other = 0;          // Closer, Pair: the second taon of the pair; else 0
  Extended distance = 0;  // Chaos: no taon, and the exponent
  // A threshold relative to the start: the distance at the start it is a factor of.
  Extended start = 0;
};

// "outside", "closer", "apart", "pair", "chaos".
const char* StopKindName(StopKind kind);

// "stopped at step 120: taon 3 at 30.0125 from the centre, beyond 30" and the like.
std::string StopText(const StopEvent& stop, const StopConditions& conditions);

// The thresholds as the summary records them, each read back by its row of the table of
// settings to the same conditions: "30" or "1.5x" for apart, "2,7=3x" for a pair,
// several pairs joined by ";". Empty for none.
std::string ApartText(const StopConditions& conditions);
std::string PairsText(const StopConditions& conditions);

// The distance from the centre of the field to its edge at a scale, 260 pixels there:
// the number the window prints under that scale button (5, 10, 30, 90, 260, 520, 1300)
// is this one rounded (29.99988... at Sc3, whose factor is 8.6667).
Extended FieldHalfWidth(Scale scale);

}  // namespace quondel
