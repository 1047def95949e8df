// StructureNamed, StructureName, LawNamed and LawName.
#include "runs/control_names.h"

#include <cstddef>

namespace quondel {

namespace {

// Converts structures and laws to their names and back, with both directions sharing one source of
// names so that they cannot drift apart.
constexpr struct {
  const char* name;
  LawForm law;
} kLaws[] = {{"E", LawForm::E}, {"PE", LawForm::PE}, {"PES", LawForm::PES}, {"PESE", LawForm::PESE}};

}  // namespace

std::optional<Structure> StructureNamed(const std::string& name) {
  // Compares with the name built for each number, so only an exact match counts: "System3" gives
  // 3, "System10" nothing.
  for (int k = 0; k <= 9; ++k)
    if (name == StructureName(static_cast<Structure>(k))) return static_cast<Structure>(k);
  return std::nullopt;
}

std::string StructureName(Structure structure) {
  const int k = static_cast<int>(structure);
  return k == 0 ? "TableOfData" : "System" + std::to_string(k);
}

std::optional<LawForm> LawNamed(const std::string& name) {
  for (const auto& l : kLaws)
    if (name == l.name) return l.law;
  return std::nullopt;
}

// Indexes by the enum's value, so reordering kLaws breaks this but not LawNamed, which searches.
std::string LawName(LawForm law) { return kLaws[static_cast<std::size_t>(law)].name; }  // in the enum's order

}  // namespace quondel
