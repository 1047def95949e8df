// The core's colours as Qt paints them.
#pragma once

#include <QColor>

#include "common/choices.h"

namespace quondel::ui {

inline QColor ToQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

}  // namespace quondel::ui
