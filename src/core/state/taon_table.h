// The taon table: the whole state of the simulation, one instance for the program's life.
#pragma once

#include <array>
#include <cstdint>

#include "common/extended.h"
#include "state/a_text_values.h"
#include "state/per_taon.h"

namespace quondel {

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
  ATextValues ATexts;            // the A texts the drawing last read, with their values
};

}  // namespace quondel
