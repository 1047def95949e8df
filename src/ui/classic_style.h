// ClassicStyle: the looks of the classic desktop toolkit the window is designed with,
// over Qt's Fusion style: 13-pixel radio and check marks drawn in the system's colours
// whatever the panel's colour, captions half a digit from their mark, group frames with
// the caption on an etched top line, and etched grey captions on disabled controls.
#pragma once

#include <QProxyStyle>

namespace quondel::ui {

class ClassicStyle : public QProxyStyle {
  Q_OBJECT

 public:
  ClassicStyle();

  // The side of the radio and check marks, and where a caption starts after its mark.
  static constexpr int kMarkSide = 13;
  static int CaptionGap(const QFontMetrics& metrics);

  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
  QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                       const QWidget* widget) const override;

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override;
  void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                    const QString& text, QPalette::ColorRole role) const override;
};

}  // namespace quondel::ui
