// The controls of a run without a window: the settings of a front end, the table
// of data as texts, and the field as an image of its own.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "common/controls.h"
#include "state/box_index.h"
#include "view/field_image.h"

namespace quondel {

class HeadlessControls : public Controls {
 public:
  HeadlessControls(Structure structure, LawForm law, Brake brake, Scale scale)
      : structure_(structure), law_(law), brake_(brake), scale_(scale) {}

  // As a click on a structure button: the next step moves that structure's taons.
  void Check(Structure structure) { structure_ = structure; }

  Structure CheckedStructure() const override { return structure_; }
  LawForm CheckedLaw() const override { return law_; }
  Brake CheckedBrake() const override { return brake_; }
  std::optional<Scale> CheckedScale() const override { return scale_; }
  bool ShowTimeChecked() const override { return false; }

  std::string BoxText(Box box, int taon) const override { return texts_[BoxIndex(box, taon)]; }
  void SetBoxText(Box box, int taon, std::string_view text) override { texts_[BoxIndex(box, taon)] = text; }
  // The time step lives in the table; its box's text is kept to be shown as the
  // window shows it. Nothing shows the count.
  void SetDifferentText(std::string_view text) override { different_text_ = text; }
  std::string DifferentText() const { return different_text_; }
  void SetTimeCaption(std::string_view) override {}
  // The program alone writes and reads these texts, so they need no user's locale.
  std::string DecimalSeparator() const override { return "."; }

  void ShowRunLook(RunLook) override {}
  void ProcessMessages() override {}

  void ClearFieldImage() override { field_.Clear(); }
  void SetFieldPixel(int x, int y, Rgb colour) override { field_.SetPixel(x, y, colour); }

  const FieldImage& field() const { return field_; }

 private:
  Structure structure_;
  LawForm law_;
  Brake brake_;
  Scale scale_;
  std::array<std::string, kBoxCount> texts_;
  std::string different_text_;
  FieldImage field_;  // the field at the window's design size
};

}  // namespace quondel
