// Conditions that end a run by themselves once its structure has broken up or come
// too close: reaching one is a result of the run, not a fault.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/controls.h"
#include "common/extended.h"

namespace quondel {

struct StopConditions {
  // A moving taon farther than this from the centre of the field, position (0, 0).
  std::optional<Extended> outside;
  // Two moving taons closer than this.
  std::optional<Extended> closer;
  // A moving taon farther than this from the centroid of the moving taons (their plain
  // mean position): the structure broke up, whether or not it drifts as a whole.
  std::optional<Extended> apart;
  // The chaos indicator's exponent above this, after its minimum of renormalisations
  // (ChaosResult::Exceeds): a run that has a twin.
  std::optional<Extended> chaos;

  bool any() const { return outside || closer || apart || chaos; }
};

enum class StopKind { Outside, Closer, Apart, Chaos };

// The stop condition a run met: after which step, by which taon(s), at what distance.
struct StopEvent {
  StopKind kind = StopKind::Outside;
  std::int64_t step = 0;
  int taon = 0;
  int other = 0;          // Closer: the second taon of the pair; else 0
  Extended distance = 0;  // Chaos: no taon, and the exponent
};

// "outside", "closer", "apart", "chaos".
const char* StopKindName(StopKind kind);

// "stopped after step 120: taon 3 outside 30 (30.0125)" and the like.
std::string StopText(const StopEvent& stop, const StopConditions& conditions);

// The distance from the centre of the field to its edge at a scale, 260 pixels there:
// the number the window prints under that scale button (5, 10, 30, 90, 260, 520, 1300)
// is this one rounded (29.99988... at Sc3, whose factor is 8.6667).
Extended FieldHalfWidth(Scale scale);

}  // namespace quondel
