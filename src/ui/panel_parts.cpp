// CaptionPanel, CircleShape and Go's two glyphs.
#include "ui/panel_parts.h"

#include <QApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include "ui/qt_colour.h"

namespace quondel::ui {

// Paints a captioned panel and a filled circle, and makes the two icons for Go. Each icon is a
// QIcon that owns a GlyphEngine holding a colour and a drawing function. Qt calls the engine when
// it needs the picture, so the strokes are drawn afresh for the size asked for. The drawing
// functions work in an 18 by 18 square, which the engine scales to that size.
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
  // An unchanged colour returns early and so schedules no repaint.
  if (colour == brush_) return;
  brush_ = colour;
  update();
}

void CircleShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(brush_);
  // The pen straddles the outline, so the half-pixel inset and the side less one keep it inside: a
  // widget 20 by 30 gives side 19, an outline from 0.5 to 19.5 and ink from 0 to 20.
  const int side = qMin(width(), height()) - 1;
  painter.drawEllipse(QRectF(0.5, 0.5, side, side));
}

namespace {

// Being qreal, it keeps the scale fractional: 27 / 18 gives 1.5, where integers would give 1.
constexpr qreal kGlyphSide = 18;

// Go's glyphs are drawn at the size and pixel density asked for, so that they stay sharp
// at every scale factor; the disabled form is the style's greyed one.
class GlyphEngine : public QIconEngine {
 public:
  GlyphEngine(QColor colour, void (*draw)(QPainter&)) : colour_(colour), draw_(draw) {}
  QIconEngine* clone() const override { return new GlyphEngine(colour_, draw_); }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size.width() / kGlyphSide, size.height() / kGlyphSide);
    painter.setPen(QPen(colour_, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    draw_(painter);
    painter.end();
    if (mode != QIcon::Disabled) return pixmap;
    QStyleOption option;
    option.palette = QApplication::palette();
    return QApplication::style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal ratio = painter->device()->devicePixelRatioF();
    // At ratio 2 a rect 18 wide yields 36 device pixels; setting the ratio on the pixmap makes it
    // cover 18 logical units again instead of 36.
    QPixmap drawn = pixmap(rect.size() * ratio, mode, state);
    drawn.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect.topLeft(), drawn);
  }

 private:
  QColor colour_;
  void (*draw_)(QPainter&);
};

QIcon Glyph(const QColor& colour, void (*draw)(QPainter&)) { return QIcon(new GlyphEngine(colour, draw)); }

}  // namespace

QIcon CheckMarkGlyph() {
  return Glyph(ToQColor(kGreen), [](QPainter& p) {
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
