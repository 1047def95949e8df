// At a scale factor of 2 the window is drawn at the screen's density: the panel in twice
// the pixels, Go's glyph made for it rather than enlarged, the marks whole. Run with
// QT_SCALE_FACTOR=2.
#include <QAbstractButton>
#include <QPushButton>

#include "ui/classic_style.h"
#include "window_fixture.h"

using namespace quondel::ui::test;
using quondel::ui::ClassicStyle;

class ScaleFactorTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { window_ = ShownWindow(); }
  void cleanup() { window_.reset(); }

  void design_size_in_logical_pixels() {
    QCOMPARE(window_->devicePixelRatioF(), 2.0);
    QCOMPARE(window_->centralWidget()->size(), QSize(791, 526));
    const QPixmap panel = Find(window_.get(), "Panel1")->grab();
    QCOMPARE(panel.devicePixelRatio(), 2.0);
    QCOMPARE(panel.size(), QSize(2 * 298, 2 * 526));
  }

  void go_glyphs_at_the_screen_density() {
    auto* go = Find<QPushButton>(window_.get(), "Go");
    for (const bool running : {false, true}) {
      if (running) {
        AtStep at(window_.get(), 1, [&] {
          const QPixmap glyph = go->icon().pixmap(go->iconSize(), 2.0);
          QCOMPARE(glyph.size(), go->iconSize() * 2);
          go->click();
        });
        go->click();
      }
      const QPixmap glyph = go->icon().pixmap(go->iconSize(), 2.0);
      QCOMPARE(glyph.size(), go->iconSize() * 2);
      QCOMPARE(glyph.devicePixelRatio(), 2.0);
      QVERIFY(!glyph.toImage().isNull());
    }
  }

  // The checked brake on the black panel: the ring's shadow, a light well, a dark dot, in
  // device pixels.
  void marks_whole() {
    QWidget* panel1 = Find(window_.get(), "Panel1");
    auto* brake = Find<QAbstractButton>(window_.get(), "Brake1");
    const QImage shot = panel1->grab().toImage();
    const QPoint at = 2 * brake->mapTo(panel1, QPoint(0, (brake->height() - ClassicStyle::kMarkSide) / 2));
    const int c = ClassicStyle::kMarkSide;                                    // the centre, in device pixels
    QVERIFY(qGray(shot.pixel(at + QPoint(c, 1))) >= 100);                     // the shadow at the top
    QVERIFY(qGray(shot.pixel(at + QPoint(6, c))) >= 230);                     // the well left of the dot
    QVERIFY(qGray(shot.pixel(at + QPoint(c, c))) <= 60);                      // the dot
    QCOMPARE(shot.pixelColor(at + QPoint(2 * c + 4, c)), QColor(Qt::black));  // the panel beside it
  }

 private:
  std::unique_ptr<TMainForm> window_;
};

QTEST_MAIN(ScaleFactorTest)
#include "scale_factor_test.moc"
