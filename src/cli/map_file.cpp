// The map's PNG: each shape of the layout painted as the SVG draws it, antialiased.
#include "cli/map_file.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <span>

#include "cli/sheet.h"
#include "common/file_bytes.h"
#include "picture/field_png.h"

namespace quondel::cli {

namespace {

// Turns a laid-out map into a file. WriteMapFile lays the map out once, then either takes the SVG
// text or has MapPng paint the same shapes one by one, in their order, through Paint. Both ways
// end in ReplaceFileBytes.
QColor ColourOf(MapColour c) { return QColor(c.r, c.g, c.b); }

// Sets pen, brush and smoothing anew for each shape, so nothing carries over from the one before.
// Later shapes cover earlier ones.
void Paint(QPainter& painter, const MapShape& s) {
  using Kind = MapShape::Kind;
  painter.setPen(s.stroke ? QPen(ColourOf(*s.stroke), s.stroke_width, Qt::SolidLine, Qt::RoundCap)
                          : QPen(Qt::NoPen));
  // A text's fill is the colour of its letters, which Qt draws with the pen, so it gets no brush
  // here.
  painter.setBrush(s.fill && s.kind != Kind::Text ? QBrush(ColourOf(*s.fill)) : QBrush(Qt::NoBrush));
  // Cells side by side, unsmoothed, leave no seam between them; strokes and texts are smoothed.
  painter.setRenderHint(QPainter::Antialiasing, s.kind != Kind::Rect);
  switch (s.kind) {
    case Kind::Rect: painter.drawRect(QRectF(s.x, s.y, s.width, s.height)); break;
    case Kind::Line: painter.drawLine(QPointF(s.x, s.y), QPointF(s.x2, s.y2)); break;
    case Kind::Polyline: {
      QPolygonF line;
      for (const auto& [x, y] : s.points) line << QPointF(x, y);
      painter.drawPolyline(line);
      break;
    }
    case Kind::Text: {
      QFont font("DejaVu Sans");
      // Pixel sizes are whole in Qt, so a fraction is cut off: 12.5 becomes 12.
      font.setPixelSize(static_cast<int>(s.font_size));
      painter.setFont(font);
      // Replaces the stroke's pen set above; a text without a fill is black.
      painter.setPen(ColourOf(s.fill.value_or(MapColour{0, 0, 0})));
      const QString text = QString::fromUtf8(s.text.data(), static_cast<qsizetype>(s.text.size()));
      const double width = painter.fontMetrics().horizontalAdvance(text);
      // Qt draws from the left end of the baseline, so the anchor becomes a shift by the measured
      // width: a text 40 wide moves by 0 for Start, -20 for Middle and -40 otherwise.
      const double shift = s.anchor == MapShape::Anchor::Start    ? 0
                           : s.anchor == MapShape::Anchor::Middle ? -width / 2
                                                                  : -width;
      painter.save();
      // The origin moves to the anchor before the turn, so an upright text turns about its own
      // anchor and the shift runs along the text. The restore below undoes both for the next
      // shape.
      painter.translate(s.x, s.y);
      if (s.upright) painter.rotate(-90);
      painter.drawText(QPointF(shift, 0), text);
      painter.restore();
      break;
    }
  }
}

}  // namespace

bool IsMapFileName(const std::string& name) {
  // The size test refuses a bare ".png" or ".svg". Case counts, so "map.PNG" is refused as well.
  return (name.size() > 4 && (name.ends_with(".png") || name.ends_with(".svg")));
}

std::vector<std::uint8_t> MapPng(const MapPicture& picture) {
  // Comes first because painting text needs Qt's Gui application.
  EnsureGuiApplication();
  QImage image(picture.width, picture.height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (const MapShape& s : picture.shapes) Paint(painter, s);
  // Painting must have ended before the image's pixels are read.
  painter.end();
  // Format_RGB32 holds each pixel in 32 bits, so bytes per line divided by 4 is the row's stride
  // in pixels: 400 bytes make 100.
  return PixelsPng(reinterpret_cast<const std::uint32_t*>(image.constBits()), picture.width, picture.height,
                   static_cast<int>(image.bytesPerLine() / 4));
}

// Any name not ending in ".svg" gets PNG bytes, so callers check the name with IsMapFileName
// beforehand. The bytes are complete in memory before the file is replaced.
void WriteMapFile(const StabilityMap& map, const std::string& path) {
  const MapPicture picture = LayOutMap(map);
  if (path.ends_with(".svg")) {
    const std::string svg = MapSvg(picture);
    ReplaceFileBytes(path, std::span(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()));
    return;
  }
  ReplaceFileBytes(path, MapPng(picture));
}

}  // namespace quondel::cli
