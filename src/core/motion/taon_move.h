// The semi-implicit Euler move of one component of a taon: the new speed from the force,
// then the new position with that new speed. The step on the caller's thread and the
// thread that finishes a taon's sums (motion/threaded_law.h) compute it with these, so
// both give the same bits and raise the same flags.
#pragma once

#include "common/extended.h"

namespace quondel {

// The speed damped by the hand-brake's factor.
inline Extended BrakedSpeed(Extended brake, Extended speed, Extended force, Extended dt) {
  return brake * speed + force * dt;
}

inline Extended FreeSpeed(Extended speed, Extended force, Extended dt) { return speed + force * dt; }

inline Extended MovedPosition(Extended position, Extended speed, Extended dt) {
  return position + speed * dt;
}

}  // namespace quondel
