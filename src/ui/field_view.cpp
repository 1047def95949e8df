// FieldView: the field image and its paced showing.
#include "ui/field_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "ui/window_layout.h"

namespace quondel::ui {

FieldView::FieldView(QWidget* parent)
    : QWidget(parent), image_(kClientWidth - kPanelWidth, kClientHeight, QImage::Format_RGB32) {
  setObjectName("Field");
  // The image covers every pixel, so Qt need not clear behind it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  image_.fill(Qt::black);
}

void FieldView::Clear() {
  image_.fill(Qt::black);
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
  painter.drawImage(event->rect(), image_, event->rect());
  ++paints_;
}

// Grows the image to the new size, keeping what it shows; the new part is black.
void FieldView::resizeEvent(QResizeEvent* event) {
  const QSize size = event->size().expandedTo(image_.size());
  if (size == image_.size()) return;
  QImage grown(size, QImage::Format_RGB32);
  grown.fill(Qt::black);
  QPainter painter(&grown);
  painter.drawImage(0, 0, image_);
  painter.end();
  image_ = std::move(grown);
}

}  // namespace quondel::ui
