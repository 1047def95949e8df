// The 56 boxes of the table of data in one row: box by box (A to speed y), taon by taon
// within each box, the order of the blocks of TaonRecord.
#pragma once

#include <cstddef>
#include <iterator>

#include "common/choices.h"
#include "state/per_taon.h"

namespace quondel {

inline constexpr std::size_t kBoxCount = std::size(kBoxes) * kTaonCount;

// taon is 1 to 7.
constexpr std::size_t BoxIndex(Box box, int taon) {
  return static_cast<std::size_t>(box) * kTaonCount + static_cast<std::size_t>(taon - 1);
}
static_assert(BoxIndex(Box::SpeedY, kTaonCount) + 1 == kBoxCount);

}  // namespace quondel
