// FieldImage: a black image that the drawing writes into.
#include "view/field_image.h"

#include <algorithm>

namespace quondel {

// Holds the field as one row-major block of opaque words, where pixel (x, y) is word y * width +
// x. Clearing refills the block, and growing replaces it, so a pointer taken from data() earlier
// is then no longer valid.
FieldImage::FieldImage(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kOpaque) {}

void FieldImage::Clear() { std::fill(pixels_.begin(), pixels_.end(), kOpaque); }

// Unlike SetPixel this does not test the point, so the caller must keep x and y inside the image.
Rgb FieldImage::Pixel(int x, int y) const {
  const std::uint32_t p =
      pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
  return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
          static_cast<std::uint8_t>(p)};
}

void FieldImage::GrowTo(int width, int height) {
  width = std::max(width, width_);
  height = std::max(height, height_);
  if (width == width_ && height == height_) return;
  std::vector<std::uint32_t> grown(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                   kOpaque);
  // Copied row by row because the row length may change and shift every later row.
  for (int y = 0; y < height_; ++y)
    std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_, width_,
                grown.begin() + static_cast<std::ptrdiff_t>(y) * width);
  pixels_ = std::move(grown);
  width_ = width;
  height_ = height;
}

}  // namespace quondel
