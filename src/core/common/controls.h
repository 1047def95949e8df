// The port through which the core reads and shows the controls of a front end. The
// core keeps no copy of a control: it asks at each use, so a change takes effect at
// the next use.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/choices.h"

namespace quondel {

class Controls {
 public:
  virtual ~Controls() = default;

  // The four radio groups and the check box.
  virtual Structure CheckedStructure() const = 0;
  virtual LawForm CheckedLaw() const = 0;
  virtual Brake CheckedBrake() const = 0;
  virtual std::optional<Scale> CheckedScale() const = 0;  // none: the row of numbers is selected
  virtual bool ShowTimeChecked() const = 0;

  // The table of data, as UTF-8 texts; taon is 1 to 7.
  virtual std::string BoxText(Box box, int taon) const = 0;
  virtual void SetBoxText(Box box, int taon, std::string_view text) = 0;
  virtual void SetDifferentText(std::string_view text) = 0;
  virtual void SetTimeCaption(std::string_view text) = 0;
  virtual std::string DecimalSeparator() const = 0;  // the user's locale

  // Go's kind and caption, the two lamps, Refresh and File > Open.
  virtual void ShowRunLook(RunLook look) = 0;
  // Handles every waiting window message and returns when none is left.
  virtual void ProcessMessages() = 0;

  // The field: client coordinates, (0, 0) top left; pixels outside it are not seen.
  virtual void ClearFieldImage() = 0;
  virtual void SetFieldPixel(int x, int y, Rgb colour) = 0;
};

}  // namespace quondel
