// WidestValueText, TextWidth, FittingFont and the number boxes' focus.
#include "ui/value_boxes.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/extended.h"
#include "common/number_text.h"

namespace quondel::ui {

namespace {

// Shows the box's start when the focus moves to another control of the window.
class StartOnLeaving : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
        static_cast<QLineEdit*>(watched)->setCursorPosition(0);
    }
    return false;
  }
};

}  // namespace

QString WidestValueText(const QFont& font, const QString& separator) {
  const QFontMetricsF metrics(font);
  QChar widest('0');
  for (char digit = '1'; digit <= '9'; ++digit)
    if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest)) widest = QChar(digit);
  QString text = QString::fromStdString(
      ValueToText(-std::numeric_limits<Extended>::denorm_min(), separator.toStdString()));
  for (QChar& c : text)
    if (c.isDigit()) c = widest;
  return text;
}

int TextWidth(const QLineEdit* box) {
  constexpr int kInnerMargin = 2;  // Qt's own, on each side inside the contents
  QStyleOptionFrame option;
  option.initFrom(box);
  option.lineWidth =
      box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  const QRect contents = box->style()
                             ->subElementRect(QStyle::SE_LineEditContents, &option, box)
                             .marginsRemoved(box->textMargins());
  return contents.width() - 2 * kInnerMargin;
}

QFont FittingFont(QFont font, const QString& text, int width) {
  constexpr int kNarrowest = 50;  // per cent of the face's width
  constexpr int kSmallest = 6;    // pixels
  for (;;) {
    // As a box reckons whether it must scroll: the text and the cursor's pixel at its end.
    constexpr int kCursor = 1;
    const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
    if (std::ceil(advance) + kCursor <= width) return font;
    const int stretch = font.stretch() > 0 ? font.stretch() : 100;
    if (stretch > kNarrowest) {
      // Straight to the width that should fit, then a per cent at a time for the rounding.
      const int fitting = int(stretch * width / advance);
      font.setStretch(std::max(kNarrowest, std::min(stretch - 1, fitting)));
    } else if (font.pixelSize() > kSmallest) {
      font.setPixelSize(font.pixelSize() - 1);
    } else {
      return font;
    }
  }
}

void MakeValueBox(QLineEdit* box, const QString& separator) {
  // A short value keeps the box's own face; a longer one is drawn narrower as far as it
  // needs, and no narrower than the widest value the program writes needs, so that a
  // longer typed text scrolls rather than shrinks out of sight.
  const QFont own = box->font();
  const QFont narrowest = FittingFont(own, WidestValueText(own, separator), TextWidth(box));
  QObject::connect(box, &QLineEdit::textChanged, box, [box, own, narrowest](const QString& text) {
    const int width = TextWidth(box);
    const bool beyond = std::ceil(QFontMetricsF(narrowest).horizontalAdvance(text)) + 1 > width;
    box->setFont(beyond ? narrowest : FittingFont(own, text, width));
  });
  box->setFont(FittingFont(own, box->text(), TextWidth(box)));
  box->installEventFilter(new StartOnLeaving(box));
}

void WriteValueBox(QLineEdit* box, const QString& text) {
  box->setText(text);
  box->setCursorPosition(0);
}

}  // namespace quondel::ui
