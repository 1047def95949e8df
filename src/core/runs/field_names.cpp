// FieldNamed and the record's fields.
#include "runs/field_names.h"

#include "common/number_text.h"
#include "state/taon_record.h"

namespace quondel {

namespace {

// The boxes' names without "Edit" and the taon's number, in the order of kBoxes.
constexpr const char* kBoxNames[] = {"A", "B", "C", "D", "X", "Y", "SpeedX", "SpeedY"};
static_assert(std::size(kBoxNames) == std::size(kBoxes));

std::size_t Offset(const ScenarioField& field) {
  return field.different ? kTimeStepOffset : RecordOffset(field.box, field.taon);
}

}  // namespace

std::optional<ScenarioField> FieldNamed(std::string_view name) {
  if (name == "Different") return ScenarioField{.different = true};
  for (std::size_t b = 0; b < std::size(kBoxNames); ++b) {
    const std::string_view box = kBoxNames[b];
    // "SpeedX1" must not be read as the box "S..." of another name: the number is one digit.
    if (name.size() == box.size() + 1 && name.starts_with(box)) {
      const char digit = name.back();
      if (digit >= '1' && digit <= '7') return ScenarioField{.box = kBoxes[b], .taon = digit - '0'};
    }
  }
  return std::nullopt;
}

std::string FieldName(const ScenarioField& field) {
  if (field.different) return "Different";
  return kBoxNames[static_cast<std::size_t>(field.box)] + std::to_string(field.taon);
}

Extended ActingValue(const ScenarioField& field, Extended value) {
  return !field.different && field.box == Box::A ? ShownValue(value) : value;
}

Extended RecordField(const TaonRecordBytes& record, const ScenarioField& field) {
  return RecordValue(record, Offset(field));
}

void SetRecordField(TaonRecordBytes& record, const ScenarioField& field, Extended value) {
  SetRecordValue(record, Offset(field), value);
}

}  // namespace quondel
