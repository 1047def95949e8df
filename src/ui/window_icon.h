// The program's own icon, at every size it is drawn in.
#pragma once

#include <QIcon>

namespace quondel::ui {

QIcon WindowIcon();

}  // namespace quondel::ui
