// A stability map written as a file: SVG for a name ending in ".svg", else PNG, its
// pixels painted with Qt Gui from the same layout as the SVG, with the sheet's fonts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "families/map_picture.h"

namespace quondel::cli {

// Whether a name is one a map may be written to: one ending in ".png" or ".svg".
bool IsMapFileName(const std::string& name);

// The picture as PNG bytes, its width and height those of the layout.
std::vector<std::uint8_t> MapPng(const MapPicture& picture);

// Writes the map the safe way: the old file stays whole unless the new one is complete.
// Throws FileError.
void WriteMapFile(const StabilityMap& map, const std::string& path);

}  // namespace quondel::cli
