// A stability map laid out as plain shapes (rectangles, lines, texts), which the SVG
// writer here and the PNG painter of the front ends draw alike: the cells coloured by
// viridis, each run's end marked by a line shape that does not depend on colour, the
// ticks, the fields' names, the colour bar and the legend. With one field and a measure
// of numbers, the measure against the value, each point drawn as a small cell.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "families/stability_map.h"
#include "view/viridis.h"

namespace quondel {

struct MapShape {
  enum class Kind { Rect, Line, Text, Polyline };
  Kind kind = Kind::Rect;
  std::string role;  // "cell", "mark", "point", "tick", "name", "title", "bar", "legend", "axis", "no-value"
  double x = 0, y = 0, width = 0, height = 0;  // Rect: corner and size; Line: from (x, y) to (x2, y2)
  double x2 = 0, y2 = 0;
  std::vector<std::pair<double, double>> points;  // Polyline
  std::optional<MapColour> fill, stroke;
  double stroke_width = 1;
  // Text: at (x, y) on its baseline, anchored at its start, middle or end; upright
  // (turned a quarter to the left) for the names along the rows.
  std::string text;
  enum class Anchor { Start, Middle, End } anchor = Anchor::Start;
  double font_size = 12;
  bool upright = false;
};

struct MapPicture {
  int width = 0, height = 0;
  std::vector<MapShape> shapes;  // in drawing order
};

// The colour a cell of this end is filled with on a map of how the runs ended.
MapColour MapEndColour(MapEnd end);

MapPicture LayOutMap(const StabilityMap& map);

// The picture as an SVG document, plain text: a rect per cell (class "cell"), a line
// per stroke of a mark (class "mark"), texts for the title, ticks, names and legend.
std::string MapSvg(const MapPicture& picture);

}  // namespace quondel
