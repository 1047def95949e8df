// Builds Panel1 and every control on it from the layout tables.
#pragma once

#include <QWidget>

#include "ui/panel_widgets.h"

namespace quondel::ui {

// The window's font: MS Sans Serif, 11 pixels, or the nearest sans-serif face.
QFont WindowFont();

PanelWidgets BuildPanel(QWidget* client);

}  // namespace quondel::ui
