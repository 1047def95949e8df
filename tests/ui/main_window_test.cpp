// The main window as it opens: its settings, a sample of each kind of control with its
// place, caption and look, the tab sheets, the four radio groups, the menu, the start-up
// texts and the growth of the field when the window grows.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

#include "window_fixture.h"

using namespace quondel::ui::test;

namespace {

// Group boxes and panels keep their captions under names of their own; other controls have a
// "text" property. A control without one, such as a tab widget or a CircleShape, yields an empty
// string, which is what its row expects.
QString CaptionOf(QWidget* w) {
  if (auto* box = qobject_cast<QGroupBox*>(w)) return box->title();
  if (auto* panel = qobject_cast<quondel::ui::CaptionPanel*>(w)) return panel->caption();
  return w->property("text").toString();
}

}  // namespace

// The tables use object names as row names, and a test finds its control through currentDataTag().
// Renaming a control therefore means renaming its row, and a misspelt row fails to find its
// control. Tests that click or type get a fresh window each time, so their order does not matter.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { window_ = ShownWindow(); }
  void cleanup() { window_.reset(); }

  void settings() {
    QCOMPARE(window_->objectName(), QString("MainForm"));
    QCOMPARE(window_->windowTitle(), QString("Quondel"));
    // The client area without the menu bar: 493 for the field and 298 for Panel1.
    QCOMPARE(window_->centralWidget()->size(), QSize(791, 526));
    QCOMPARE(window_->pos(), QPoint(0, 0));
    QCOMPARE(window_->menuBar()->objectName(), QString("MainMenu"));
    // The menu bar takes its own height above the client area, so it does not cover the top of the
    // field.
    QVERIFY(window_->menuBar()->geometry().bottom() < window_->centralWidget()->geometry().top());
    // The border cannot be dragged smaller, and nothing keeps maximise away.
    QCOMPARE(window_->minimumSize(), window_->size());
    // The upper limit has to stay wide, or the window could not grow when maximised; the design
    // size is held by other means than a maximum.
    QVERIFY(window_->maximumWidth() > 4000);
    QVERIFY(window_->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(window_->windowIcon().availableSizes().contains(QSize(32, 32)));
    QVERIFY(window_->windowIcon().availableSizes().contains(QSize(256, 256)));
  }

  void controls_data() {
    QTest::addColumn<QString>("kind");
    // The geometry within the control's parent, not within the window, which is why controls of
    // different groups may show the same numbers.
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("caption");
    // Turns the plain strings into QString, because the type streamed into a row must be exactly
    // that of its column.
    const auto row = [](const char* name, const char* kind, QRect place, const char* caption) {
      QTest::newRow(name) << QString(kind) << place << QString(caption);
    };
    // The panel starts where the field ends: 493 + 298 = 791.
    row("Panel1", "quondel::ui::CaptionPanel", {493, 0, 298, 526}, "");
    row("Label1", "QLabel", {0, 0, 54, 27}, "Time");
    row("Label59", "QLabel", {24, 136, 242, 24}, "T  a  b  l  e    of    d  a  t  a");
    row("EditDifferent", "QLineEdit", {8, 48, 81, 21}, "0.0005");
    row("ShowTime", "QCheckBox", {96, 32, 97, 17}, "ShowTime");
    row("NewDiff", "QPushButton", {96, 48, 97, 25}, "New Different");
    row("Panel4", "quondel::ui::CaptionPanel", {200, 0, 89, 89}, "Hand-brake");
    // Lies from y -40 to 0, so just its last row of pixels falls inside its parent.
    row("RadioGroup3", "QGroupBox", {-24, -40, 145, 41}, "RadioGroup3");
    row("Brake2", "QRadioButton", {0, 24, 89, 17}, "Brake-0,01%");
    row("Brake5", "QRadioButton", {0, 72, 89, 17}, "Brake-10%");
    row("ScaleOfScreen", "QGroupBox", {0, 0, 297, 57}, "Scale of screen");
    row("Sc1", "QRadioButton", {8, 16, 41, 17}, "Sc1");
    row("Sc7", "QRadioButton", {248, 16, 41, 17}, "Sc7");
    // Starts 16 pixels left of its parent, which pushes the radio mark out of sight. The numbers
    // belong to Sc1 to Sc7 in order and agree with their factors: 260 / 5 = 52 pixels per unit at
    // Sc1, 260 / 520 = 0.5 at Sc6.
    row("RadioButton1", "QRadioButton", {-16, 32, 313, 17},
        "          5          10         30         90        260      520   1300");
    row("PageControl1", "QTabWidget", {0, 160, 298, 190}, "");
    row("RadioGroup1", "QGroupBox", {8, 352, 281, 105}, "Name of electrostatic strukture");
    row("TableOfData", "QRadioButton", {16, 368, 105, 17}, "TableOfData [1]");
    row("System4", "QRadioButton", {16, 432, 97, 17}, "System4[:./.]");
    row("System7", "QRadioButton", {128, 400, 105, 17}, "System7[::./..]");
    row("RadioGroup2", "QGroupBox", {0, 0, 153, 57}, "FunctionForTOD");
    row("PES", "QRadioButton", {65, 16, 80, 17}, "PES[or2]");
    row("PESE", "QRadioButton", {65, 32, 80, 17}, "PESE[or2]");
    row("ShapeRed", "quondel::ui::CircleShape", {160, 456, 33, 33}, "");
    row("ShapeLime", "quondel::ui::CircleShape", {160, 488, 33, 33}, "");
    row("Refresh", "QToolButton", {192, 456, 97, 33}, "Refresh");
    row("Go", "QPushButton", {192, 488, 97, 33}, "Go");
  }
  void controls() {
    QFETCH(QString, kind);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    QWidget* w = Find(window_.get(), QTest::currentDataTag());
    QVERIFY(w);
    // inherits() also accepts a subclass, so a control may be specialised without changing its
    // row; on failure the real class name is printed.
    QVERIFY2(w->inherits(kind.toLatin1()), w->metaObject()->className());
    QCOMPARE(w->geometry(), place);
    // Only the edit box shows a number, in the user's notation; captions are as designed.
    QCOMPARE(CaptionOf(w), QTest::currentDataTag() == QString("EditDifferent") ? Typed(caption) : caption);
  }

  void looks_data() {
    // Font sizes are in pixels, so they do not vary with the resolution of the screen.
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("serif");
    QTest::addColumn<QColor>("text");
    QTest::newRow("Label1") << 23 << true << false << QColor(255, 0, 255);
    QTest::newRow("Label2") << 13 << true << false << QColor(Qt::black);
    QTest::newRow("ShowTime") << 13 << true << false << QColor(255, 0, 255);
    QTest::newRow("EditDifferent") << 11 << true << false << QColor(Qt::black);
    QTest::newRow("Label59") << 19 << true << false << QColor(0, 0, 255);
    QTest::newRow("Brake3") << 11 << true << true << QColor(Qt::white);
    QTest::newRow("TableOfData") << 13 << true << true << QColor(0, 0, 255);
    QTest::newRow("System2") << 13 << true << true << QColor(128, 0, 0);
    QTest::newRow("RadioGroup2") << 11 << true << false << QColor(Qt::black);
    QTest::newRow("E") << 13 << true << true << QColor(0, 0, 255);
    QTest::newRow("Refresh") << 27 << true << true << QColor(0, 128, 0);
    QTest::newRow("Go") << 27 << true << true << QColor(Qt::black);
    QTest::newRow("Sc4") << 11 << false << false << QColor(Qt::black);
    QTest::newRow("Label3") << 11 << true << false << QColor(0, 128, 0);     // Parametr A1
    QTest::newRow("Label14") << 11 << true << false << QColor(128, 0, 128);  // Parametr D2
    QTest::newRow("Label52") << 11 << true << false << QColor(Qt::white);    // Parametr B7
    QTest::newRow("Label54") << 11 << false << false << QColor(Qt::black);   // Parametr C7
  }
  void looks() {
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(bool, serif);
    QFETCH(QColor, text);
    QWidget* w = Find(window_.get(), QTest::currentDataTag());
    QVERIFY(w);
    // pixelSize() gives -1 for a font whose size was set in points, so this also checks how the
    // size was set.
    QCOMPARE(w->font().pixelSize(), pixels);
    QCOMPARE(w->font().bold(), bold);
    // The style hint is what was asked for. Checking the family in use instead would depend on the
    // fonts installed.
    QCOMPARE(w->font().styleHint() == QFont::Serif, serif);
    // The palette role depends on the kind of control. Push and tool buttons such as Go use
    // ButtonText; radio buttons, check boxes, labels and group boxes use WindowText; a line edit
    // uses Text, chosen in the comparison below.
    const QPalette::ColorRole role =
        qobject_cast<QAbstractButton*>(w) && !qobject_cast<QRadioButton*>(w) && !w->inherits("QCheckBox")
            ? QPalette::ButtonText
            : QPalette::WindowText;
    QCOMPARE(w->palette().color(qobject_cast<QLineEdit*>(w) ? QPalette::Text : role), text);
  }

  void brake_buttons_stand_on_black() {
    auto* brake = Find(window_.get(), "Brake1");
    // A child widget does not paint its Window colour unless it fills its background. Without this
    // the colour checked next would be set but not seen, and the white captions would stand on the
    // parent's colour.
    QVERIFY(brake->autoFillBackground());
    QCOMPARE(brake->palette().color(QPalette::Window), QColor(Qt::black));
  }

  void row_of_numbers_hides_its_mark() {
    // The mark lies within the 16 pixels left of the panel's edge.
    auto* numbers = Find<QRadioButton>(window_.get(), "RadioButton1");
    // The width is asked of the button's own style, because it differs between styles; one wider
    // than the 16 pixels would show at the panel's edge.
    const int mark = numbers->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, numbers);
    QVERIFY(mark <= -numbers->x());
  }

  void sheets_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    // The object names do not follow the taon numbers: TabSheet1 is the fourth sheet, captioned
    // G4. Only the position, index + 1, gives the taon.
    const char* names[] = {"MainTaon",  "RedTaon",   "BlueTaon", "TabSheet1",
                           "TabSheet2", "TabSheet3", "TabSheet4"};
    const char* captions[] = {"G1", "R2", "B3", "G4", "R5", "B6", "W7"};
    for (int i = 0; i < 7; ++i) QTest::newRow(names[i]) << i << QString(captions[i]);
  }
  void sheets() {
    QFETCH(int, index);
    QFETCH(QString, caption);
    auto* pages = Find<QTabWidget>(window_.get(), "PageControl1");
    QCOMPARE(pages->count(), 7);
    // The window opens on the last sheet, W7, not on the first.
    QCOMPARE(pages->currentIndex(), 6);
    QCOMPARE(pages->widget(index)->objectName(), QString(QTest::currentDataTag()));
    QCOMPARE(pages->tabText(index), caption);
    // Ties a sheet to its boxes: index 0 holds EditA1, index 6 holds EditA7.
    const QString n = QString::number(index + 1);
    // A sample from each of the three columns, which start 96 pixels apart; each box stands 16
    // pixels below the top of its label.
    const struct {
      const char* edit;
      const char* label;
      QPoint label_at, edit_at;
    } boxes[] = {
        {"EditA", "Parametr A", {0, 0}, {0, 16}},        {"EditD", "Parametr D", {0, 120}, {0, 136}},
        {"EditX", "Koordinat X", {96, 0}, {96, 16}},     {"EditY", "Koordinat Y", {96, 40}, {96, 56}},
        {"EditSpeedY", "Speed Y", {192, 40}, {192, 56}},
    };
    for (const auto& box : boxes) {
      // Searched from the sheet and not from the window, so a box placed on the wrong sheet is not
      // found.
      auto* edit = Find<QLineEdit>(pages->widget(index), (box.edit + n).toLatin1());
      QVERIFY(edit);
      QCOMPARE(edit->geometry(), QRect(box.edit_at, QSize(97, 21)));
      QLabel* label = nullptr;
      // The labels have running numbers for names, so they are found by caption: "Parametr A" and
      // "4" on the fourth sheet.
      for (auto* l : pages->widget(index)->findChildren<QLabel*>())
        if (l->text() == box.label + n) label = l;
      QVERIFY2(label, qPrintable(box.label + n));
      QCOMPARE(label->pos(), box.label_at);
      QCOMPARE(label->height(), 13);
    }
  }

  void label_numbers_follow_the_sheets() {
    // Label3 is the first label of the first sheet, and the numbers rise by eight a sheet: 3 + 3 *
    // 8 = 27 for A4. The last one on the seventh sheet is 3 + 6 * 8 + 7 = 58.
    QCOMPARE(Find<QLabel>(window_.get(), "Label27")->text(), QString("Parametr A4"));
    QCOMPARE(Find<QLabel>(window_.get(), "Label58")->text(), QString("Speed Y7"));
  }

  // Choosing each button of a group leaves exactly it checked in the group, and no
  // button of another group changes.
  void radio_groups_data() {
    // The four lists have to name each radio button of the window once: 10 + 4 + 8 + 5 = 27, the
    // count checked in radio_groups. A button added to the window needs a place in one of them.
    QTest::addColumn<QStringList>("group");
    QTest::newRow("structure") << QStringList{"TableOfData", "System1", "System2", "System3", "System4",
                                              "System5",     "System6", "System7", "System8", "System9"};
    QTest::newRow("law") << QStringList{"E", "PE", "PES", "PESE"};
    QTest::newRow("scale") << QStringList{"Sc1", "Sc2", "Sc3", "Sc4", "Sc5", "Sc6", "Sc7", "RadioButton1"};
    QTest::newRow("brake") << QStringList{"Brake1", "Brake2", "Brake3", "Brake4", "Brake5"};
  }
  void radio_groups() {
    QFETCH(QStringList, group);
    const auto radios = window_->findChildren<QRadioButton*>();
    QCOMPARE(radios.size(), 27);
    for (const QString& chosen : group) {
      // Taken anew before each click, so a change in another group is blamed on the click that
      // caused it.
      QMap<QString, bool> others;
      for (auto* r : radios)
        if (!group.contains(r->objectName())) others[r->objectName()] = r->isChecked();
      // On the caption, where a user clicks; the mark of the row of numbers cannot be seen.
      QTest::mouseClick(Find<QRadioButton>(window_.get(), chosen.toLatin1()), Qt::LeftButton, {},
                        QPoint(22, 8));
      // Looks at the whole group, so it catches a second button left checked as well as a click
      // that had no effect.
      for (const QString& name : group)
        QCOMPARE(Find<QRadioButton>(window_.get(), name.toLatin1())->isChecked(), name == chosen);
      for (auto* r : radios)
        if (!group.contains(r->objectName())) QCOMPARE(r->isChecked(), others[r->objectName()]);
    }
  }

  void row_of_numbers_selects_no_scale() {
    // RadioButton1 shares the exclusive group of the scales, so checking it must clear Sc3, which
    // was checked at the start.
    Find<QRadioButton>(window_.get(), "RadioButton1")->click();
    for (const char* sc : {"Sc1", "Sc2", "Sc3", "Sc4", "Sc5", "Sc6", "Sc7"})
      QVERIFY(!Find<QRadioButton>(window_.get(), sc)->isChecked());
  }

  // The row gives the text with a decimal point; the comparison passes it through Typed, so the
  // test also holds where the user's notation differs.
  void startup_texts_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("EditX1") << "-12";
    QTest::newRow("EditY1") << "25";
    QTest::newRow("EditB1") << "0.3";
    QTest::newRow("EditC1") << "0.424";
    QTest::newRow("EditD3") << "0.848";
    QTest::newRow("EditX3") << "-12.3";
    QTest::newRow("EditY6") << "2400.7";
    QTest::newRow("EditA7") << "0";
    QTest::newRow("EditB7") << "2.718";
    QTest::newRow("EditY7") << "1020.175";
    QTest::newRow("EditSpeedX1") << "0";
    QTest::newRow("EditSpeedY6") << "0";
    QTest::newRow("EditDifferent") << "0.0005";
  }
  void startup_texts() {
    QFETCH(QString, text);
    QCOMPARE(Find<QLineEdit>(window_.get(), QTest::currentDataTag())->text(), Typed(text));
  }

  void startup_selections() {
    // One button from each of the four groups. Other tests lean on these: the start-up pixels
    // depend on Sc3, and the round of Tab stops at these four.
    for (const char* on : {"TableOfData", "PES", "Sc3", "Brake1"})
      QVERIFY2(Find<QRadioButton>(window_.get(), on)->isChecked(), on);
    QVERIFY(!Find<QAbstractButton>(window_.get(), "ShowTime")->isChecked());
    QCOMPARE(Find<QLabel>(window_.get(), "LTime")->text(), QString("0"));
    QVERIFY(window_->Table().Stopped);
  }

  void time_label_fits_its_text() {
    auto* time = Find<QLabel>(window_.get(), "LTime");
    // Measured while the label shows "0", one digit wide.
    const int narrow = time->width();
    Find<QAbstractButton>(window_.get(), "ShowTime")->click();
    // Queued before Go is clicked, since that click returns only when the run has ended; the timer
    // then stops the run after its first step.
    QTimer::singleShot(0, window_.get(), [this] { Find<QPushButton>(window_.get(), "Go")->click(); });
    // One below the number wanted: the single step raises it to 123456, which puts six digits in
    // the label without a long run.
    window_->Table().TimeCount = 123455;
    Find<QPushButton>(window_.get(), "Go")->click();
    QCOMPARE(time->text(), QString("123456"));
    // Six digits against one. The label must widen with its text, or the later digits would be cut
    // off, while its left edge stays put.
    QVERIFY(time->width() > 3 * narrow);
    QCOMPARE(time->pos(), QPoint(56, 0));
  }

  void menu() {
    auto* file = Find<QMenu>(window_.get(), "File1");
    QVERIFY(file);
    QCOMPARE(file->title(), QString("File"));
    const auto actions = file->actions();
    QCOMPARE(actions.size(), 6);
    const struct {
      const char* name;
      const char* caption;
      // An empty QKeySequence stands for no shortcut, as for Save1 and the separator N1.
      QKeySequence key;
    } items[] = {{"New1", "New", QKeySequence(Qt::Key_F2)},
                 {"Open1", "Open", QKeySequence(Qt::Key_F3)},
                 {"Save1", "Save as ...", QKeySequence()},
                 {"SavePicture1", "Save picture ...", QKeySequence(Qt::Key_F4)},
                 {"N1", "", QKeySequence()},
                 {"Exit1", "Exit", QKeySequence(Qt::ALT | Qt::Key_X)}};
    for (int i = 0; i < 6; ++i) {
      QCOMPARE(actions[i]->objectName(), QString(items[i].name));
      // Compared as stored, so an ampersand added as a mnemonic would fail here.
      QCOMPARE(actions[i]->text(), QString(items[i].caption));
      QCOMPARE(actions[i]->shortcut(), items[i].key);
    }
    QVERIFY(actions[4]->isSeparator());
  }

  void new_does_nothing() {
    const QString before = Find<QLineEdit>(window_.get(), "EditX1")->text();
    const QImage field = window_->Field()->image();
    // F2 is the shortcut of New, so the item is reached as a user would reach it. The NewDiff
    // button is pressed as well, and the checks below cover both.
    QTest::keyClick(window_.get(), Qt::Key_F2);
    Find<QPushButton>(window_.get(), "NewDiff")->click();
    QCOMPARE(Find<QLineEdit>(window_.get(), "EditX1")->text(), before);
    QCOMPARE(window_->Field()->image(), field);
    QVERIFY(window_->Table().Stopped);
    QCOMPARE(window_->Table().TimeCount, 0);
  }

  // The border holds the design size; maximised, Panel1 stays at the right edge and the
  // field takes the rest, keeping its trails; restored, the design size comes back.
  void fixed_border_and_maximising() {
    const QSize design = window_->size();
    // The pixel of taon 1 at start-up, used as a marker that has to survive each change of size.
    const QRgb taon1 = window_->Field()->image().pixel(156, 477);
    QCOMPARE(taon1, qRgb(0, 255, 0));

    window_->showMaximized();
    // The window manager resizes in its own time, so the test waits for the client area to outgrow
    // its design width before measuring.
    QTRY_VERIFY(window_->centralWidget()->width() > 791);
    QTest::qWait(300);  // the border's watch must leave a maximised window as it is
    QVERIFY(window_->isMaximized());
    const int client_width = window_->centralWidget()->width();
    const int client_height = window_->centralWidget()->height();
    // Panel1 keeps its width of 298 and takes the full height; the field gets what is left to the
    // left of it.
    QCOMPARE(Find(window_.get(), "Panel1")->geometry(), QRect(client_width - 298, 0, 298, client_height));
    QCOMPARE(window_->Field()->geometry(), QRect(0, 0, client_width - 298, client_height));
    QCOMPARE(window_->Field()->image().size(), QSize(client_width - 298, client_height));
    // The same coordinates as before: the image grows to the right and downwards, and what is
    // drawn is neither moved nor scaled.
    QCOMPARE(window_->Field()->image().pixel(156, 477), taon1);
    // The last pixel of the enlarged image, x being (client_width - 298) - 1. New area has to be
    // filled with black, or it would count as drawn.
    QCOMPARE(window_->Field()->image().pixel(client_width - 299, client_height - 1), qRgb(0, 0, 0));

    window_->showNormal();
    QTRY_COMPARE(window_->size(), design);
    // Dragged or asked larger, the border goes back to the design size.
    window_->resize(1200, 800);
    // The resize may take hold for a moment before it is undone, so this waits for the design size
    // and does not compare at once.
    QTRY_COMPARE(window_->size(), design);
    QCOMPARE(window_->centralWidget()->size(), QSize(791, 526));
    // The marker has now lived through growing, shrinking and a refused resize.
    QCOMPARE(window_->Field()->image().pixel(156, 477), taon1);
  }

 private:
  std::unique_ptr<TMainForm> window_;
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
