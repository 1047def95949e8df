// LayOutMap and MapSvg. Texts are placed from an estimate of their width (0.6 of the
// font's size a character, about DejaVu Sans'), so that both drawings share one layout.
#include "families/map_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "common/number_text.h"
#include "common/utf8.h"

namespace quondel {

namespace {

using Kind = MapShape::Kind;
using Anchor = MapShape::Anchor;

// kPale fills a cell whose end is None, kGrey one whose value is not finite, and kFaulted a
// faulted cell on a map of ends. kGrey also outlines the legend's samples.
constexpr MapColour kBlack{0, 0, 0}, kWhite{255, 255, 255}, kGrey{189, 189, 189}, kPale{244, 244, 244},
    kFaulted{64, 64, 64};
constexpr double kTickFont = 11, kNameFont = 13, kTitleFont = 14;
constexpr double kMargin = 16;

// Counts bytes, not characters, so a text with multi-byte UTF-8 is estimated too wide. "0.25" at
// size 11 gives 0.6 * 11 * 4 = 26.4.
double TextWidth(const std::string& text, double size) {
  return 0.6 * size * static_cast<double>(text.size());
}

// An empty fill is written as "none", which lets a frame be drawn over cells without hiding them.
MapShape Rect(std::string role, double x, double y, double w, double h, std::optional<MapColour> fill,
              std::optional<MapColour> stroke = std::nullopt) {
  MapShape s;
  s.kind = Kind::Rect, s.role = std::move(role), s.x = x, s.y = y, s.width = w, s.height = h;
  s.fill = fill, s.stroke = stroke;
  return s;
}
// The stroke must be set here, because MapSvg dereferences it for a line without a test.
MapShape Line(std::string role, double x, double y, double x2, double y2, MapColour colour, double width) {
  MapShape s;
  s.kind = Kind::Line, s.role = std::move(role), s.x = x, s.y = y, s.x2 = x2, s.y2 = y2;
  s.stroke = colour, s.stroke_width = width;
  return s;
}
// y is the baseline. An upright text is turned by -90 degrees about (x, y), so it reads upwards
// and x becomes its baseline; with Anchor::End it then hangs down from that point.
MapShape Text(std::string role, double x, double y, std::string text, double size,
              Anchor anchor = Anchor::Start, bool upright = false) {
  MapShape s;
  s.kind = Kind::Text, s.role = std::move(role), s.x = x, s.y = y, s.text = std::move(text);
  s.font_size = size, s.anchor = anchor, s.upright = upright, s.fill = kBlack;
  return s;
}

// Weighs the channels by how bright they look. kFaulted gives 64 and gets white marks, kGrey gives
// 189 and gets black ones.
bool Dark(MapColour c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b < 128; }

// A value for the colour bar's labels: six significant digits are enough to read.
std::string Short(Extended v) {
  char text[48];
  std::snprintf(text, sizeof text, "%.6Lg", v);
  return text;
}

// What a cell shows: its fill, and whether it is marked as not finite or as having no value.
struct CellLook {
  MapColour fill;
  bool not_finite = false, no_value = false;
};

// The order of the tests matters: a cell without an end is pale whatever else it holds, a map of
// ends ignores values, and ColourIndex is reached only with a value that is present and finite.
CellLook LookOf(const StabilityMap& map, const MapCell& cell) {
  if (cell.end == MapEnd::None) return {kPale};
  if (map.measure == MapMeasure::End) return {MapEndColour(cell.end)};
  if (!cell.value) return {kWhite, false, true};
  if (!cell.finite()) return {kGrey, true};
  return {kViridis[static_cast<std::size_t>(map.ColourIndex(*cell.value))]};
}

// The cell at (x, y) of size s, and its marks: a stroke for each end but completion
// (stopped outside |, closer \, apart /, pair -, faulted X), a ring for a value not finite, a
// dot for a run without a value.
void AddCell(std::vector<MapShape>& out, const char* role, double x, double y, double s, const CellLook& look,
             MapEnd end) {
  // The fill goes first because later shapes cover earlier ones. CellShapes counts what is added
  // here, so a new mark must be counted there too.
  out.push_back(Rect(role, x, y, s, s, look.fill));
  if (end == MapEnd::None) return;
  const MapColour ink = Dark(look.fill) ? kWhite : kBlack;
  // Marks keep 18% of the cell clear at each side, and strokes never get thinner than 1: a cell of
  // 48 has an inset of 8.64 and a stroke of 3.43, a cell of 4 a stroke of 1.
  const double w = std::max(1.0, s / 14), in = s * 0.18;
  const double l = x + in, r = x + s - in, t = y + in, b = y + s - in;
  switch (end) {
    case MapEnd::StoppedOutside: out.push_back(Line("mark", x + s / 2, t, x + s / 2, b, ink, w)); break;
    case MapEnd::StoppedCloser: out.push_back(Line("mark", l, t, r, b, ink, w)); break;
    case MapEnd::StoppedApart: out.push_back(Line("mark", l, b, r, t, ink, w)); break;
    case MapEnd::StoppedPair: out.push_back(Line("mark", l, y + s / 2, r, y + s / 2, ink, w)); break;
    case MapEnd::Faulted:
      out.push_back(Line("mark", l, t, r, b, ink, w));
      out.push_back(Line("mark", l, b, r, t, ink, w));
      break;
    default: break;
  }
  // Both marks are squares over the middle 30% of the cell, hollow for a value not finite and
  // filled with the ink for no value. They come on top of the end's stroke, so a faulted cell can
  // carry both.
  if (look.not_finite || look.no_value) {
    MapShape ring = Rect(look.not_finite ? "not-finite" : "no-value", x + s * 0.35, y + s * 0.35, s * 0.3,
                         s * 0.3, look.no_value ? std::optional(ink) : std::nullopt, ink);
    ring.stroke_width = std::max(1.0, s / 12);
    out.push_back(ring);
  }
}

// How many shapes AddCell makes for a cell: the grid's are most of a large map's, and
// room made for them at once spares the copies of a growing list.
std::size_t CellShapes(const CellLook& look, MapEnd end) {
  // A faulted cell with a value not finite gives 1 + 2 + 1 = 4, as in AddCell. The sum only sizes
  // a reservation, so a wrong count would cost time or memory but not change the picture.
  if (end == MapEnd::None) return 1;
  const std::size_t marks = end == MapEnd::Completed ? 0 : end == MapEnd::Faulted ? 2 : 1;
  return 1 + marks + (look.not_finite || look.no_value ? 1 : 0);
}

// Every k-th tick labelled, so that labels of this size along this length do not overlap.
std::size_t LabelEvery(std::size_t count, double length, double label) {
  // Without ticks there is no room to divide, and a step of 1 still lets the callers' loops end.
  if (count == 0) return 1;
  const double room = length / static_cast<double>(count);
  // Rounds up, so the labelled ticks are at least one label apart: 100 ticks along 560 leave 5.6
  // each, and a label of 32.4 needs 5.79 of them, so every 6th is labelled. The floor of 1e-9
  // avoids a division by zero when the length is 0.
  return std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(label / std::max(room, 1e-9))));
}

