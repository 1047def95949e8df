// What the core asks of the window's controls. The core keeps no copy of a control:
// it asks at each use, so a change takes effect at the next use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quondel {

enum class Structure {
  TableOfData,
  System1,
  System2,
  System3,
  System4,
  System5,
  System6,
  System7,
  System8,
  System9
};
enum class LawForm { E, PE, PES, PESE };
enum class Brake { Brake1, Brake2, Brake3, Brake4, Brake5 };
enum class Scale { Sc1, Sc2, Sc3, Sc4, Sc5, Sc6, Sc7 };

// The eight boxes of a taon's row in the table of data, in the order they are read.
enum class Box { A, B, C, D, X, Y, SpeedX, SpeedY };
inline constexpr Box kBoxes[] = {Box::A, Box::B, Box::C, Box::D, Box::X, Box::Y, Box::SpeedX, Box::SpeedY};

enum class RunLook { Running, Stopped };

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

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
