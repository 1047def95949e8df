// Every control of the panel and every menu item tells what it does, with the value behind it.
#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

#include "window_fixture.h"

using namespace quondel::ui::test;

class TooltipsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { window_ = ShownWindow(); }
  void cleanupTestCase() { window_.reset(); }

  void every_control_and_item_has_one() {
    QStringList missing;
    for (auto* w : window_->findChildren<QWidget*>()) {
      if (qobject_cast<QTabBar*>(w->parentWidget())) continue;  // the tab bar's own scroll buttons
      const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                           qobject_cast<quondel::ui::CircleShape*>(w) || w->objectName() == "LTime";
      if (control && !w->objectName().isEmpty() && !w->objectName().startsWith("qt_") &&
          w->toolTip().isEmpty())
        missing << w->objectName();
    }
    auto* pages = Find<QTabWidget>(window_.get(), "PageControl1");
    for (int i = 0; i < pages->count(); ++i)
      if (pages->tabToolTip(i).isEmpty()) missing << "tab " + pages->tabText(i);
    auto* file = Find<QMenu>(window_.get(), "File1");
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
    QTest::newRow("Open1") << QStringList{"F3"};
    QTest::newRow("Exit1") << QStringList{"Alt+X"};
    QTest::newRow("SavePicture1") << QStringList{"F4", "PNG"};
  }
  void say_the_value_behind() {
    QFETCH(QStringList, fragments);
    QObject* o = window_->findChild<QObject*>(QTest::currentDataTag());
    QVERIFY(o);
    const QString tip = o->property("toolTip").toString();
    for (const QString& f : fragments) QVERIFY2(tip.contains(f), qPrintable(tip));
  }

 private:
  std::unique_ptr<TMainForm> window_;
};

QTEST_MAIN(TooltipsTest)
#include "tooltips_test.moc"