struct LegendItem {
  std::string text;
  CellLook look;
  MapEnd end;
};

// The legend's items: each end met, and the cells not finite or without a value.
std::vector<LegendItem> LegendOf(const StabilityMap& map) {
  // The set drops duplicates and sorts, so the legend follows the order of the MapEnd enumerators
  // and not that of the cells.
  std::set<MapEnd> ends;
  bool not_finite = false, no_value = false;
  for (const MapCell& c : map.cells) {
    ends.insert(c.end);
    const CellLook look = LookOf(map, c);
    not_finite = not_finite || look.not_finite;
    no_value = no_value || look.no_value;
  }
  std::vector<LegendItem> items;
  // On a map of values the fill stands for a number, so the samples of all ends share one middle
  // colour and differ by their marks alone.
  const MapColour plain = map.measure == MapMeasure::End ? kWhite : kViridis[128];
  for (const MapEnd end : ends) {
    CellLook look{map.measure == MapMeasure::End ? MapEndColour(end) : plain};
    if (end == MapEnd::None) look.fill = kPale;
    items.push_back({MapEndName(end), look, end});
  }
  // These two samples pass Completed because it draws no stroke of its own; with None, AddCell
  // would return before it adds the ring or dot.
  if (not_finite) items.push_back({"value not finite (inf or nan)", {kGrey, true}, MapEnd::Completed});
  if (no_value) items.push_back({"no value", {kWhite, false, true}, MapEnd::Completed});
  return items;
}

