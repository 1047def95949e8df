// CaptionPanel, CircleShape and Go's two glyphs.
#include "ui/panel_widgets.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace quondel::ui {

// Paints a captioned panel and a filled circle, and makes the two icons for Go. Each icon function
// passes a colour and a drawing function to Glyph, which draws once into a transparent 18 by 18
// pixmap and wraps it in a QIcon.
CaptionPanel::CaptionPanel(const QString& caption, QWidget* parent) : QFrame(parent), caption_(caption) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setAutoFillBackground(true);
}

void CaptionPanel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (caption_.isEmpty()) return;
  QPainter painter(this);
  painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

CircleShape::CircleShape(QWidget* parent) : QWidget(parent) {}

void CircleShape::setBrushColour(const QColor& colour) {
  if (colour == brush_) return;
  brush_ = colour;
  update();
}

void CircleShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(brush_);
  // The shorter side sets the diameter, so a widget that is not square shows a circle at its top
  // left.
  const int side = qMin(width(), height()) - 1;
  painter.drawEllipse(QRectF(0.5, 0.5, side, side));
}

namespace {

constexpr int kGlyphSide = 18;

QIcon Glyph(const QColor& colour, void (*draw)(QPainter&)) {
  QPixmap pixmap(kGlyphSide, kGlyphSide);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  draw(painter);
  // Painting ends before the icon takes the pixmap, so that the picture is complete.
  painter.end();
  return QIcon(pixmap);  // the greyed form for a disabled button comes from QIcon
}

}  // namespace

QIcon CheckMarkGlyph() {
  return Glyph(QColor(0, 128, 0), [](QPainter& p) {
    // The round pen reaches 1.5 beyond these points, so x = 15 inks up to 16.5, within the 18.
    const QPointF mark[] = {{3, 9.5}, {7, 14}, {15, 4}};
    p.drawPolyline(mark, 3);
  });
}

QIcon CrossGlyph() {
  return Glyph(QColor(192, 0, 0), [](QPainter& p) {
    p.drawLine(QPointF(4, 4), QPointF(14, 14));
    p.drawLine(QPointF(14, 4), QPointF(4, 14));
  });
}

}  // namespace quondel::ui
