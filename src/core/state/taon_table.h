// The taon table: the whole state of the simulation, one instance for the program's life.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

#include "common/extended.h"

namespace quondel {

inline constexpr int kTaonCount = 7;  // taons are numbered 1 to 7; there is no taon 0

// A per-taon array indexed by taon number.
template <typename T>
class PerTaon {
 public:
  T& operator[](int taon) {
    assert(taon >= 1 && taon <= kTaonCount);
    return values_[static_cast<std::size_t>(taon - 1)];
  }
  const T& operator[](int taon) const {
    assert(taon >= 1 && taon <= kTaonCount);
    return values_[static_cast<std::size_t>(taon - 1)];
  }
  bool operator==(const PerTaon&) const = default;

 private:
  std::array<T, kTaonCount> values_{};
};

using ExtendedPerTaon = PerTaon<Extended>;

inline constexpr std::size_t kTaonRecordSize = 576;
using TaonRecordBytes = std::array<std::uint8_t, kTaonRecordSize>;

struct TaonTable {
  ExtendedPerTaon ParamA, ParamB, ParamC, ParamD;  // the taon's parameters
  ExtendedPerTaon PosX, PosY;                      // the position that is drawn
  ExtendedPerTaon CurX, CurY;            // where the law sees the taon: as before the step in progress
  ExtendedPerTaon NextX, NextY;          // the position that the step in progress advances
  ExtendedPerTaon CurVX, CurVY;          // the speed as of the end of the last step
  ExtendedPerTaon NextVX, NextVY;        // the speed that the step in progress advances
  PerTaon<std::int32_t> PixelX, PixelY;  // pixel offset from the field centre, as last drawn

  Extended Different = 0;        // the time step
  std::int64_t TimeCount = 0;    // steps since start or the last Refresh; 64 bits never wrap
  bool Stopped = false;          // true: no run is wanted
  TaonRecordBytes TaonRecord{};  // the scenario as last loaded, as its file holds it
};

}  // namespace quondel