// The legend from (x, y), one item a line; returns its height.
double AddLegend(std::vector<MapShape>& out, const StabilityMap& map, double x, double y) {
  double at = y;
  for (const LegendItem& item : LegendOf(map)) {
    AddCell(out, "legend", x, at, 16, item.look, item.end);
    // The frame keeps a white or pale sample visible on the white background.
    out.push_back(Rect("legend", x, at, 16, 16, std::nullopt, kGrey));
    out.push_back(Text("legend", x + 24, at + 12.5, item.text, kTickFont));
    at += 22;
  }
  // 22 for each item, so three items give 66 and an empty legend 0.
  return at - y;
}

// The colour bar from (x, y), height h, with its low, middle and high values and its label.
void AddColourBar(std::vector<MapShape>& out, const StabilityMap& map, double x, double y, double h) {
  // Needs map.low and map.high set. Slice 0 lies at the bottom and slice 255 ends at y, so high
  // values are at the top; each slice is 0.05 taller than its step, which hides seams between
  // neighbours.
  const double slice = h / 256;
  for (int i = 0; i < 256; ++i)
    out.push_back(
        Rect("bar", x, y + h - (i + 1) * slice, 16, slice + 0.05, kViridis[static_cast<std::size_t>(i)]));
  out.push_back(Rect("bar", x, y, 16, h, std::nullopt, kBlack));
  const Extended low = *map.low, high = *map.high;
  // When low and high are equal a single label is enough. Otherwise the ends are written with
  // ShortestText and only the middle is cut to six digits.
  out.push_back(Text("bar", x + 22, y + 4, high > low ? ShortestText(high) : Short(high), kTickFont));
  if (high > low) {
    // Adding half the difference gives 2.5 for 0 to 5, and unlike low + high it cannot overflow
    // for two huge values of the same sign.
    out.push_back(Text("bar", x + 22, y + h / 2 + 4, Short(low + (high - low) / 2), kTickFont));
    out.push_back(Text("bar", x + 22, y + h + 4, ShortestText(low), kTickFont));
  }
  // The label stands clear of the high value's text. HeatMap repeats these offsets to find the
  // picture's right edge, so the two must change together.
  out.push_back(Text("name", x + 22 + TextWidth(ShortestText(high), kTickFont) + 18, y + h / 2,
                     MapMeasureLabel(map.measure), kNameFont, Anchor::Middle, true));
}

double LongestTick(const std::vector<std::string>& ticks, double size) {
  double most = 0;
  for (const std::string& t : ticks) most = std::max(most, TextWidth(t, size));
  return most;
}

