// SetUpApplication: title "Quondel", the icon and the classic style.
#include "ui/application_setup.h"

#include <QApplication>

#include "ui/classic_style.h"
#include "ui/window_icon.h"

namespace quondel::ui {

void SetUpApplication() {
  QApplication::setApplicationName("Quondel");
  QApplication::setApplicationDisplayName("Quondel");
  QApplication::setWindowIcon(WindowIcon());
  if (!qobject_cast<ClassicStyle*>(QApplication::style())) QApplication::setStyle(new ClassicStyle);
}

}  // namespace quondel::ui
