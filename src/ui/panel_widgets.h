// The controls of Panel1 that the program reads and writes, as BuildPanel made them.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <array>

#include "common/choices.h"
#include "state/per_taon.h"
#include "ui/panel_parts.h"

namespace quondel::ui {

// The controls the program reads and writes; the rest only stand where the design puts them.
struct PanelWidgets {
  QWidget* panel1 = nullptr;
  std::array<std::array<QLineEdit*, kTaonCount>, std::size(kBoxes)> boxes{};  // [box][taon - 1]
  QLineEdit* edit_different = nullptr;
  QLabel* time = nullptr;  // LTime
  QCheckBox* show_time = nullptr;
  QPushButton* go = nullptr;
  QToolButton* refresh = nullptr;
  CircleShape* shape_red = nullptr;
  CircleShape* shape_lime = nullptr;
  QButtonGroup* structure = nullptr;
  QButtonGroup* law = nullptr;
  QButtonGroup* scale = nullptr;
  QButtonGroup* brake = nullptr;

  QLineEdit* box(Box b, int taon) const { return boxes[static_cast<std::size_t>(b)][taon - 1]; }
};

}  // namespace quondel::ui
