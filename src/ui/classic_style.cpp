// ClassicStyle: marks, captions, group frames and disabled captions as the classic toolkit draws them.
#include "ui/classic_style.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>

namespace quondel::ui {

namespace {

// The classic toolkit's system colours. Marks and frames take these, never the colours
// of the panel they stand on, so they show on the black hand-brake panel as on any other.
const QColor kShadow(128, 128, 128);
const QColor kDarkShadow(64, 64, 64);
const QColor kHighlight(255, 255, 255);
const QColor kLight(212, 208, 200);  // also the face of a mark while pressed or disabled
const QColor kWindow(255, 255, 255);
const QColor kWindowText(0, 0, 0);

// The classic check mark, 7 by 7 pixels, a row per string.
constexpr const char* kTick[] = {"......X", ".....XX", "X...XXX", "XX.XXX.", "XXXXX..", ".XXX...", "..X...."};

// The mark stands at the left of the button, centred in its height.
QRect MarkRect(const QRect& button) {
  constexpr int side = ClassicStyle::kMarkSide;
  return QRect(button.left(), button.top() + (button.height() - side) / 2, side, side);
}

QRect CaptionRect(const QStyleOption& option) {
  const int left = ClassicStyle::kMarkSide + ClassicStyle::CaptionGap(option.fontMetrics);
  return option.rect.adjusted(left, 0, 0, 0);
}

constexpr int kCaptionFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic;
constexpr int kPushFocusInset = 3;  // a push button's focus mark, from its edge

// Around the caption's text, one pixel wider on each side, within the button.
QRect FocusRect(const QStyleOptionButton& button) {
  const QRect text = button.fontMetrics.boundingRect(CaptionRect(button), kCaptionFlags, button.text);
  return text.adjusted(-1, 0, 1, 0).intersected(button.rect);
}

// Lines are filled rectangles, so they stay whole pixels at every scale factor.
void Outline(QPainter* painter, const QRect& r, const QColor& colour) {
  painter->fillRect(r.left(), r.top(), r.width(), 1, colour);
  painter->fillRect(r.left(), r.bottom(), r.width(), 1, colour);
  painter->fillRect(r.left(), r.top(), 1, r.height(), colour);
  painter->fillRect(r.right(), r.top(), 1, r.height(), colour);
}

// The classic focus mark: every other pixel of the rectangle's edge.
void DottedOutline(QPainter* painter, const QRect& r, const QColor& colour) {
  for (int x = r.left(); x <= r.right(); x += 2) {
    painter->fillRect(x, r.top(), 1, 1, colour);
    painter->fillRect(x, r.bottom(), 1, 1, colour);
  }
  for (int y = r.top(); y <= r.bottom(); y += 2) {
    painter->fillRect(r.left(), y, 1, 1, colour);
    painter->fillRect(r.right(), y, 1, 1, colour);
  }
}

// A sunken well: shadow above and left, highlight below and right, and inside that a
// dark shadow above and left and the light below and right.
void RadioMark(QPainter* painter, const QRect& r, QStyle::State state) {
  constexpr int kUpperLeft = 45 * 16, kLowerRight = 225 * 16, kHalf = 180 * 16;
  const bool enabled = state & QStyle::State_Enabled;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  const QRectF outer(r);
  const QRectF inner = outer.adjusted(1, 1, -1, -1);
  painter->setBrush(kShadow);
  painter->drawPie(outer, kUpperLeft, kHalf);
  painter->setBrush(kHighlight);
  painter->drawPie(outer, kLowerRight, kHalf);
  painter->setBrush(kDarkShadow);
  painter->drawPie(inner, kUpperLeft, kHalf);
  painter->setBrush(kLight);
  painter->drawPie(inner, kLowerRight, kHalf);
  painter->setBrush(enabled && !(state & QStyle::State_Sunken) ? kWindow : kLight);
  painter->drawEllipse(inner.adjusted(1, 1, -1, -1));
  if (state & QStyle::State_On) {
    painter->setBrush(enabled ? kWindowText : kShadow);
    painter->drawEllipse(QRectF(r.left() + 4, r.top() + 4, 5, 5));
  }
  painter->restore();
}

void CheckMark(QPainter* painter, const QRect& r, QStyle::State state) {
  const bool enabled = state & QStyle::State_Enabled;
  const QRect outer = r;
  const QRect inner = outer.adjusted(1, 1, -1, -1);
  Outline(painter, outer, kHighlight);
  painter->fillRect(outer.left(), outer.top(), outer.width() - 1, 1, kShadow);
  painter->fillRect(outer.left(), outer.top(), 1, outer.height() - 1, kShadow);
  Outline(painter, inner, kLight);
  painter->fillRect(inner.left(), inner.top(), inner.width() - 1, 1, kDarkShadow);
  painter->fillRect(inner.left(), inner.top(), 1, inner.height() - 1, kDarkShadow);
  painter->fillRect(inner.adjusted(1, 1, -1, -1),
                    enabled && !(state & QStyle::State_Sunken) ? kWindow : kLight);
  if (!(state & QStyle::State_On)) return;
  const QColor tick = enabled ? kWindowText : kShadow;
  for (int row = 0; row < 7; ++row)
    for (int column = 0; column < 7; ++column)
      if (kTick[row][column] == 'X') painter->fillRect(r.left() + 3 + column, r.top() + 3 + row, 1, 1, tick);
}

}  // namespace

ClassicStyle::ClassicStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

// Half the width of a digit, as the classic toolkit leaves between mark and caption.
int ClassicStyle::CaptionGap(const QFontMetrics& metrics) {
  return metrics.horizontalAdvance(QLatin1Char('0')) / 2;
}

int ClassicStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  switch (metric) {
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_IndicatorWidth:
    case PM_IndicatorHeight: return kMarkSide;
    case PM_RadioButtonLabelSpacing:
    case PM_CheckBoxLabelSpacing: return option ? CaptionGap(option->fontMetrics) : 3;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
  }
}