// Works from the top left outwards: the grid's size fixes the ticks, these the names, the bar and
// the legend, and only then is the picture's size known. A single field takes the same path
// without row ticks and without a name at the left.
MapPicture HeatMap(const StabilityMap& map) {
  MapPicture p;
  const bool two = map.fields.size() == 2;
  const std::size_t rows = map.rows(), columns = map.columns();
  // The longer side aims at 560 within limits: 20 columns give cells of 28, 5 give 48 and not 112,
  // and 200 give 4 and not 2.8, which makes the grid 800 wide.
  const double cell = std::clamp(560.0 / static_cast<double>(std::max(rows, columns)), 4.0, 48.0);
  const double grid_w = cell * static_cast<double>(columns), grid_h = cell * static_cast<double>(rows);
  const double row_ticks = two ? LongestTick(map.row_ticks, kTickFont) : 0;
  const double column_ticks = LongestTick(map.column_ticks, kTickFont);
  const bool turned =
      column_ticks + 6 > cell * static_cast<double>(LabelEvery(columns, grid_w, column_ticks + 6));
  // With two fields the left side holds the upright name and the longest row tick: for a tick of
  // 26.4 that is 16 + 23 + 26.4 + 8 = 73.4.
  const double left = kMargin + (two ? kNameFont + 10 + row_ticks + 8 : 0);
  const double top = kMargin + kTitleFont + 14;
  const double x0 = left, y0 = top;

  std::vector<MapShape>& out = p.shapes;
  std::size_t cell_shapes = 0;
  for (const MapCell& m : map.cells) cell_shapes += CellShapes(LookOf(map, m), m.end);
  // Then two shapes at most for each tick, and the colour bar (257), names, title and legend.
  out.reserve(cell_shapes + 2 * (rows + columns) + 512);
  for (std::size_t r = 0; r < rows; ++r)
    for (std::size_t c = 0; c < columns; ++c) {
      const MapCell& m = map.at(r, c);
      AddCell(out, "cell", x0 + cell * static_cast<double>(c), y0 + cell * static_cast<double>(r), cell,
              LookOf(map, m), m.end);
    }
  // Added after the cells, which would otherwise cover the inner half of the frame's stroke.
  out.push_back(Rect("axis", x0, y0, grid_w, grid_h, std::nullopt, kBlack));

  // The second field across, its values under the grid; the first down, at the left.
  const std::size_t every_column = LabelEvery(columns, grid_w, turned ? kTickFont + 3 : column_ticks + 6);
  for (std::size_t c = 0; c < columns; c += every_column) {
    const double x = x0 + cell * (static_cast<double>(c) + 0.5);
    out.push_back(Line("axis", x, y0 + grid_h, x, y0 + grid_h + 4, kBlack, 1));
    out.push_back(turned ? Text("tick", x + kTickFont / 3, y0 + grid_h + 7, map.column_ticks[c], kTickFont,
                                Anchor::End, true)
                         : Text("tick", x, y0 + grid_h + 6 + kTickFont, map.column_ticks[c], kTickFont,
                                Anchor::Middle));
  }
  // The lower edge of the tick labels; the field's name and the legend are both placed from here.
  const double under = y0 + grid_h + 8 + (turned ? column_ticks : kTickFont) + 6;
  // back() is the second field of two and also the only field of one, so both cases share this
  // line.
  out.push_back(
      Text("name", x0 + grid_w / 2, under + kNameFont, map.fields.back(), kNameFont, Anchor::Middle));
  if (two) {
    // Row labels are stacked, so their height counts and not their width: 14 in cells of 5.6 is
    // 2.5, and every third row is labelled.
    const std::size_t every_row = LabelEvery(rows, grid_h, kTickFont + 3);
    for (std::size_t r = 0; r < rows; r += every_row) {
      const double y = y0 + cell * (static_cast<double>(r) + 0.5);
      out.push_back(Line("axis", x0 - 4, y, x0, y, kBlack, 1));
      out.push_back(Text("tick", x0 - 6, y + kTickFont / 3, map.row_ticks[r], kTickFont, Anchor::End));
    }
    out.push_back(Text("name", kMargin + kNameFont, y0 + grid_h / 2, map.fields.front(), kNameFont,
                       Anchor::Middle, true));
  }

  double right = x0 + grid_w;
  // The bar needs map.low as well as a measure of numbers, since AddColourBar dereferences it.
  const bool bar = map.measure != MapMeasure::End && map.low;
  if (bar) {
    // A grid of one row is at most 48 high, too little for three labels, so the bar is at least
    // 160 and may reach below the grid.
    const double h = std::max(grid_h, 160.0);
    AddColourBar(out, map, right + 24, y0, h);
    right += 24 + 22 + TextWidth(ShortestText(*map.high), kTickFont) + 18 + kNameFont;
    // The low value's text can reach further than the high one's and the name: "5" takes 6.6 + 18
    // + 13 = 37.6, while a low value of 12 characters takes 79.2.
    right = std::max(right, x0 + grid_w + 24 + 22 + TextWidth(ShortestText(*map.low), kTickFont));
  }
  // Starts below whichever ends lower, the field's name or the bar. The 160 repeats the bar's
  // least height above.
  const double legend_y = std::max(under + kNameFont + 16, bar ? y0 + std::max(grid_h, 160.0) + 16 : 0.0);
  const double legend_h = AddLegend(out, map, x0, legend_y);
  double legend_w = 0;
  for (const LegendItem& item : LegendOf(map))
    legend_w = std::max(legend_w, 24 + TextWidth(item.text, kTickFont));

  // Inserted at the front, and the background then before it, so the background is painted first
  // and everything else over it. It has to come last in the code because its size is the
  // picture's.
  out.insert(out.begin(), Text("title", kMargin, kMargin + kTitleFont, map.title, kTitleFont));
  const double wide = std::max({right, x0 + legend_w, kMargin + TextWidth(map.title, kTitleFont)});
  p.width = static_cast<int>(std::ceil(wide + kMargin));
  p.height = static_cast<int>(std::ceil(legend_y + legend_h + kMargin));
  out.insert(out.begin(), Rect("background", 0, 0, p.width, p.height, kWhite));
  return p;
}

