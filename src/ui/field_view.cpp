// FieldView: the field image and its paced showing.
#include "ui/field_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "ui/window_layout.h"

namespace quondel::ui {

namespace {
constexpr qint64 kFramePeriodMs = 16;
}

FieldView::FieldView(QWidget* parent)
    : QWidget(parent), image_(kClientWidth - kPanelWidth, kClientHeight, QImage::Format_RGB32) {
  setObjectName("Field");
  // The image covers every pixel, so Qt need not clear behind it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  image_.fill(Qt::black);
  since_shown_.start();
}

void FieldView::Clear() {
  image_.fill(Qt::black);
  changed_ = true;
}

void FieldView::ShowPaced() {
  if (changed_ && since_shown_.elapsed() >= kFramePeriodMs) ShowNow();
}

void FieldView::ShowNow() {
  if (!changed_) return;
  changed_ = false;
  since_shown_.restart();
  update();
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
