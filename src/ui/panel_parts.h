// The two plain widgets of the panel that Qt lacks: a raised panel with a caption
// behind its contents, and a filled circle.
#pragma once

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QString>
#include <QWidget>

namespace quondel::ui {

class CaptionPanel : public QFrame {
  Q_OBJECT

 public:
  CaptionPanel(const QString& caption, QWidget* parent);
  QString caption() const { return caption_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

class CircleShape : public QWidget {
  Q_OBJECT

 public:
  explicit CircleShape(QWidget* parent);
  QColor brushColour() const { return brush_; }
  void setBrushColour(const QColor& colour);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor brush_ = Qt::white;
};

// The check mark of Go's OK kind and the cross of its Cancel kind.
QIcon CheckMarkGlyph();
QIcon CrossGlyph();

}  // namespace quondel::ui
