// The field: a black image of the window's own into which the taons are drawn. Drawing
// never waits for the screen; the widget shows the image when asked, at a paced rate
// during a run and at once when a handler ends.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include "common/controls.h"

namespace quondel::ui {

class FieldView : public QWidget {
  Q_OBJECT

 public:
  explicit FieldView(QWidget* parent);

  void Clear();
  // A point outside the image is not seen, as under Panel1 or outside the window.
  void SetPixel(int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = qRgb(colour.r, colour.g, colour.b);
    changed_ = true;
  }

  // Shows what was drawn since the last showing, at most about 60 times a second.
  void ShowPaced();
  // Shows what was drawn since the last showing, at the next chance.
  void ShowNow();

  const QImage& image() const { return image_; }
  int paints() const { return paints_; }  // how often the screen was updated

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QImage image_;  // at least as large as the widget has ever been; content kept
  bool changed_ = false;
  QElapsedTimer since_shown_;
  int paints_ = 0;
};

}  // namespace quondel::ui
