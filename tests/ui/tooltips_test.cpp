// Every control of the panel and every menu item tells what it does, with the value behind it.
#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

#include "../fake_controls.h"
#include "common/number_text.h"
#include "motion/time_step.h"
#include "window_fixture.h"

using namespace quondel::ui::test;

// Reads the tooltips of one shown window and checks that they exist, that they hold given
// fragments, and that those of the hand-brakes agree with the computed factor and with two
// documentation files. The tests only read from the window, so one instance serves them all, in
// any order. In both data tables the row tag is also the object name used for the lookup, so
// renaming a control means renaming its row.
class TooltipsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { window_ = ShownWindow(); }
  void cleanupTestCase() { window_.reset(); }

  // Names are gathered first and checked once at the end, so a single failure lists every control,
  // tab and item that lacks a tooltip.
  void every_control_and_item_has_one() {
    QStringList missing;
    for (auto* w : window_->findChildren<QWidget*>()) {
      if (qobject_cast<QTabBar*>(w->parentWidget())) continue;  // the tab bar's own scroll buttons
      const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                           qobject_cast<quondel::ui::CircleShape*>(w) || w->objectName() == "LTime";
      // Widgets without a name, or with a name starting with "qt_" as Qt gives its own inner
      // parts, are passed over. LTime is matched by name above because its type is not among those
      // tested.
      if (control && !w->objectName().isEmpty() && !w->objectName().startsWith("qt_") &&
          w->toolTip().isEmpty())
        missing << w->objectName();
    }
    auto* pages = Find<QTabWidget>(window_.get(), "PageControl1");
    // A tab is not a widget of its own, so the search above cannot meet it; its tooltip is asked
    // of the page control by index.
    for (int i = 0; i < pages->count(); ++i)
      if (pages->tabToolTip(i).isEmpty()) missing << "tab " + pages->tabText(i);
    auto* file = Find<QMenu>(window_.get(), "File1");
    // A QMenu keeps the tooltips of its actions hidden unless this property is set, so texts alone
    // would not reach the user.
    QVERIFY(file->toolTipsVisible());
    for (QAction* item : file->actions())
      if (!item->isSeparator() && (item->toolTip().isEmpty() || item->toolTip() == item->text()))
        missing << item->objectName();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
  }

  void say_the_value_behind_data() {
    QTest::addColumn<QStringList>("fragments");
    QTest::newRow("Brake2") << QStringList{"0.99994999875"};
    QTest::newRow("Brake5") << QStringList{"0.949", "x speeds"};
    QTest::newRow("Sc3") << QStringList{"8.6667", "30 units"};
    QTest::newRow("Sc7") << QStringList{"0.2", "1300 units"};
    QTest::newRow("System1") << QStringList{"PES", "PE", "taons 1 and 2"};
    QTest::newRow("TableOfData") << QStringList{"FunctionForTOD", "seven"};
    QTest::newRow("PESE") << QStringList{"ring at 4 B"};
    QTest::newRow("EditA3") << QStringList{"taon 3"};
    QTest::newRow("EditSpeedY7") << QStringList{"taon 7"};
    QTest::newRow("Go") << QStringList{"Enter", "Esc"};
    QTest::newRow("Refresh") << QStringList{"F5", "not during a run"};
    QTest::newRow("NewDiff") << QStringList{"Does nothing"};
    QTest::newRow("New1") << QStringList{"Does nothing", "F2"};
    QTest::newRow("EditDifferent") << QStringList{"not used"};
    QTest::newRow("Open1") << QStringList{"F3"};
    QTest::newRow("Exit1") << QStringList{"Alt+X"};
    QTest::newRow("SavePicture1") << QStringList{"F4", "PNG"};
  }
  void say_the_value_behind() {
    QFETCH(QStringList, fragments);
    // Rows name both widgets and menu actions, whose only common base is QObject. That class has
    // no toolTip(), hence the read through the property system below.
    QObject* o = window_->findChild<QObject*>(QTest::currentDataTag());
    QVERIFY(o);
    const QString tip = o->property("toolTip").toString();
    for (const QString& f : fragments) QVERIFY2(tip.contains(f), qPrintable(tip));
  }

  // The tooltip, the window's page and the manual page name each hand-brake by its caption and
  // say the factor the step applies, and the damping it makes, the same way.
  void hand_brake_said_alike_data() {
    QTest::addColumn<int>("brake");
    for (int b = 0; b < 5; ++b) QTest::newRow(qPrintable(QString("Brake%1").arg(b + 1))) << b;
  }
  void hand_brake_said_alike() {
    QFETCH(int, brake);
    quondel::FakeControls controls;
    controls.brake = static_cast<quondel::Brake>(brake);
    // The expected texts are built from the computed factor, so changing a factor fails this test
    // until tooltip, page and manual all follow.
    const quondel::Extended f = quondel::BrakeFactor(controls);
    const QString factor = QString::fromStdString(quondel::ValueToText(f, "."));
    // Two significant digits: a factor of 0.949 gives "5.1", and 0.99994999875 gives "0.005".
    const QString damping = QString::number(double((1 - f) * 100), 'g', 2);
    const QString caption = Find<QAbstractButton>(window_.get(), QTest::currentDataTag())->text();
    // A file that cannot be opened reads as empty text, so the search in it fails instead of
    // passing unnoticed.
    const auto read = [](const char* path) {
      QFile file(QString(QUONDEL_SOURCE_DIR) + "/" + path);
      return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const QString tooltip = Find(window_.get(), QTest::currentDataTag())->toolTip();
    const QString page = read("docs/window.md"), manual = read("packaging/quondel.1");
    QStringList says{QString("\"%1\"").arg(caption)};
    // A factor of exactly 1 leaves the speeds alone, so each of the three places words it without
    // a percentage.
    if (f == 1) {
      says << "(factor 1)";
    } else {
      says << QString("by %1, about %2 % less").arg(factor, damping);
    }
    for (const QString& part : says) QVERIFY2(tooltip.contains(part), qPrintable(tooltip));
    const QString row = f == 1 ? QString("| \"%1\" | 1 | none |").arg(caption)
                               : QString("| \"%1\" | %2 | about %3 % |").arg(caption, factor, damping);
    QVERIFY2(page.contains(row), qPrintable(row));
    // Manual page source writes a hyphen as "\-", so the caption is escaped before the search; the
    // line break must match too.
    const QString entry =
        QString(".B %1\nfactor %2").arg(QString(caption).replace("-", "\\-"), factor) +
        (f == 1 ? QString(": the speeds are kept.") : QString(" per step, about %1 % less.").arg(damping));
    QVERIFY2(manual.contains(entry), qPrintable(entry));
  }

 private:
  std::unique_ptr<TMainForm> window_;
};

QTEST_MAIN(TooltipsTest)
#include "tooltips_test.moc"
