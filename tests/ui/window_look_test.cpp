// The window as a user sees it, by the pixels of the panel: every radio and check mark
// shows on its panel, checked and not, idle and during a run; Refresh greys while it is
// disabled; every caption fits its place with the fonts the set-up installs.
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "ui/classic_style.h"
#include "window_fixture.h"

using namespace quondel::ui::test;
using quondel::ui::ClassicStyle;

namespace {

int Contrast(QColor a, QColor b) {
  return std::max(
      {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// The pixels of a button's mark, as Panel1 shows them, and the panel around it.
struct Mark {
  QImage pixels;  // kMarkSide square
  QColor panel;   // between the mark and its caption
};

Mark MarkOf(QWidget* panel1, QAbstractButton* button) {
  const QImage shot = panel1->grab().toImage();
  const QPoint at = button->mapTo(panel1, QPoint(0, (button->height() - ClassicStyle::kMarkSide) / 2));
  const QPoint gap = button->mapTo(panel1, QPoint(ClassicStyle::kMarkSide + 1, button->height() / 2));
  return {shot.copy(QRect(at, QSize(ClassicStyle::kMarkSide, ClassicStyle::kMarkSide))),
          shot.pixelColor(gap)};
}

const QStringList kStructure{"TableOfData", "System1", "System2", "System3", "System4",
                             "System5",     "System6", "System7", "System8", "System9"};
const QStringList kLaw{"E", "PE", "PES", "PESE"};
const QStringList kScale{"Sc1", "Sc2", "Sc3", "Sc4", "Sc5", "Sc6", "Sc7"};
const QStringList kBrake{"Brake1", "Brake2", "Brake3", "Brake4", "Brake5"};

// The last column of text drawn from x 0, as Qt renders it with this font, that holds a
// pixel at least half covered: a fainter column is the edge of antialiasing, not ink.
int InkRight(const QFont& font, const QString& text) {
  const QFontMetrics fm(font);
  constexpr int kMargin = 20;
  QImage image(fm.horizontalAdvance(text) + 2 * kMargin, fm.height() + 2 * kMargin, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(kMargin, kMargin + fm.ascent(), text);
  painter.end();
  for (int x = image.width() - 1; x >= 0; --x)
    for (int y = 0; y < image.height(); ++y)
      if (qGray(image.pixel(x, y)) < 128) return x - kMargin;
  return -1;
}

}  // namespace

class WindowLookTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { window_ = ShownWindow(); }
  void cleanup() { window_.reset(); }

  // Ring and well show against the panel, the dot only when checked; the same during a run.
  void marks_data() {
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("running");
    for (const bool running : {false, true}) {
      const char* when = running ? " during a run" : "";
      QTest::newRow(qPrintable(QString("structure") + when)) << kStructure << running;
      QTest::newRow(qPrintable(QString("law") + when)) << kLaw << running;
      QTest::newRow(qPrintable(QString("scale") + when)) << kScale << running;
      QTest::newRow(qPrintable(QString("brake") + when)) << kBrake << running;
      QTest::newRow(qPrintable(QString("ShowTime") + when)) << QStringList{"ShowTime"} << running;
    }
  }
  void marks() {
    QFETCH(QStringList, buttons);
    QFETCH(bool, running);
    QWidget* panel1 = Find(window_.get(), "Panel1");
    const bool check_box = buttons == QStringList{"ShowTime"};
    QStringList failures;
    const auto look_at_marks = [&] {
      for (const QString& name : buttons) {
        auto* button = Find<QAbstractButton>(window_.get(), name.toLatin1());
        // Another button of the group checked first, so that this one shows unchecked.
        if (check_box)
          button->setChecked(false);
        else
          Find<QAbstractButton>(window_.get(), (buttons[0] == name ? buttons[1] : buttons[0]).toLatin1())
              ->click();
        const Mark off = MarkOf(panel1, button);
        button->click();
        const Mark on = MarkOf(panel1, button);
        const int c = ClassicStyle::kMarkSide / 2;
        const auto expect = [&](bool ok, const char* what) {
          if (!ok) failures << name + ": " + what;
        };
        for (const Mark* mark : {&off, &on}) {
          // The upper left of the ring: the shadow and, inside it, the dark shadow.
          const int ring = std::max({Contrast(mark->pixels.pixelColor(c, 0), mark->panel),
                                     Contrast(mark->pixels.pixelColor(0, c), mark->panel),
                                     Contrast(mark->pixels.pixelColor(c, 1), mark->panel)});
          expect(ring >= 100, "the ring does not stand out from the panel");
          // Left of the dot, above the tick.
          const QPoint well = check_box ? QPoint(4, 3) : QPoint(3, c);
          expect(qGray(mark->pixels.pixel(well)) >= 230, "the well is not light");
          expect(Contrast(mark->pixels.pixelColor(well), mark->pixels.pixelColor(c, 1)) >= 150,
                 "the ring does not stand out from the well");
        }
        expect(qGray(off.pixels.pixel(c, c)) >= 230, "unchecked, the mark shows a dot or tick");
        expect(qGray(on.pixels.pixel(c, c)) <= 60, "checked, the mark shows no dark dot or tick");
        expect(on.pixels != off.pixels, "checked looks as unchecked");
      }
    };
    if (running) {
      AtStep at(window_.get(), 1, [&] {
        look_at_marks();
        Find<QPushButton>(window_.get(), "Go")->click();
      });
      Find<QPushButton>(window_.get(), "Go")->click();
      QVERIFY(window_->Table().Stopped);
    } else {
      look_at_marks();
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
  }

  // Enabled, Refresh's caption is green; disabled during a run, it is etched grey, with no green.
  void refresh_greys_while_disabled() {
    auto* refresh = Find<QToolButton>(window_.get(), "Refresh");
    const auto count = [refresh](auto is) {
      const QImage image = refresh->grab().toImage();
      int n = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += is(image.pixelColor(x, y));
      return n;
    };
    const auto green = [](QColor p) { return p.green() >= 100 && p.red() <= 40 && p.blue() <= 40; };
    const auto grey = [](QColor p) { return p == QColor(128, 128, 128); };
    const int enabled_green = count(green);
    QVERIFY2(enabled_green >= 100, qPrintable(QString::number(enabled_green)));
    QCOMPARE(count(grey), 0);
    int disabled_green = -1, disabled_grey = -1;
    AtStep at(window_.get(), 1, [&] {
      disabled_green = count(green);
      disabled_grey = count(grey);
      Find<QPushButton>(window_.get(), "Go")->click();
    });
    Find<QPushButton>(window_.get(), "Go")->click();
    QCOMPARE(disabled_green, 0);
    QVERIFY2(disabled_grey >= enabled_green / 2, qPrintable(QString::number(disabled_grey)));
    QCOMPARE(count(green), enabled_green);  // green again once the run has stopped
  }

  // The faces are the ones the set-up installs, or the faces they stand in for.
  void faces_are_the_installed_ones() {
    for (const char* name : {"TableOfData", "ShowTime", "Label59", "RadioGroup2"}) {
      const QString family = QFontInfo(Find(window_.get(), name)->font()).family();
      QVERIFY2(QStringList({"Liberation Sans", "Liberation Serif", "MS Sans Serif", "Times New Roman"})
                   .contains(family),
               qPrintable(QString(name) + ": " + family));
    }
  }

  // The ink of every caption lies within its place: after the mark and its gap on a radio
  // button or the check box, after the inset on a frame, beside the glyph on Go.
  void captions_fit() {
    QStringList cut;
    const auto fits = [&](QWidget* w, const QString& text, int left, int room) {
      const int right = left + InkRight(w->font(), text);
      if (right >= room)
        cut << QString("%1: \"%2\" reaches x %3 of %4").arg(w->objectName(), text).arg(right).arg(room);
      if (QFontMetrics(w->font()).height() > w->height())
        cut << QString("%1: \"%2\" is higher than its place").arg(w->objectName(), text);
    };
    for (auto* button : window_->findChildren<QAbstractButton*>()) {
      if (!qobject_cast<QRadioButton*>(button) && !button->inherits("QCheckBox")) continue;
      // The row of numbers shows from the panel's edge on.
      const int room = button->objectName() == "RadioButton1" ? button->parentWidget()->width() - button->x()
                                                              : button->width();
      fits(button, button->text(), ClassicStyle::kMarkSide + ClassicStyle::CaptionGap(button->fontMetrics()),
           room);
    }
    for (auto* label : window_->findChildren<QLabel*>()) {
      if (label->objectName() == "LTime") continue;  // sized to its text
      // A label of a sheet has the width up to the next column.
      const bool on_sheet =
          label->parentWidget()->parentWidget()->parentWidget() == Find(window_.get(), "PageControl1");
      fits(label, label->text(), 0, on_sheet ? 96 : label->width());
    }
    for (auto* frame : window_->findChildren<QGroupBox*>())
      if (frame->objectName() != "RadioGroup3")
        fits(frame, frame->title(), 8, frame->width());  // outside its panel by design
    // Push buttons centre their caption within a frame of 2 pixels, Go beside its glyph.
    for (const char* name : {"NewDiff", "Refresh", "Go"}) {
      auto* button = Find<QAbstractButton>(window_.get(), name);
      for (const QString& caption :
           QString(name) == "Go" ? QStringList{"Go", "Stop"} : QStringList{button->text()}) {
        const int glyph = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        fits(button, caption, 0, button->width() - 4 - glyph);
      }
    }
    auto* tabs = Find<QTabWidget>(window_.get(), "PageControl1")->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
      fits(tabs, tabs->tabText(i), 0, tabs->tabRect(i).width());
      if (tabs->tabRect(i).right() >= tabs->width()) cut << "tab " + tabs->tabText(i);
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
  }

  // A scale's caption stands nearer to its own mark than to the next button's.
  void scale_captions_beside_their_marks() {
    for (int k = 0; k + 1 < kScale.size(); ++k) {
      auto* scale = Find<QAbstractButton>(window_.get(), kScale[k].toLatin1());
      auto* next = Find<QAbstractButton>(window_.get(), kScale[k + 1].toLatin1());
      const int caption =
          scale->x() + ClassicStyle::kMarkSide + ClassicStyle::CaptionGap(scale->fontMetrics());
      const int own_gap = caption - (scale->x() + ClassicStyle::kMarkSide);
      const int next_gap = next->x() - (caption + InkRight(scale->font(), scale->text()) + 1);
      QVERIFY2(own_gap < next_gap, qPrintable(QString("%1: %2 px from its mark, %3 px from the next")
                                                  .arg(kScale[k])
                                                  .arg(own_gap)
                                                  .arg(next_gap)));
    }
  }

  // Each number of the row under the scale buttons stands under its button.
  void numbers_stand_under_their_scales() {
    auto* numbers = Find<QRadioButton>(window_.get(), "RadioButton1");
    const QFontMetrics fm(numbers->font());
    const QString text = numbers->text();
    const int left = numbers->x() + ClassicStyle::kMarkSide + ClassicStyle::CaptionGap(fm);
    int from = 0;
    for (const QString& scale : kScale) {
      while (text[from] == ' ') ++from;
      int to = from;
      while (to < text.size() && text[to] != ' ') ++to;
      const int middle =
          left + fm.horizontalAdvance(text.left(from)) + fm.horizontalAdvance(text.mid(from, to - from)) / 2;
      auto* button = Find(window_.get(), scale.toLatin1());
      QVERIFY2(middle >= button->x() && middle < button->x() + button->width(),
               qPrintable(QString("%1 at %2").arg(text.mid(from, to - from)).arg(middle)));
      from = to;
    }
  }

  // Every mark that shows is round and whole: in the panel it has the pixels, its edge
  // and one pixel round it within its button, of the mark drawn alone on the button, so
  // no frame line or panel edge runs through it. Checked and not: each group has both.
  void marks_are_whole_data() {
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("structure") << kStructure;
    QTest::newRow("law") << kLaw;
    QTest::newRow("scale") << kScale;
    QTest::newRow("brake") << kBrake;
    QTest::newRow("ShowTime") << QStringList{"ShowTime"};
  }
  void marks_are_whole() {
    QFETCH(QStringList, buttons);
    QWidget* panel1 = Find(window_.get(), "Panel1");
    const QImage shot = panel1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    constexpr int side = ClassicStyle::kMarkSide + 2;
    QStringList broken;
    for (const QString& name : buttons) {
      auto* button = Find<QAbstractButton>(window_.get(), name.toLatin1());
      const QPoint at =
          button->mapTo(panel1, QPoint(-1, (button->height() - ClassicStyle::kMarkSide) / 2 - 1));
      const QImage seen = shot.copy(QRect(at, QSize(side, side)));
      QImage alone(side, side, QImage::Format_RGB32);
      alone.fill(button->palette().color(QPalette::Window));
      QPainter painter(&alone);
      QStyleOptionButton option;
      option.initFrom(button);
      option.rect = QRect(1, 1, ClassicStyle::kMarkSide, ClassicStyle::kMarkSide);
      option.state |= button->isChecked() ? QStyle::State_On : QStyle::State_Off;
      button->style()->drawPrimitive(
          button->inherits("QCheckBox") ? QStyle::PE_IndicatorCheckBox : QStyle::PE_IndicatorRadioButton,
          &option, &painter, button);
      painter.end();
      const QRect own(button->mapTo(panel1, QPoint(0, 0)), button->size());  // the ring round it ends there
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
          if (own.contains(at + QPoint(x, y)) &&
              Contrast(seen.pixelColor(x, y), alone.pixelColor(x, y)) > 16) {
            broken << QString("%1 at %2,%3 of its mark").arg(name).arg(x - 1).arg(y - 1);
            x = y = side;
          }
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join("; ")));
  }

  // A panel that holds a group shows nothing of its own beside its controls: no bevel,
  // and below the FunctionForTOD frame no strip with a line of its own.
  void group_panels_show_only_their_controls_data() {
    QTest::addColumn<QString>("panel");
    for (const char* name : {"Panel2", "Panel3", "Panel4"}) QTest::newRow(name) << name;
  }
  void group_panels_show_only_their_controls() {
    QFETCH(QString, panel);
    QWidget* group = Find(window_.get(), panel.toLatin1());
    const QImage shot = group->grab().toImage();
    const QColor face = group->palette().color(QPalette::Window);
    QRegion covered;
    for (auto* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      covered += child->geometry();
    int odd = 0;
    QPoint first;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (!covered.contains(QPoint(x, y)) && Contrast(shot.pixelColor(x, y), face) > 0 && odd++ == 0)
          first = QPoint(x, y);
    QVERIFY2(
        odd == 0,
        qPrintable(
            QString("%1 pixels unlike the face, the first at %2,%3").arg(odd).arg(first.x()).arg(first.y())));
  }

  // The focus on a push button shows apart from the default button's frame: Go focused
  // and Go only default differ inside their edge, and so do NewDiff focused and not.
  void push_buttons_show_their_focus_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Go") << "Go";
    QTest::newRow("NewDiff") << "NewDiff";
  }
  void push_buttons_show_their_focus() {
    QFETCH(QString, button);
    auto* push = Find<QPushButton>(window_.get(), button.toLatin1());
    Find(window_.get(), "EditA7")->setFocus();
    QCOMPARE(push->isDefault(), button == "Go");
    const QImage without = push->grab().toImage();
    push->setFocus(Qt::TabFocusReason);
    QVERIFY(push->hasFocus());
    const QImage with = push->grab().toImage();
    int differ = 0;
    for (int y = 2; y < with.height() - 2; ++y)
      for (int x = 2; x < with.width() - 2; ++x) differ += with.pixel(x, y) != without.pixel(x, y);
    // A dotted mark round the caption: a pixel in two along most of the four sides.
    QVERIFY2(differ >= push->width() + push->height() - 20, qPrintable(QString::number(differ)));
  }

 private:
  std::unique_ptr<TMainForm> window_;
};

QTEST_MAIN(WindowLookTest)
#include "window_look_test.moc"
