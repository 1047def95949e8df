// The core's words on a run's settings, said as quondel-run's options: "--vary
// A9=0:1:5: 'A9' is not a field: A1..A7, ...".
#pragma once

#include <string>

#include "families/family.h"
#include "runs/setting_table.h"

namespace quondel::cli {

// The option of a setting: "--time-step".
std::string OptionOf(Setting setting);

// The message of a refused setting, naming its option.
std::string OptionMessage(const SettingError& error);

// A family's note on a variation: "--vary A3: 0.1 and ... both act as 0.1 ...".
std::string OptionNote(const FamilyNote& note);

}  // namespace quondel::cli
