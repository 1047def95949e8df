// The field as a PNG picture: the one encoding of the window's "Save picture ..." and
// of quondel-run, so that both write the same pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "view/field_image.h"

namespace quondel {

// The top left width by height pixels of the field (at most the whole image), as PNG.
std::vector<std::uint8_t> FieldPng(const FieldImage& field, int width, int height);

// Rows of 0xFFRRGGBB words, stride words apart, as PNG: any picture the program writes.
std::vector<std::uint8_t> PixelsPng(const std::uint32_t* rows, int width, int height, int stride);

// Writes that picture to path the safe way: the old file stays whole unless the new
// one is complete. Throws FileError.
void SaveFieldPicture(const FieldImage& field, int width, int height, const std::string& path);

}  // namespace quondel
