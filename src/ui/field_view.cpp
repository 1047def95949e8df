// FieldView: the field image and its paced showing.
#include "ui/field_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "ui/window_layout.h"

namespace quondel::ui {

FieldView::FieldView(QWidget* parent) : QWidget(parent) {
  static_assert(kClientWidth - kPanelWidth == kFieldWidth && kClientHeight == kFieldHeight);
  setObjectName("Field");
  // The image covers every pixel, so Qt need not clear behind it.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QImage FieldView::View() const {
  return QImage(reinterpret_cast<const uchar*>(image_.data()), image_.width(), image_.height(),
                image_.width() * 4, QImage::Format_RGB32);
}

QImage FieldView::image() const { return View().copy(); }

QImage FieldView::shown() const { return View().copy(0, 0, width(), height()); }

void FieldView::Clear() {
  image_.Clear();
  left_ = top_ = 0;
  right_ = image_.width() - 1;
  bottom_ = image_.height() - 1;
}

void FieldView::ShowNow() {
  if (right_ < left_) return;
  update(QRect(QPoint(left_, top_), QPoint(right_, bottom_)));
  left_ = top_ = INT_MAX;
  right_ = bottom_ = -1;
}

void FieldView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.drawImage(event->rect(), View(), event->rect());
  ++paints_;
}

// Grows the image to the new size, keeping what it shows; the new part is black.
void FieldView::resizeEvent(QResizeEvent* event) {
  image_.GrowTo(event->size().width(), event->size().height());
}

}  // namespace quondel::ui
