// The field: the core's field image, into which the taons are drawn, on the screen.
// Drawing never waits for the screen; the widget shows the image only when asked.
#pragma once

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <climits>

#include "common/choices.h"
#include "view/field_image.h"

namespace quondel::ui {

class FieldView : public QWidget {
  Q_OBJECT

 public:
  explicit FieldView(QWidget* parent);

  void Clear();
  // A point outside the image is not seen, as under Panel1 or outside the window.
  void SetPixel(int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    image_.SetPixel(x, y, colour);
    left_ = std::min(left_, x), right_ = std::max(right_, x);
    top_ = std::min(top_, y), bottom_ = std::max(bottom_, y);
  }

  // Shows what was drawn since the last showing, at the next chance.
  void ShowNow();

  const FieldImage& pixels() const { return image_; }
  // A copy of the whole image, and of what the widget shows of it.
  QImage image() const;
  QImage shown() const;
  int paints() const { return paints_; }  // how often the screen was updated

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Paints straight from the pixels, without a copy.
  QImage View() const;

  FieldImage image_;  // at least as large as the widget has ever been; content kept
  // The pixels changed since the last showing lie within these bounds, so a run sends
  // the screen only the region of the field where the taons move.
  int left_ = INT_MAX, top_ = INT_MAX, right_ = -1, bottom_ = -1;
  int paints_ = 0;
};

}  // namespace quondel::ui
