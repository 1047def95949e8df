// The window's side of the core's Controls: the checked buttons, the box texts, the
// looks of a run, message processing and the field's pixels.
#pragma once

#include <QAction>
#include <QElapsedTimer>
#include <QMetaObject>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/controls.h"
#include "state/box_index.h"
#include "ui/field_view.h"
#include "ui/panel_builder.h"

namespace quondel::ui {

class WindowControls : public Controls {
 public:
  // texts_changed runs whenever the user or the program changes a box of the table.
  WindowControls(const PanelWidgets& widgets, FieldView* field, QAction* open1,
                 std::function<void()> texts_changed);
  ~WindowControls() override;
  WindowControls(const WindowControls&) = delete;
  WindowControls& operator=(const WindowControls&) = delete;

  Structure CheckedStructure() const override { return static_cast<Structure>(structure_); }
  LawForm CheckedLaw() const override { return static_cast<LawForm>(law_); }
  Brake CheckedBrake() const override { return static_cast<Brake>(brake_); }
  std::optional<Scale> CheckedScale() const override;
  bool ShowTimeChecked() const override;

  std::string BoxText(Box box, int taon) const override { return texts_[BoxIndex(box, taon)]; }
  void SetBoxText(Box box, int taon, std::string_view text) override;
  void SetDifferentText(std::string_view text) override;
  void SetTimeCaption(std::string_view text) override;
  std::string DecimalSeparator() const override { return separator_; }

  void ShowRunLook(RunLook look) override;
  void ProcessMessages() override;

  void ClearFieldImage() override { field_->Clear(); }
  void SetFieldPixel(int x, int y, Rgb colour) override { field_->SetPixel(x, y, colour); }

  // Shows the field and the step count as they now are, at the next chance.
  void ShowNow();

  // The look the window is designed with: Go of the OK kind, both lamps dark.
  void ShowStartupLook();
  // Go is the cancel button (Esc) while a run lasts or is halted, else the default one (Enter).
  bool GoIsCancel() const { return go_is_cancel_; }

 private:
  // Keeps a group's checked id at hand, so a step asks no widget.
  void Track(QButtonGroup* group, int& checked);
  void ShowGoKind(bool cancel);

  PanelWidgets w_;
  FieldView* field_;
  QAction* open1_;
  std::function<void()> texts_changed_;
  std::vector<QMetaObject::Connection> connections_;

  // UTF-8 copies of the box texts, renewed on every change: reading costs no conversion.
  std::array<std::string, kBoxCount> texts_;
  std::string separator_;  // the user's decimal separator
  // During a run the screen shows the field and LTime about 60 times a second: a
  // screen update at every step would cost more than the step.
  QElapsedTimer since_shown_;
  std::optional<std::string> caption_;  // LTime's text, not yet shown
  int structure_ = -1, law_ = -1, scale_ = -1, brake_ = -1;
  bool go_is_cancel_ = false;
};

}  // namespace quondel::ui
