// What the program sets on its application before the window opens: its title, icon
// and style.
#pragma once

namespace quondel::ui {

// Needs the QApplication; the window tests call it too, so they see what a user sees.
void SetUpApplication();

}  // namespace quondel::ui