QRect ClassicStyle::subElementRect(SubElement element, const QStyleOption* option,
                                   const QWidget* widget) const {
  switch (element) {
    case SE_RadioButtonIndicator:
    case SE_CheckBoxIndicator: return MarkRect(option->rect);
    case SE_RadioButtonContents:
    case SE_CheckBoxContents: return CaptionRect(*option);
    case SE_RadioButtonFocusRect:
    case SE_CheckBoxFocusRect:
      if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option))
        return FocusRect(*button);
      break;
    // The whole button takes the click, caption and all.
    case SE_RadioButtonClickRect:
    case SE_CheckBoxClickRect: return option->rect;
    default: break;
  }
  return QProxyStyle::subElementRect(element, option, widget);
}

QSize ClassicStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                     const QWidget* widget) const {
  if (type == CT_RadioButton || type == CT_CheckBox)
    return QSize(kMarkSide + CaptionGap(option->fontMetrics) + size.width(),
                 std::max(size.height(), kMarkSide));
  return QProxyStyle::sizeFromContents(type, option, size, widget);
}

// A group frame's top line runs through the middle of its caption's height.
QRect ClassicStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                   const QWidget* widget) const {
  const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
  if (control != CC_GroupBox || !box) return QProxyStyle::subControlRect(control, option, sub, widget);
  constexpr int kCaptionLeft = 8;
  const QRect& r = box->rect;
  const int text_height = box->fontMetrics.height();
  const int line = text_height / 2 - 1;
  switch (sub) {
    case SC_GroupBoxFrame: return r.adjusted(0, line, 0, 0);
    case SC_GroupBoxLabel:
      if (box->text.isEmpty()) return QRect();
      return QRect(r.left() + kCaptionLeft, r.top(), box->fontMetrics.horizontalAdvance(box->text),
                   text_height);
    case SC_GroupBoxContents: return r.adjusted(2, text_height, -2, -2);
    default: return QRect();
  }
}

void ClassicStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
  switch (element) {
    case PE_IndicatorRadioButton: return RadioMark(painter, option->rect, option->state);
    case PE_IndicatorCheckBox: return CheckMark(painter, option->rect, option->state);
    default: return QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
}

void ClassicStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
  const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
  if (element == CE_PushButton && button) {
    // Fusion draws the focus as it draws the default button; the classic dotted mark
    // inside the bevel tells them apart, so the focus shows on Go as on any push button.
    QProxyStyle::drawControl(element, option, painter, widget);
    if (button->state & State_HasFocus)
      DottedOutline(
          painter,
          button->rect.adjusted(kPushFocusInset, kPushFocusInset, -kPushFocusInset - 1, -kPushFocusInset - 1),
          button->palette.color(QPalette::ButtonText));
    return;
  }
  if ((element != CE_RadioButton && element != CE_CheckBox) || !button)
    return QProxyStyle::drawControl(element, option, painter, widget);
  QStyleOptionButton mark = *button;
  mark.rect = MarkRect(button->rect);
  drawPrimitive(element == CE_RadioButton ? PE_IndicatorRadioButton : PE_IndicatorCheckBox, &mark, painter,
                widget);
  drawItemText(painter, CaptionRect(*button), kCaptionFlags, button->palette, button->state & State_Enabled,
               button->text, QPalette::WindowText);
  if (button->state & State_HasFocus)
    DottedOutline(painter, FocusRect(*button), button->palette.color(QPalette::WindowText));
}

void ClassicStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
  const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
  if (control != CC_GroupBox || !box)
    return QProxyStyle::drawComplexControl(control, option, painter, widget);
  // Etched: a highlight frame one pixel down and right under a shadow frame; no fill.
  const QRect frame = subControlRect(control, option, SC_GroupBoxFrame, widget);
  Outline(painter, frame.adjusted(1, 1, 0, 0), kHighlight);
  Outline(painter, frame.adjusted(0, 0, -1, -1), kShadow);
  if (box->text.isEmpty()) return;
  const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
  painter->fillRect(caption, box->palette.window());
  drawItemText(painter, caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic, box->palette,
               box->state & State_Enabled, box->text, QPalette::WindowText);
}

// A disabled caption is etched: grey, over a highlight one pixel down and right.
void ClassicStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                                bool enabled, const QString& text, QPalette::ColorRole role) const {
  if (enabled || role == QPalette::NoRole || text.isEmpty())
    return QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
  painter->save();
  painter->setPen(kHighlight);
  painter->drawText(rect.translated(1, 1), flags, text);
  painter->setPen(kShadow);
  painter->drawText(rect, flags, text);
  painter->restore();
}

}  // namespace quondel::ui
