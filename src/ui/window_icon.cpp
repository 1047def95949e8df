// WindowIcon: the pictures of icons/, compiled in from quondel.qrc.
#include "ui/window_icon.h"

#include <QString>

// The resources live in a static library, so their registration is asked for by name.
static void RegisterIconResources() { Q_INIT_RESOURCE(quondel); }

namespace quondel::ui {

QIcon WindowIcon() {
  RegisterIconResources();
  QIcon icon;
  for (const int size : {32, 48, 64, 128, 256}) icon.addFile(QString(":/icons/quondel-%1.png").arg(size));
  return icon;
}

}  // namespace quondel::ui