// One field and a measure of numbers: the values across, the measure up.
MapPicture Plot(const StabilityMap& map) {
  MapPicture p;
  std::vector<MapShape>& out = p.shapes;
  const double plot_w = 560, plot_h = 300, marker = 10;
  // Without a low and high value the scale runs from 0 to 1, which only keeps the arithmetic
  // defined; no scale labels are written in that case.
  const Extended low = map.low.value_or(0), high = map.high.value_or(1);
  const double up_ticks =
      std::max(TextWidth(ShortestText(low), kTickFont), TextWidth(ShortestText(high), kTickFont));
  // The extra marker height above the frame leaves room for the points off the scale, which would
  // otherwise run into the title.
  const double x0 = kMargin + kNameFont + 10 + up_ticks + 8, y0 = kMargin + kTitleFont + 14 + marker;
  // front() needs at least one column value.
  Extended least = map.column_values.front(), most = least;
  for (const Extended v : map.column_values)
    if (std::isfinite(v)) least = std::min(least, v), most = std::max(most, v);
  // Places by value and not by index: for 1, 2 and 10 the middle point is at 1/9 of the width,
  // about 62 from the left. A single value goes to the centre, which avoids 0 / 0.
  const auto x_of = [&](Extended v) {
    return most > least ? x0 + static_cast<double>((v - least) / (most - least)) * plot_w : x0 + plot_w / 2;
  };
  // y grows downwards, hence the subtraction: on a scale of 0 to 5, a value of 1 lies 240 below
  // the top of 300.
  const auto y_of = [&](Extended v) {
    return high > low ? y0 + plot_h - static_cast<double>((v - low) / (high - low)) * plot_h
                      : y0 + plot_h / 2;
  };
  out.push_back(Rect("axis", x0, y0, plot_w, plot_h, std::nullopt, kBlack));

  MapShape line;
  // Columns without a finite value are skipped, so the line runs straight on between their
  // neighbours and shows no gap.
  line.kind = Kind::Polyline, line.role = "line", line.stroke = kViridis[64], line.stroke_width = 1.5;
  for (std::size_t c = 0; c < map.columns(); ++c)
    if (map.cells[c].finite())
      line.points.emplace_back(x_of(map.column_values[c]), y_of(*map.cells[c].value));
  if (line.points.size() > 1) out.push_back(line);
  // A value not finite, or none, at the top edge: a point off the scale, never on it.
  for (std::size_t c = 0; c < map.columns(); ++c) {
    const MapCell& m = map.cells[c];
    if (m.end == MapEnd::None) continue;
    const double x = x_of(map.column_values[c]), y = m.finite() ? y_of(*m.value) : y0 - marker;
    // AddCell takes the top left corner, so half a marker is taken off to centre it on the point.
    // Coming after the line, the markers cover it.
    AddCell(out, "point", x - marker / 2, y - marker / 2, marker, LookOf(map, m), m.end);
  }

  const std::size_t every = LabelEvery(map.columns(), plot_w, LongestTick(map.column_ticks, kTickFont) + 8);
  for (std::size_t c = 0; c < map.columns(); c += every) {
    const double x = x_of(map.column_values[c]);
    out.push_back(Line("axis", x, y0 + plot_h, x, y0 + plot_h + 4, kBlack, 1));
    out.push_back(
        Text("tick", x, y0 + plot_h + 6 + kTickFont, map.column_ticks[c], kTickFont, Anchor::Middle));
  }
  const double under = y0 + plot_h + 6 + kTickFont + 6;
  out.push_back(
      Text("name", x0 + plot_w / 2, under + kNameFont, map.fields.front(), kNameFont, Anchor::Middle));
  if (map.low) {
    // With high equal to low, y_of gives the middle of the frame, where the points lie too, and
    // one label is enough.
    out.push_back(Text("tick", x0 - 6, y_of(high) + 4, ShortestText(high), kTickFont, Anchor::End));
    if (high > low)
      out.push_back(Text("tick", x0 - 6, y_of(low) + 4, ShortestText(low), kTickFont, Anchor::End));
  }
  out.push_back(Text("name", kMargin + kNameFont, y0 + plot_h / 2, MapMeasureLabel(map.measure), kNameFont,
                     Anchor::Middle, true));
  const double legend_y = under + kNameFont + 16;
  const double legend_h = AddLegend(out, map, x0, legend_y);
  out.insert(out.begin(), Text("title", kMargin, kMargin + kTitleFont, map.title, kTitleFont));
  const double wide = std::max(x0 + plot_w, kMargin + TextWidth(map.title, kTitleFont));
  p.width = static_cast<int>(std::ceil(wide + kMargin));
  p.height = static_cast<int>(std::ceil(legend_y + legend_h + kMargin));
  out.insert(out.begin(), Rect("background", 0, 0, p.width, p.height, kWhite));
  return p;
}

