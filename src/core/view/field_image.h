// The field's pixels, as the window shows them and quondel-run writes them: black
// at first, cleared and drawn by the core's drawing only.
#pragma once

#include <cstdint>
#include <vector>

#include "common/choices.h"

namespace quondel {

// The field left of the panel at the window's design size, in pixels.
inline constexpr int kFieldWidth = 493;
inline constexpr int kFieldHeight = 526;

class FieldImage {
 public:
  FieldImage(int width = kFieldWidth, int height = kFieldHeight);

  int width() const { return width_; }
  int height() const { return height_; }

  void Clear();
  // A point outside the image is not seen, as under the panel or outside the window.
  void SetPixel(int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] =
        kOpaque | std::uint32_t{colour.r} << 16 | std::uint32_t{colour.g} << 8 | colour.b;
  }
  Rgb Pixel(int x, int y) const;

  // At least width by height, keeping what it holds; what is new is black.
  void GrowTo(int width, int height);

  // Rows of 0xFFRRGGBB words, top row first: the layout of a 32-bit RGB image.
  const std::uint32_t* data() const { return pixels_.data(); }

 private:
  static constexpr std::uint32_t kOpaque = 0xFF000000u;
  int width_, height_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace quondel
