// The controls of a run without a window: the settings of a front end, the table
// of data as texts, and the field as an image of its own.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "common/controls.h"
#include "state/taon_table.h"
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

  std::string BoxText(Box box, int taon) const override { return texts_[Index(box, taon)]; }
  void SetBoxText(Box box, int taon, std::string_view text) override { texts_[Index(box, taon)] = text; }
  void SetDifferentText(std::string_view text) override { different_text_ = text; }
  void SetTimeCaption(std::string_view) override {}
  // The program alone writes and reads these texts, so they need no user's locale.
  std::string DecimalSeparator() const override { return "."; }

  void ShowRunLook(RunLook) override {}
  void ProcessMessages() override {}

  void ClearFieldImage() override { field_.Clear(); }
  void SetFieldPixel(int x, int y, Rgb colour) override { field_.SetPixel(x, y, colour); }

  const FieldImage& field() const { return field_; }
  const std::string& different_text() const { return different_text_; }

 private:
  static std::size_t Index(Box box, int taon) {
    return static_cast<std::size_t>(box) * kTaonCount + static_cast<std::size_t>(taon - 1);
  }

  Structure structure_;
  LawForm law_;
  Brake brake_;
  Scale scale_;
  std::array<std::string, std::size(kBoxes) * kTaonCount> texts_;
  std::string different_text_;
  FieldImage field_;  // the field at the window's design size
};

}  // namespace quondel