std::string Hex(MapColour c) {
  // Holds "#", six digits and the ending zero, which is enough while each channel is at most 255:
  // kFaulted becomes "#404040".
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// Two decimals without the idle zeros: 12.50 becomes "12.5", 100.00 "100" and -0.001 "0". The
// point stops the first loop before it can eat the zeros of 100.
std::string Num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", v);
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

// Text as XML holds it: the five marks escaped, a control character as a blank, and a
// byte that is no part of valid UTF-8 (a file name may hold one) as U+FFFD, so that
// the document stays well formed, as the PNG shows such a byte.
void AppendEscaped(std::string& out, const std::string& text) {
  // The loop itself does not advance; each branch moves at by what it consumed.
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    const std::size_t length = Utf8Length(text, at);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Skips just the one byte, so a valid character right after it is still read whole.
      ++at;
      continue;
    }
    if (length > 1) {
      out += text.substr(at, length);
      at += length;
      continue;
    }
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
      out += ' ';
    else
      out += c;
    ++at;
  }
}

}  // namespace

// Faulted gets a grey from outside the palette, so it stands apart from the other ends.
MapColour MapEndColour(MapEnd end) {
  switch (end) {
    case MapEnd::None: return kPale;
    case MapEnd::Completed: return kViridis[230];
    case MapEnd::StoppedOutside: return kViridis[150];
    case MapEnd::StoppedCloser: return kViridis[100];
    case MapEnd::StoppedApart: return kViridis[40];
    case MapEnd::Faulted: return kFaulted;
    case MapEnd::StoppedPair: return kViridis[190];
  }
  // Reached only by a value that is none of the enumerators listed above.
  return kPale;
}

