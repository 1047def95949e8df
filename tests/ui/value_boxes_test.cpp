// The number boxes on the real window: each shows the whole of a text the program writes
// into it, sign, digits, separator and exponent, at its start; a longer typed text shows
// its start once the focus has left the box.
#include <QFontMetricsF>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/extended.h"
#include "common/number_text.h"
#include "scenario_window_fixture.h"
#include "temp_folder.h"

using namespace quondel::ui::test;

namespace {

std::string Separator() { return QLocale::system().decimalPoint().toStdString(); }

// Long negative values of every form the boxes show: plain, a small and a large exponent.
// Column by column of a sheet (A to D, the position, the speed), then the time step.
const char* TypedValue(const QString& name) {
  if (name == "EditDifferent") return "-4.4444444444444444444E-4444";
  if (name.startsWith("EditA") || name.startsWith("EditC")) return "-8.8888888888888888888E-4888";
  if (name.startsWith("EditB") || name.startsWith("EditD")) return "-0.000123456789012345678";
  if (name.startsWith("EditX")) return "-14.095357752143412345";
  if (name.startsWith("EditY")) return "-1.2345678901234567E-4940";
  if (name.startsWith("EditSpeedX")) return "-3.0773954544609393653";
  if (name.startsWith("EditSpeedY")) return "-7.7777777777777777777E+4000";
  return "";
}

quondel::Extended ValueOf(const QString& name) { return quondel::TextToValue(TypedValue(name), "."); }

QString Shown(quondel::Extended v) { return QString::fromStdString(quondel::ValueToText(v, Separator())); }

// The scenario file of the values above: eight blocks of seven, then the time step.
std::string RecordOfTheValues() {
  std::string bytes(576, '\0');
  const char* blocks[] = {"EditA", "EditB", "EditC", "EditD", "EditX", "EditY", "EditSpeedX", "EditSpeedY"};
  for (int block = 0; block < 8; ++block)
    for (int taon = 1; taon <= quondel::kTaonCount; ++taon)
      quondel::ExtendedToBytes(ValueOf(QString("%1%2").arg(blocks[block]).arg(taon)),
                               reinterpret_cast<std::uint8_t*>(&bytes[70 * block + 10 * (taon - 1)]));
  quondel::ExtendedToBytes(ValueOf("EditDifferent"), reinterpret_cast<std::uint8_t*>(&bytes[560]));
  return bytes;
}

void BringToFront(TMainForm* window, QLineEdit* box) {
  auto* pages = Find<QTabWidget>(window, "PageControl1");
  for (int i = 0; i < pages->count(); ++i)
    if (pages->widget(i)->isAncestorOf(box)) pages->setCurrentIndex(i);
}

// Where the cursor stands as the box paints itself (the box scrolls only when it paints),
// as the box tells an input method.
int PaintedCursorX(QLineEdit* box) {
  box->repaint();
  return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
}

}  // namespace

class ValueBoxesTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    window_ = ShownWindow();
    // The x of a box's first character while nothing is scrolled: a short text's start.
    auto* box = Find<QLineEdit>(window_.get(), "EditSpeedX7");
    box->setText("0");
    box->setCursorPosition(0);
    home_x_ = PaintedCursorX(box);
  }
  void cleanup() { window_.reset(); }

  void shows_the_whole_of_what_it_writes_data() {
    QTest::addColumn<bool>("from_file");
    QTest::newRow("typed and Refresh") << false;
    QTest::newRow("opened from a file") << true;
  }
  void shows_the_whole_of_what_it_writes() {
    QFETCH(bool, from_file);
    TMainForm* w = window_.get();
    quondel::test::TempFolder folder("quondel-value-boxes");
    if (from_file) {
      const auto path = folder.path() / "wide.elec";
      quondel::test::WriteFile(path, RecordOfTheValues());
      w->OpenFile(path.string());
    } else {
      // Refresh takes the time step from the checked structure, the table of data's own.
      for (const QString& name : BoxNames())
        if (name != "EditDifferent") TypeInto(w, name.toLatin1(), Typed(TypedValue(name)));
      RefreshWith(w, "TableOfData");
    }
    for (const QString& name : BoxNames()) {
      auto* box = Find<QLineEdit>(w, name.toLatin1());
      BringToFront(w, box);
      const QString text = box->text();
      if (from_file || name != "EditDifferent") {
        QCOMPARE(text, Shown(ValueOf(name)));
        QVERIFY2(text.startsWith('-'), qPrintable(name + ": " + text));
      }
      QCOMPARE(box->cursorPosition(), 0);
      const int start = PaintedCursorX(box);
      QVERIFY2(
          start == home_x_,
          qPrintable(QString("%1 is scrolled: its start at %2, not %3").arg(name).arg(start).arg(home_x_)));
      // Unscrolled with the cursor at the end too: the end lies as far from the start as the
      // text is wide, inside the box.
      box->setCursorPosition(int(text.size()));
      const int end = PaintedCursorX(box);
      const qreal width = QFontMetricsF(box->font()).horizontalAdvance(text);
      QVERIFY2(std::abs(end - start - width) <= 1 && end < box->contentsRect().right(),
               qPrintable(QString("%1 shows \"%2\" (%3 pixels wide) from %4 to %5 of %6")
                              .arg(name, text)
                              .arg(width)
                              .arg(start)
                              .arg(end)
                              .arg(box->contentsRect().width())));
      box->setCursorPosition(0);
    }
    // Nothing has moved: every box keeps its designed place.
    for (const QString& name : BoxNames())
      QCOMPARE(Find<QLineEdit>(w, name.toLatin1())->size(),
               name == "EditDifferent" ? QSize(81, 21) : QSize(97, 21));
  }

  // A text longer than the box shows its end while it is typed, its start once the focus
  // moves on, and its start once a load rewrites the box.
  void longer_typed_text_shows_its_start() {
    TMainForm* w = window_.get();
    auto* box = Find<QLineEdit>(w, "EditSpeedX7");
    const QString longer = Typed("-3.07739545446093936530000000000001");
    TypeInto(w, "EditSpeedX7", longer);
    QVERIFY2(PaintedCursorX(box) > home_x_ + 40, "the typed text does not reach the box's end");
    QVERIFY(PaintedCursorX(box) < box->width());
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(!box->hasFocus());
    QCOMPARE(box->text(), longer);
    QCOMPARE(box->cursorPosition(), 0);
    QCOMPARE(PaintedCursorX(box), home_x_);

    // Refresh takes no focus: the box still has it when the load rewrites it.
    TypeInto(w, "EditSpeedX7", longer);
    ClickRefresh(w);
    QVERIFY(box->hasFocus());
    QCOMPARE(box->cursorPosition(), 0);
    QCOMPARE(PaintedCursorX(box), home_x_);
  }

 private:
  std::unique_ptr<TMainForm> window_;
  int home_x_ = 0;
};

QTEST_MAIN(ValueBoxesTest)
#include "value_boxes_test.moc"
