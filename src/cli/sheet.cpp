// Sheet: thumbnails kept as colour indices, drawn together once at the end.
#include "cli/sheet.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <array>
#include <stdexcept>

#include "common/file_bytes.h"
#include "picture/field_png.h"

namespace quondel::cli {

namespace {

// Black, then the taons' colours: lime, red, aqua, white.
constexpr std::array<Rgb, 5> kPalette = {Rgb{0, 0, 0}, Rgb{0, 255, 0}, Rgb{255, 0, 0}, Rgb{0, 255, 255},
                                         Rgb{255, 255, 255}};
// Not black, so a picture that is all black still shows its edges on the sheet.
constexpr QRgb kBackground = qRgb(48, 48, 48);
constexpr QRgb kTextColour = qRgb(224, 224, 224);

// The search starts at 1, so black and a colour outside the palette both give 0, which
// SheetThumbnail takes as no taon.
std::uint8_t PaletteIndex(Rgb colour) {
  for (std::size_t i = 1; i < kPalette.size(); ++i)
    if (kPalette[i] == colour) return static_cast<std::uint8_t>(i);
  return 0;
}

// The names of the grid's fields and their values, along the top and the left.
void DrawGridEdges(QPainter& painter, const SheetLayout& layout, const SheetGrid& grid) {
  const int gap = SheetLayout::kGap, line = SheetLayout::kLabelHeight;
  const auto text = [](const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
  };
  // The second field's name takes the line at y = 8. Its values share the line at y = 24 with the
  // first field's name, and the pictures start at y = 40, the layout's top.
  painter.drawText(QRect(layout.left, gap, layout.width - layout.left, line),
                   Qt::AlignLeft | Qt::AlignVCenter, text(grid.column_name + " \u2192"));
  for (std::size_t c = 0; c < grid.column_ticks.size(); ++c)
    painter.drawText(QRect(layout.PictureX(c), gap + line, kThumbWidth, line),
                     Qt::AlignHCenter | Qt::AlignVCenter, text(grid.column_ticks[c]));
  painter.drawText(QRect(gap, gap + line, layout.left - 2 * gap, line), Qt::AlignLeft | Qt::AlignVCenter,
                   text(grid.row_name + " \u2193"));
  // r times the columns is the index of the row's first picture, from which PictureY gets the row
  // back: with 4 columns, row 2 has index 8, and 8 / 4 = 2.
  for (std::size_t r = 0; r < grid.row_ticks.size(); ++r)
    painter.drawText(QRect(gap, layout.PictureY(r * static_cast<std::size_t>(layout.columns)),
                           layout.left - 2 * gap, kThumbHeight),
                     Qt::AlignRight | Qt::AlignVCenter, text(grid.row_ticks[r]));
}

}  // namespace

// Text needs the font database of a Gui application; a program without one (a test)
// gets one that needs no display.
void EnsureGuiApplication() {
  // The cast gives null both for no application and for one without Gui; the next line tells the
  // two apart, since Qt allows one application object at a time and a second cannot be made beside
  // it.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  if (QCoreApplication::instance()) throw std::runtime_error("The pictures need the program's fonts");
  // Qt keeps references to argc and argv for as long as the application lives, so these are static
  // like the application itself.
  static int argc = 1;
  static char name[] = "quondel-run";
  static char* argv[] = {name, nullptr};
  // Must come before the constructor, which picks the platform; a value already in the environment
  // is replaced.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(argc, argv);
}

// Black pixels are never counted, so one taon pixel is enough to colour its block. With 6 black
// pixels, 2 red and 1 lime the block becomes red; when two colours tie, the one that reached the
// count first stays.
std::vector<std::uint8_t> SheetThumbnail(const FieldImage& field) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(kThumbWidth) * kThumbHeight, 0);
  for (int ty = 0; ty < kThumbHeight; ++ty)
    for (int tx = 0; tx < kThumbWidth; ++tx) {
      std::array<int, kPalette.size()> counts{};
      std::uint8_t best = 0;
      // The thumbnail's size is rounded up, so the last blocks may reach past the field's edge;
      // the bounds cut them there.
      for (int y = 3 * ty; y < std::min(3 * ty + 3, field.height()); ++y)
        for (int x = 3 * tx; x < std::min(3 * tx + 3, field.width()); ++x) {
          const std::uint8_t c = PaletteIndex(field.Pixel(x, y));
          if (c != 0 && ++counts[c] > counts[best]) best = c;
        }
      out[static_cast<std::size_t>(ty) * kThumbWidth + static_cast<std::size_t>(tx)] = best;
    }
  return out;
}

// No runs are laid out as one, so the image never has an empty side. For 23 runs: 10 columns, (23
// + 9) / 10 = 3 rows, 8 + 10 * 173 = 1738 pixels wide and 8 + 3 * 214 = 650 high.
SheetLayout SheetLayoutFor(std::size_t runs) {
  SheetLayout l{};
  l.columns = static_cast<int>(std::clamp<std::size_t>(runs, 1, kMostSheetColumns));
  l.rows = static_cast<int>((std::max<std::size_t>(runs, 1) + static_cast<std::size_t>(l.columns) - 1) /
                            static_cast<std::size_t>(l.columns));
  l.cell_width = kThumbWidth + SheetLayout::kGap;
  l.cell_height = kThumbHeight + SheetLayout::kTextHeight + SheetLayout::kGap;
  l.width = SheetLayout::kGap + l.columns * l.cell_width;
  l.height = SheetLayout::kGap + l.rows * l.cell_height;
  return l;
}