// A single field is plotted as a curve only if its measure is a number; ends have no height to
// plot, so they become a strip of coloured cells.
MapPicture LayOutMap(const StabilityMap& map) {
  return map.fields.size() == 1 && map.measure != MapMeasure::End ? Plot(map) : HeatMap(map);
}

// SVG paints in document order, so the shapes are written just as the layout listed them, the
// background first.
std::string MapSvg(const MapPicture& picture) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      std::to_string(picture.width) + "\" height=\"" + std::to_string(picture.height) + "\" viewBox=\"0 0 " +
      std::to_string(picture.width) + " " + std::to_string(picture.height) +
      "\" font-family=\"DejaVu Sans, sans-serif\">\n";
  for (const MapShape& s : picture.shapes) {
    // "none" is written out because SVG fills a shape without a fill attribute in black, which
    // would blot out the cells under a frame and fill the area of a curve.
    const std::string paint =
        std::string(" fill=\"") + (s.fill ? Hex(*s.fill) : "none") + "\"" +
        (s.stroke ? " stroke=\"" + Hex(*s.stroke) + "\" stroke-width=\"" + Num(s.stroke_width) + "\"" : "");
    // The role goes in unescaped, so it must hold none of XML's marks.
    const std::string cls = " class=\"" + s.role + "\"";
    switch (s.kind) {
      case Kind::Rect:
        out += "<rect" + cls + " x=\"" + Num(s.x) + "\" y=\"" + Num(s.y) + "\" width=\"" + Num(s.width) +
               "\" height=\"" + Num(s.height) + "\"" + paint + "/>\n";
        break;
      case Kind::Line:
        out += "<line" + cls + " x1=\"" + Num(s.x) + "\" y1=\"" + Num(s.y) + "\" x2=\"" + Num(s.x2) +
               "\" y2=\"" + Num(s.y2) + "\" stroke=\"" + Hex(*s.stroke) + "\" stroke-width=\"" +
               Num(s.stroke_width) + "\" stroke-linecap=\"round\"/>\n";
        break;
      case Kind::Polyline: {
        out += "<polyline" + cls + " points=\"";
        for (std::size_t i = 0; i < s.points.size(); ++i)
          out += (i ? " " : "") + Num(s.points[i].first) + "," + Num(s.points[i].second);
        out += "\"" + paint + "/>\n";
        break;
      }
      case Kind::Text: {
        const char* anchor = s.anchor == Anchor::Start    ? "start"
                             : s.anchor == Anchor::Middle ? "middle"
                                                          : "end";
        // No fill is written for a text: SVG's default black is the colour that Text sets. Another
        // colour would have to be written here to show.
        out += "<text" + cls + " x=\"" + Num(s.x) + "\" y=\"" + Num(s.y) + "\" font-size=\"" +
               Num(s.font_size) + "\" text-anchor=\"" + anchor + "\"" +
               (s.upright ? " transform=\"rotate(-90 " + Num(s.x) + " " + Num(s.y) + ")\"" : "") + ">";
        AppendEscaped(out, s.text);
        out += "</text>\n";
        break;
      }
    }
  }
  return out + "</svg>\n";
}

}  // namespace quondel
