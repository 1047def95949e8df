// The names of the structure and law buttons, as the command line takes them and as a
// run's summary tells them.
#pragma once

#include <optional>
#include <string>

#include "common/choices.h"

namespace quondel {

// TableOfData, or System1 to System9.
std::optional<Structure> StructureNamed(const std::string& name);
std::string StructureName(Structure structure);

// E, PE, PES or PESE.
std::optional<LawForm> LawNamed(const std::string& name);
std::string LawName(LawForm law);

}  // namespace quondel
