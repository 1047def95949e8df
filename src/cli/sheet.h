// The sheet of a family: the picture of every run scaled down to a third, in a grid in
// the family's order, with the run's name and how it ended under each.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "view/field_image.h"

namespace quondel::cli {

// A sheet keeps a small picture of every run until the end.
inline constexpr std::uint64_t kMostSheetRuns = 400;

inline constexpr int kThumbWidth = (kFieldWidth + 2) / 3;    // 165
inline constexpr int kThumbHeight = (kFieldHeight + 2) / 3;  // 176
inline constexpr int kMostSheetColumns = 10;

// The field a third of its size: each block of 3 by 3 pixels becomes one, in the colour
// that most of its taon pixels have, so that a pixel of a taon stays visible; black
// where the block is black. One byte a pixel, an index into the taons' colours.
std::vector<std::uint8_t> SheetThumbnail(const FieldImage& field);

// Text needs the font database of a Gui application; a program without one (a test)
// gets one that needs no display. For every picture with text: the sheet, the map.
void EnsureGuiApplication();

// Where things go on a sheet of this many runs.
struct SheetLayout {
  int columns, rows;
  int cell_width, cell_height;  // a picture, its two lines of text and the gaps
  int width, height;
  int left = kGap, top = kGap;  // the corner of the first picture
  int PictureX(std::size_t i) const { return left + static_cast<int>(i % columns) * cell_width; }
  int PictureY(std::size_t i) const { return top + static_cast<int>(i / columns) * cell_height; }
  static constexpr int kGap = 8;
  static constexpr int kTextHeight = 30;   // two lines under each picture
  static constexpr int kLabelHeight = 16;  // a line of a grid's edge
};
SheetLayout SheetLayoutFor(std::size_t runs);

// The grid of a family of one scenario and two varied fields, as its map lays it out:
// the first field's values down, the second's across, each as the summary writes it.
struct SheetGrid {
  std::string row_name, column_name;
  std::vector<std::string> row_ticks, column_ticks;
};
// Where things go on the sheet of such a grid: run i + 1 (the first field changes
// slowest) at PictureX(i), PictureY(i); above the pictures a line with the second
// field's name and one with its values, at their left the first field's values and
// name.
SheetLayout SheetLayoutFor(const SheetGrid& grid);

class Sheet {
 public:
  // end: how the run ended, one short line.
  void Add(std::uint64_t index, std::string name, std::string end, std::vector<std::uint8_t> thumbnail);
  std::size_t size() const { return runs_.size(); }
  // Lays the pictures out on the grid of the family's two fields.
  void SetGrid(SheetGrid grid) { grid_ = std::move(grid); }
  // Draws the sheet with the set-up's fonts and writes it as PNG the safe way. Throws FileError.
  void Write(const std::string& path) const;

  struct Entry {
    std::string name, end;
    std::vector<std::uint8_t> thumbnail;
  };
  const std::map<std::uint64_t, Entry>& runs() const { return runs_; }

 private:
  std::map<std::uint64_t, Entry> runs_;  // by index: the family's order
  std::optional<SheetGrid> grid_;
};

}  // namespace quondel::cli
