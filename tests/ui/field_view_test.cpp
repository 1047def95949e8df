// The field as the window shows it: the start-up drawing, where a position lands at a
// scale, which taon shows on a shared pixel, a taon whose A is 0, trails that survive
// repaints, and drawing faults in the error box.
#include <QAbstractButton>
#include <QLineEdit>
#include <cmath>
#include <limits>
#include <optional>

#include "window_fixture.h"

using namespace quondel::ui::test;

namespace {

// Pixels are read as 0xAARRGGBB, and an image in Format_RGB32 reports an alpha of ff, so each
// constant carries that byte; without it no comparison could match.
constexpr QRgb kBlackPixel = 0xff000000, kLime = 0xff00ff00, kRed = 0xffff0000, kAqua = 0xff00ffff,
               kWhite = 0xffffffff;

// Positions are kept as text because they are typed into edit boxes: that lets a row hold "1E30"
// or "-0" as written. The taon number, 1 to 7, becomes the suffix of the box names, as in EditX3.
struct TaonAt {
  int taon;
  const char* x;
  const char* y;
  const char* a;
};

}  // namespace

// addColumn and QFETCH find a column's type through Qt's meta-type system, so the two types of our
// own are declared to it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<QPoint>)
Q_DECLARE_METATYPE(std::vector<TaonAt>)

class FieldViewTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each data row as well as each plain test, so boxes, scale and trails
  // changed by one row do not reach the next.
  void init() { window_ = ShownWindow(); }
  void cleanup() { window_.reset(); }

  // The pixels agree with a scale of 260 / 30 per unit around a centre at (260, 260). Taon 1
  // starts at (-12, 25): -12 * 8.667 = -104 gives x 156, and 25 * 8.667 = 216.67 rounds to 217,
  // which gives y 477.
  void startup_drawing_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("taon 1") << QPoint(156, 477) << kLime;
    QTest::newRow("taon 2") << QPoint(364, 477) << kRed;
    QTest::newRow("taon 3") << QPoint(153, 479) << kAqua;
    QTest::newRow("taon 4") << QPoint(159, 474) << kLime;
    QTest::newRow("taon 5") << QPoint(159, 479) << kRed;
  }
  void startup_drawing() {
    QFETCH(QPoint, at);
    QFETCH(QRgb, colour);
    const QImage shown = Shown();
    QCOMPARE(shown.pixel(at), colour);
    QCOMPARE(Lit(shown), 5);  // taons 6 and 7 have A = 0 and lie far off the field
  }

  // One taon at a position; every other one far off the field.
  void placement_data() {
    // The expected pixel is 260 plus the coordinate times the scale's factor, rounded, on both
    // axes. An empty optional means that nothing may be lit.
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("x");
    QTest::addColumn<QString>("y");
    QTest::addColumn<std::optional<QPoint>>("at");
    QTest::newRow("centre") << "Sc5"
                            << "0"
                            << "0" << std::optional(QPoint(260, 260));
    QTest::newRow("top left corner") << "Sc5"
                                     << "-260"
                                     << "-260" << std::optional(QPoint(0, 0));
    // 265 + 260 = 525 is the last row of a field 526 pixels high, so this row also marks the lower
    // limit.
    QTest::newRow("greater y lower") << "Sc5"
                                     << "0"
                                     << "265" << std::optional(QPoint(260, 525));
    // The product falls halfway between two pixels. Rounding halves up would give 261; rounding to
    // even gives 260.
    QTest::newRow("0.5 to even 0") << "Sc5"
                                   << "0.5"
                                   << "0" << std::optional(QPoint(260, 260));
    QTest::newRow("1.5 to even 2") << "Sc5"
                                   << "1.5"
                                   << "0" << std::optional(QPoint(262, 260));
    // Rounding halves away from zero would give -3 and pixel 257; to even gives -2 and pixel 258.
    QTest::newRow("-2.5 to even -2") << "Sc5"
                                     << "-2.5"
                                     << "0" << std::optional(QPoint(258, 260));
    QTest::newRow("y 2.5 to even 2") << "Sc5"
                                     << "0"
                                     << "2.5" << std::optional(QPoint(260, 262));
    // 260 / 5 = 52 pixels per unit, so 1 lands at 260 + 52 = 312 and -1 at 260 - 52 = 208.
    QTest::newRow("Sc1 factor 52") << "Sc1"
                                   << "1"
                                   << "-1" << std::optional(QPoint(312, 208));
    // -520 * 0.5 = -260 reaches column 0, while 3 * 0.5 = 1.5 rounds to 2 and gives row 262.
    QTest::newRow("Sc6 factor 0.5") << "Sc6"
                                    << "-520"
                                    << "3" << std::optional(QPoint(0, 262));
    QTest::newRow("Sc7 edge") << "Sc7"
                              << "-1300"
                              << "0" << std::optional(QPoint(0, 260));
    // 240 + 260 = 500 lies past the field's last column, 492, where Panel1 begins.
    QTest::newRow("under Panel1") << "Sc5"
                                  << "240"
                                  << "0" << std::optional<QPoint>();
    QTest::newRow("below the field") << "Sc5"
                                     << "0"
                                     << "266" << std::optional<QPoint>();
    // 1E30 * 52 fits no int, so the position has to be rejected before it is used as a pixel
    // number; a wrapped value could light a pixel.
    QTest::newRow("far beyond 32 bits") << "Sc1"
                                        << "1E30"
                                        << "-1E30" << std::optional<QPoint>();
  }
  void placement() {
    QFETCH(QString, scale);
    QFETCH(QString, x);
    QFETCH(QString, y);
    QFETCH(std::optional<QPoint>, at);
    // The scale is chosen first so that the Refresh inside DrawOnly draws with it.
    Find<QAbstractButton>(window_.get(), scale.toLatin1())->click();
    ModalAnswerer modals;
    // TaonAt keeps bare pointers. The byte arrays behind qPrintable live until the end of this
    // full expression, which is long enough for DrawOnly but not for a vector stored in a
    // variable.
    DrawOnly({{1, qPrintable(x), qPrintable(y), "2"}});
    QVERIFY(modals.NothingElse());
    const QImage shown = Shown();
    // Counting the whole field also catches a taon that was clamped to an edge or drawn twice.
    QCOMPARE(Lit(shown), at ? 1 : 0);
    if (at) QCOMPARE(shown.pixel(*at), kLime);
  }

  // Taons are plotted in number order; one whose A is 0 paints its pixel black.
  void shared_pixel_data() {
    // The taons of a row share (10, 10), which at Sc5, one pixel per unit, is pixel (270, 270).
    QTest::addColumn<std::vector<TaonAt>>("taons");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("higher number shows")
        << std::vector<TaonAt>{{1, "10", "10", "2"}, {2, "10", "10", "2"}} << kRed;
    QTest::newRow("white over aqua") << std::vector<TaonAt>{{3, "10", "10", "2"}, {7, "10", "10", "1"}}
                                     << kWhite;
    QTest::newRow("A of 0 erases") << std::vector<TaonAt>{{1, "10", "10", "2"}, {4, "10", "10", "0"}}
                                   << kBlackPixel;
    QTest::newRow("minus zero erases")
        << std::vector<TaonAt>{{2, "10", "10", "2"}, {6, "10", "10", "-0"}} << kBlackPixel;
    // The black of taon 3 comes first and taon 5 paints over it, so an A of 0 does not block the
    // pixel for later taons.
    QTest::newRow("drawn after an A of 0")
        << std::vector<TaonAt>{{3, "10", "10", "0"}, {5, "10", "10", "3"}} << kRed;
  }
  void shared_pixel() {
    QFETCH(std::vector<TaonAt>, taons);
    QFETCH(QRgb, colour);
    Find<QAbstractButton>(window_.get(), "Sc5")->click();
    DrawOnly(taons);
    QCOMPARE(Shown().pixel(270, 270), colour);
  }

  void zero_a_blackens_from_the_next_drawing() {
    Find<QLineEdit>(window_.get(), "EditA1")->setText("0");
    // Queued before the click below, because that click returns only when the run ends. The timer
    // fires while the run handles events, and this second click on Go stops it after one step.
    QTimer::singleShot(0, window_.get(), [this] { Go()->click(); });
    Go()->click();
    const quondel::TaonTable& t = window_->Table();
    QCOMPARE(t.TimeCount, 1);
    // PixelX and PixelY count from the centre of the field, hence the 260 added to reach image
    // coordinates.
    QCOMPARE(Shown().pixel(t.PixelX[1] + 260, t.PixelY[1] + 260), kBlackPixel);
    QCOMPARE(Shown().pixel(t.PixelX[2] + 260, t.PixelY[2] + 260), kRed);
  }

  // The trails are kept: repainting or showing the window again neither clears nor redraws.
  void trails_survive_repaints() {
    Find<QAbstractButton>(window_.get(), "System1")->click();  // two taons moving up
    QTest::mouseClick(Find(window_.get(), "Refresh"), Qt::LeftButton);
    AtStep stop(window_.get(), 2000, [this] { Go()->click(); });
    Go()->click();
    const QImage trails = window_->Field()->image();
    // Two taons without trails would light at most two pixels, so more than 20 proves there is a
    // trail to lose.
    QVERIFY(Lit(trails) > 20);
    window_->repaint();
    window_->hide();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // The stored image is compared first and the grabbed screen second, so a failure tells whether
    // the trails were lost or just not painted.
    QCOMPARE(window_->Field()->image(), trails);
    QCOMPARE(Shown(), trails);
  }

  void the_last_drawing_is_shown_when_a_run_stops() {
    int paints_at_stop = -1;
    AtStep stop(window_.get(), 50, [&] {
      Go()->click();
      // The count is taken after the click that stops the run, so only a paint that comes later
      // can satisfy the check below. That paint arrives through the event loop, hence QTRY_VERIFY.
      paints_at_stop = window_->Field()->paints();
    });
    Go()->click();
    QTRY_VERIFY(window_->Field()->paints() > paints_at_stop);
  }

  void drawing_faults_data() {
    // An index into kPositions in drawing_faults, where the long double values stand.
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number") << 0 << "Invalid floating point operation.";
    QTest::newRow("infinite") << 1 << "Invalid floating point operation.";
    QTest::newRow("beyond the range") << 2 << "Floating point overflow.";
    QTest::newRow("far but finite") << 3 << "";
  }
  void drawing_faults() {
    QFETCH(int, position);
    QFETCH(QString, message);
    constexpr long double kPositions[] = {std::numeric_limits<long double>::quiet_NaN(),
                                          -std::numeric_limits<long double>::infinity(),
                                          std::numeric_limits<long double>::max(), 1e300L};
    // Written straight into the table, past the edit boxes. The largest long double overflows once
    // multiplied by the start-up scale of about 8.67, while 1e300 stays finite and simply lies off
    // the field.
    window_->Table().PosX[2] = kPositions[position];
    ModalAnswerer modals;
    window_->FormActivate();
    QCOMPARE(modals.boxes.size(), std::size_t(message.isEmpty() ? 0 : 1));
    if (!message.isEmpty()) QCOMPARE(modals.boxes[0].text, message);
    // Taon 1 is plotted before taon 2, so it must be visible even when taon 2 raises the error.
    QCOMPARE(Shown().pixel(window_->Table().PixelX[1] + 260, window_->Table().PixelY[1] + 260), kLime);
  }

 private:
  QPushButton* Go() const { return Find<QPushButton>(window_.get(), "Go"); }

  // What the field shows on the screen.
  QImage Shown() const { return window_->Field()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  // Adds 1 for each pixel that is not opaque black. A transparent pixel would count as lit, so the
  // image has to be in a format without alpha.
  static int Lit(const QImage& image) {
    int lit = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) lit += image.pixel(x, y) != kBlackPixel;
    return lit;
  }

  // Types the taons given into the table of data, all others far off the field, and
  // lets Refresh clear the field and draw.
  void DrawOnly(const std::vector<TaonAt>& taons) {
    // 100000 is off the field at the widest scale too: at Sc7, 100000 * 0.2 = 20000 pixels from
    // the centre.
    for (int i = 1; i <= 7; ++i) {
      const QString n = QString::number(i);
      Find<QLineEdit>(window_.get(), ("EditX" + n).toLatin1())->setText("100000");
      Find<QLineEdit>(window_.get(), ("EditY" + n).toLatin1())->setText("100000");
    }
    for (const TaonAt& t : taons) {
      const QString n = QString::number(t.taon);
      // Typed puts the number in the user's notation. A goes in unconverted below, so rows should
      // give it as a whole number; taons not listed keep the A they had.
      Find<QLineEdit>(window_.get(), ("EditX" + n).toLatin1())->setText(Typed(t.x));
      Find<QLineEdit>(window_.get(), ("EditY" + n).toLatin1())->setText(Typed(t.y));
      Find<QLineEdit>(window_.get(), ("EditA" + n).toLatin1())->setText(t.a);
    }
    QTest::mouseClick(Find(window_.get(), "Refresh"), Qt::LeftButton);
  }

  std::unique_ptr<TMainForm> window_;
};

QTEST_MAIN(FieldViewTest)
#include "field_view_test.moc"