SheetLayout SheetLayoutFor(const SheetGrid& grid) {
  // Taken for the cell sizes alone; the counts, corner and totals are replaced below, the totals
  // last because they build on the others.
  SheetLayout l = SheetLayoutFor(std::size_t{1});
  l.columns = static_cast<int>(std::max<std::size_t>(grid.column_ticks.size(), 1));
  l.rows = static_cast<int>(std::max<std::size_t>(grid.row_ticks.size(), 1));
  // The 2 is for the space and the arrow that DrawGridEdges puts after the name. Lengths are in
  // bytes, so text beyond ASCII gets more room than it needs. A longest text of 9 gives left = 8 +
  // 63 + 8 = 79.
  std::size_t longest = grid.row_name.size() + 2;
  for (const std::string& tick : grid.row_ticks) longest = std::max(longest, tick.size());
  // 7 pixels a character of the 11-pixel font, with room to spare.
  l.left = SheetLayout::kGap + 7 * static_cast<int>(longest) + SheetLayout::kGap;
  l.top = SheetLayout::kGap + 2 * SheetLayout::kLabelHeight;
  l.width = l.left + l.columns * l.cell_width;
  l.height = l.top + l.rows * l.cell_height;
  return l;
}

// A second picture for the same index replaces the first, and the order of the calls doesn't
// matter, as the map sorts by index.
void Sheet::Add(std::uint64_t index, std::string name, std::string end, std::vector<std::uint8_t> thumbnail) {
  runs_[index] = {std::move(name), std::move(end), std::move(thumbnail)};
}

void Sheet::Write(const std::string& path) const {
  // Before the first font or text, which need the application.
  EnsureGuiApplication();
  const SheetLayout layout = grid_ ? SheetLayoutFor(*grid_) : SheetLayoutFor(runs_.size());
  QImage image(layout.width, layout.height, QImage::Format_RGB32);
  image.fill(kBackground);
  QPainter painter(&image);
  QFont font("DejaVu Sans");
  font.setPixelSize(11);
  painter.setFont(font);
  painter.setPen(QColor(kTextColour));
  const QFontMetrics metrics(font);
  if (grid_) DrawGridEdges(painter, layout, *grid_);
  std::size_t i = 0;
  for (const auto& [index, entry] : runs_) {
    // On a grid a run's place is its index's; a share's runs leave the others' places empty.
    if (grid_) i = static_cast<std::size_t>(index - 1);
    // Index 0 wraps to the largest number above and is left out here too. Without this test a run
    // beyond the grid would be written outside the image.
    if (grid_ && i >= static_cast<std::size_t>(layout.columns) * static_cast<std::size_t>(layout.rows))
      continue;
    const int x0 = layout.PictureX(i), y0 = layout.PictureY(i);
    // A thumbnail of any other size, an empty one included, is drawn as a black box, and its text
    // still follows.
    if (entry.thumbnail.size() == static_cast<std::size_t>(kThumbWidth) * kThumbHeight)
      for (int y = 0; y < kThumbHeight; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y0 + y)) + x0;
        for (int x = 0; x < kThumbWidth; ++x) {
          // The byte is used as an index without a check, so it must be below the palette's size:
          // SheetThumbnail gives 0 to 4, and ReadSheetStore refuses more.
          const Rgb c = kPalette[entry.thumbnail[static_cast<std::size_t>(y) * kThumbWidth +
                                                 static_cast<std::size_t>(x)]];
          line[x] = qRgb(c.r, c.g, c.b);
        }
      }
    else
      painter.fillRect(x0, y0, kThumbWidth, kThumbHeight, Qt::black);
    // The two lines start 178 and 193 pixels below the picture's top and end at 208, inside the
    // cell's 214.
    const int text_y = y0 + kThumbHeight + 2;
    for (const auto& [line, row] : {std::pair{&entry.name, 0}, {&entry.end, 1}})
      painter.drawText(
          QRect(x0, text_y + row * (SheetLayout::kTextHeight / 2), kThumbWidth, SheetLayout::kTextHeight / 2),
          Qt::AlignLeft | Qt::AlignVCenter,
          metrics.elidedText(QString::fromStdString(*line), Qt::ElideRight, kThumbWidth));
    // Counts places when there is no grid, so the runs follow each other without holes whatever
    // their indices.
    ++i;
  }
  // Ends the drawing before the pixels are read.
  painter.end();
  // The last argument is the length of a line in pixels, hence the division by the 4 bytes of an
  // RGB32 pixel.
  const std::vector<std::uint8_t> png =
      PixelsPng(reinterpret_cast<const std::uint32_t*>(image.constBits()), layout.width, layout.height,
                static_cast<int>(image.bytesPerLine() / 4));
  ReplaceFileBytes(path, png);
}

}  // namespace quondel::cli
