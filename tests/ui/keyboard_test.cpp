// The window by keyboard: Tab follows the panel's reading order and stops in each radio
// group at its checked button; the arrow keys move and select within a group; Alt+F and
// F10 open the File menu.
#include <QAbstractButton>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>

#include "window_fixture.h"

using namespace quondel::ui::test;

namespace {

// The focused control by name; the tab bar answers for its page control.
QString FocusName() {
  // Focus inside a page control lies on its QTabBar, which Qt creates and names itself; its parent
  // is the QTabWidget with the name the tests know.
  QWidget* focus = QApplication::focusWidget();
  if (!focus) return "(none)";
  if (qobject_cast<QTabBar*>(focus)) return focus->parentWidget()->objectName();
  return focus->objectName();
}

}  // namespace

// Keys are sent to whichever widget has the focus at that moment, and the tests follow the focus
// by object name. The widget is looked up again for each key, because the key before it may have
// moved the focus.
class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { window_ = ShownWindow(); }
  void cleanup() { window_.reset(); }

  void tab_order_data() {
    QTest::addColumn<QStringList>("checked");  // clicked before the round
    QTest::addColumn<QStringList>("stops");
    // The window opens on the seventh sheet, so only that sheet's boxes are tab stops. They run
    // row by row: A, X, Speed X, then B, Y, Speed Y, then C and D.
    const QStringList boxes7{"EditA7", "EditX7",      "EditSpeedX7", "EditB7",
                             "EditY7", "EditSpeedY7", "EditC7",      "EditD7"};
    // Refresh lies between PES and Go on the panel but is no tab stop. EditDifferent is named
    // again at the end to prove that the round closes.
    QTest::newRow("as the window opens")
        << QStringList{}
        << QStringList{"EditDifferent", "ShowTime", "NewDiff", "Brake1", "Sc3", "PageControl1"} + boxes7 +
               QStringList{"TableOfData", "PES", "Go", "EditDifferent"};
    QTest::newRow("other buttons checked")
        << QStringList{"Brake4", "Sc7", "System8", "E"}
        << QStringList{"EditDifferent", "ShowTime", "NewDiff", "Brake4", "Sc7", "PageControl1"} + boxes7 +
               QStringList{"System8", "E", "Go", "EditDifferent"};
    // RadioButton1 belongs to the scale group, so it takes over the one stop that Sc3 had.
    QTest::newRow("the row of numbers checked")
        << QStringList{"RadioButton1"}
        << QStringList{"EditDifferent", "ShowTime", "NewDiff", "Brake1", "RadioButton1", "PageControl1"} +
               boxes7 + QStringList{"TableOfData", "PES", "Go", "EditDifferent"};
  }
  void tab_order() {
    QFETCH(QStringList, checked);
    QFETCH(QStringList, stops);
    for (const QString& name : checked) Find<QAbstractButton>(window_.get(), name.toLatin1())->click();
    Find(window_.get(), "EditDifferent")->setFocus();
    QStringList seen{FocusName()};
    // Starts at 1 because the first stop was reached by setFocus: 18 names take 17 presses of Tab.
    for (int i = 1; i < stops.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      seen << FocusName();
    }
    QCOMPARE(seen, stops);
    // Back again with Shift+Tab.
    QStringList back{FocusName()};
    for (int i = 1; i < stops.size(); ++i) {
      // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier set.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      back << FocusName();
    }
    // The way back starts at the closing EditDifferent, so its record has to be reversed before it
    // can match the same list.
    std::reverse(back.begin(), back.end());
    QCOMPARE(back, stops);
  }

  // Tab into the group lands on its checked button; each arrow key then moves the focus
  // to the neighbour in its direction and checks it.
  void arrows_select_data() {
    QTest::addColumn<QString>("before");  // the tab stop before the group
    QTest::addColumn<QString>("from");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("checked");
    // The group has two columns. Down twice goes from TableOfData to System2; Right crosses to
    // System7, which stands level with it; Up then gives System6.
    QTest::newRow("structure") << "EditD7"
                               << "TableOfData"
                               << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up}
                               << QStringList{"System1", "System2", "System7", "System6"};
    // Two by two: E and PES above, PE and PESE below, so Left, Down and Right from PES walk round
    // the square.
    QTest::newRow("law") << "TableOfData"
                         << "PES" << QList<int>{Qt::Key_Left, Qt::Key_Down, Qt::Key_Right}
                         << QStringList{"E", "PE", "PESE"};
    QTest::newRow("scale") << "Brake1"
                           << "Sc3" << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}
                           << QStringList{"Sc4", "Sc5", "Sc4"};
    QTest::newRow("brake") << "NewDiff"
                           << "Brake1" << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}
                           << QStringList{"Brake2", "Brake3", "Brake2"};
  }
  void arrows_select() {
    QFETCH(QString, before);
    QFETCH(QString, from);
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, checked);
    // The group is entered by Tab from the stop before it, not by setFocus, so that the choice of
    // button is left to the window.
    Find(window_.get(), before.toLatin1())->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(FocusName(), from);
    // keys and checked run in parallel: checked[i] is the button expected after keys[i].
    for (qsizetype i = 0; i < keys.size(); ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key(keys[i]));
      QCOMPARE(FocusName(), checked[i]);
      QVERIFY2(Find<QAbstractButton>(window_.get(), checked[i].toLatin1())->isChecked(),
               qPrintable(checked[i]));
    }
  }

  void menu_keys_open_file_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Alt+F") << int(Qt::Key_F) << int(Qt::AltModifier);
    QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier);
  }
  void menu_keys_open_file() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    auto* file = Find<QMenu>(window_.get(), "File1");
    // The keys start from an edit box, so they have to get past a control that takes typed text.
    Find(window_.get(), "EditX7")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(file));
    // The first item is already active, so the menu can be used on with the arrow keys.
    QCOMPARE(file->activeAction(), Find<QAction>(window_.get(), "New1"));
    QCOMPARE(file->title(), QString("File"));  // no mnemonic mark in the caption
    QTest::keyClick(file, Qt::Key_Escape);
    // The popup is closed here, so that none is left open when cleanup() destroys the window.
    QTRY_VERIFY(!file->isVisible());
  }

 private:
  std::unique_ptr<TMainForm> window_;
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
