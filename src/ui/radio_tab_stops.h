// In a radio group the keyboard stops only at the checked button, as the classic toolkit
// has it: Tab into the group lands there, and the arrow keys then move and select.
#pragma once

#include <QButtonGroup>

namespace quondel::ui {

void KeepTabStopOnChecked(QButtonGroup* group);

}  // namespace quondel::ui
