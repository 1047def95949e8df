// The words of the simulation that every layer and front end shares: the choices the
// user makes (structure, law, brake, scale), the boxes of the table of data, the look
// of a run, and the colours of the field and the window.
#pragma once

#include <cstdint>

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

// The named colours of the field and the window.
inline constexpr Rgb kBlack{0, 0, 0}, kWhite{255, 255, 255}, kMaroon{128, 0, 0}, kGreen{0, 128, 0},
    kPurple{128, 0, 128}, kBlue{0, 0, 255}, kFuchsia{255, 0, 255}, kRed{255, 0, 0}, kLime{0, 255, 0},
    kAqua{0, 255, 255};

}  // namespace quondel
