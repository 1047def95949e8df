// The fields of a scenario that a front end may set by name: the boxes of the table of
// data without their "Edit" (A1 .. A7, B1 .., C1 .., D1 .., X1 .., Y1 .., SpeedX1 ..,
// SpeedY1 ..) and Different, the time step.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/controls.h"
#include "common/extended.h"
#include "state/taon_table.h"

namespace quondel {

struct ScenarioField {
  bool different = false;  // the time step; box and taon then mean nothing
  Box box = Box::A;
  int taon = 1;  // 1 to 7
  bool operator==(const ScenarioField&) const = default;
};

// The field of a name, case as written: "A3", "SpeedX7", "Different". None for any
// other text, a taon outside 1..7 included.
std::optional<ScenarioField> FieldNamed(std::string_view name);

// The name of a field, as FieldNamed reads it.
std::string FieldName(const ScenarioField& field);

// The names FieldNamed knows, for a message: "A1..A7, B1..B7, ..., Different".
inline constexpr const char* kFieldNames =
    "A1..A7, B1..B7, C1..C7, D1..D7, X1..X7, Y1..Y7, SpeedX1..SpeedX7, SpeedY1..SpeedY7 or Different";

// The value that acts when the field is given value: an A acts through its box's text,
// to 15 significant digits (ShownValue); every other field with all its 80 bits.
// value must be finite.
Extended ActingValue(const ScenarioField& field, Extended value);

// The field's value in a scenario record, and the record with it replaced: a scenario
// file that holds the value.
Extended RecordField(const TaonRecordBytes& record, const ScenarioField& field);
void SetRecordField(TaonRecordBytes& record, const ScenarioField& field, Extended value);

// One field given one value: NAME=VALUE. In a family, value is the value that acts
// (ActingValue): an A to 15 significant digits.
struct FieldSetting {
  ScenarioField field;
  std::string name;  // as written
  Extended value = 0;
};

// One field given each of several values in turn.
struct Variation {
  ScenarioField field;
  std::string name;
  std::vector<Extended> values;
};

}  // namespace quondel
