// Test helpers: values and records as hex of their file bytes, so that comparisons are
// bit for bit and a failure shows which bytes differ.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/extended.h"
#include "state/taon_table.h"

namespace quondel {

inline std::string HexOf(const std::uint8_t* bytes, std::size_t size) {
  std::string text;
  char pair[3];
  for (std::size_t i = 0; i < size; ++i) {
    std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
    text += pair;
  }
  return text;
}

inline std::string HexOf(Extended v) {
  std::uint8_t bytes[kExtendedBytes];
  ExtendedToBytes(v, bytes);
  return HexOf(bytes, kExtendedBytes);
}

inline std::string HexOf(const TaonRecordBytes& record) { return HexOf(record.data(), record.size()); }

inline TaonRecordBytes RecordFromHex(std::string_view hex) {
  TaonRecordBytes record{};
  for (std::size_t i = 0; i < record.size() && 2 * i + 1 < hex.size(); ++i)
    record[i] = static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(2 * i, 2)), nullptr, 16));
  return record;
}

// Every extended value of the table and the time step, labelled, one per line.
inline std::string TableBits(const TaonTable& t) {
  const struct {
    const char* name;
    const ExtendedPerTaon& values;
  } arrays[] = {
      {"ParamA", t.ParamA}, {"ParamB", t.ParamB}, {"ParamC", t.ParamC}, {"ParamD", t.ParamD},
      {"PosX", t.PosX},     {"PosY", t.PosY},     {"CurX", t.CurX},     {"CurY", t.CurY},
      {"NextX", t.NextX},   {"NextY", t.NextY},   {"CurVX", t.CurVX},   {"CurVY", t.CurVY},
      {"NextVX", t.NextVX}, {"NextVY", t.NextVY},
  };
  std::string text;
  for (const auto& a : arrays)
    for (int i = 1; i <= kTaonCount; ++i)
      text += std::string(a.name) + "[" + std::to_string(i) + "] " + HexOf(a.values[i]) + "\n";
  return text + "Different " + HexOf(t.Different) + "\n";
}

}  // namespace quondel
