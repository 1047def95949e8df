// Go and Stop in the window: the three looks, Enter and Esc, steps made and not made,
// closing during a run, an error that halts a run, a run nested inside another.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "window_fixture.h"

using namespace quondel::ui::test;

namespace {

struct RunLook {
  QString go;
  bool go_is_default;
  QColor red, lime;
  bool refresh, open;
  bool operator==(const RunLook&) const = default;
};

const RunLook kStartupLook{"Go", true, QColor(128, 0, 0), QColor(0, 128, 0), true, true};
const RunLook kRunningLook{"Stop", false, QColor(255, 0, 0), QColor(0, 128, 0), false, false};
const RunLook kStoppedLook{"Go", true, QColor(128, 0, 0), QColor(0, 255, 0), true, true};

}  // namespace

namespace QTest {
template <>
char* toString(const RunLook& look) {
  return qstrdup(QString("%1 default=%2 red=%3 lime=%4 refresh=%5 open=%6")
                     .arg(look.go)
                     .arg(look.go_is_default)
                     .arg(look.red.name(), look.lime.name())
                     .arg(look.refresh)
                     .arg(look.open)
                     .toLatin1());
}
}  // namespace QTest

class RunControlTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { window_ = ShownWindow(); }
  void cleanup() { window_.reset(); }

  void looks_of_the_three_states() {
    QCOMPARE(Look(), kStartupLook);
    RunLook during;
    AtStep at(window_.get(), 2, [&] {
      during = Look();
      Go()->click();
    });
    Go()->click();
    QCOMPARE(during, kRunningLook);
    QCOMPARE(Look(), kStoppedLook);
    QVERIFY(window_->Table().Stopped);
  }

  // Enter presses Go from any control that is not a push button; Esc then stops the run.
  void enter_starts_and_esc_stops_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("edit box") << "EditA7";
    QTest::newRow("time step") << "EditDifferent";
    QTest::newRow("radio button") << "System3";
    QTest::newRow("check box") << "ShowTime";
    QTest::newRow("page control") << "PageControl1";
  }
  void enter_starts_and_esc_stops() {
    QFETCH(QString, focus);
    QWidget* target = Find(window_.get(), focus.toLatin1());
    if (auto* pages = qobject_cast<QTabWidget*>(target)) target = pages->tabBar();
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    std::int64_t at_stop = -1;
    AtStep at(window_.get(), 3, [&] {
      at_stop = window_->Table().TimeCount;
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QTest::keyClick(target, Qt::Key_Return);
    QCOMPARE(window_->Table().TimeCount, at_stop);
    QVERIFY(at_stop >= 3);
    QCOMPARE(Look(), kStoppedLook);
  }

  void enter_on_new_different_starts_nothing_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
  }
  void enter_on_new_different_starts_nothing() {
    QFETCH(int, key);
    auto* new_diff = Find<QPushButton>(window_.get(), "NewDiff");
    new_diff->setFocus();
    AtStep stop_any_run(window_.get(), 1, [this] { Go()->click(); });
    QTest::keyClick(new_diff, Qt::Key(key));
    QCOMPARE(window_->Table().TimeCount, 0);
    QVERIFY(window_->Table().Stopped);
    QCOMPARE(Look(), kStartupLook);
  }

  void esc_while_idle_does_nothing() {
    Find(window_.get(), "EditA1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(Look(), kStartupLook);
    QCOMPARE(window_->Table().TimeCount, 0);
  }

  void stop_at_once_still_makes_a_step() {
    QTimer::singleShot(0, window_.get(), [this] { Go()->click(); });
    Go()->click();
    QVERIFY(window_->Table().TimeCount >= 1);
    QVERIFY(window_->Table().Stopped);
  }

  void no_step_after_stop() {
    Find<QAbstractButton>(window_.get(), "ShowTime")->click();
    std::int64_t at_stop = -1;
    AtStep at(window_.get(), 25, [&] {
      Go()->click();
      at_stop = window_->Table().TimeCount;
    });
    Go()->click();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    QCOMPARE(window_->Table().TimeCount, at_stop);
    QCOMPARE(Find<QLabel>(window_.get(), "LTime")->text(), QString::number(at_stop));
  }

  void refresh_and_open_are_out_of_reach_during_a_run() {
    BoxAnswerer dialogs;
    std::int64_t count_after_refresh = -1;
    AtStep at(window_.get(), 3, [&] {
      QTest::mouseClick(Find<QToolButton>(window_.get(), "Refresh"), Qt::LeftButton);
      QTest::keyClick(window_.get(), Qt::Key_F3);
      QTest::keyClick(window_.get(), Qt::Key_F5);
      count_after_refresh = window_->Table().TimeCount;
      Go()->click();
    });
    Go()->click();
    QVERIFY(dialogs.seen.empty());
    QVERIFY(count_after_refresh >= 3);  // Refresh would have set it to 0
  }

  // F5 then Enter at once: the Refresh is made before the run starts, never inside it.
  void f5_then_go_refreshes_before_the_run() {
    Find<QAbstractButton>(window_.get(), "System1")->click();
    Find(window_.get(), "EditA7")->setFocus();
    std::int64_t at_step = -1;
    QString a3;
    AtStep look(window_.get(), 1, [&] {
      at_step = window_->Table().TimeCount;
      a3 = Find<QLineEdit>(window_.get(), "EditA3")->text();
    });
    AtStep stop(window_.get(), 300, [this] { Go()->click(); });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(at_step >= 1);
    QCOMPARE(a3, QString("0"));                  // System1 was loaded before the first step
    QVERIFY(window_->Table().TimeCount >= 300);  // and not again during the run
  }

  // Refresh takes no focus; F5 presses it from wherever the focus is, once a run has stopped.
  void f5_presses_refresh_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("edit box") << "EditA7";
    QTest::newRow("radio button") << "System3";
    QTest::newRow("Go") << "Go";
  }
  void f5_presses_refresh() {
    QFETCH(QString, focus);
    Find<QAbstractButton>(window_.get(), "System1")->click();
    AtStep stop(window_.get(), 5, [this] { Go()->click(); });
    Go()->click();
    QVERIFY(window_->Table().TimeCount >= 5);
    Find(window_.get(), focus.toLatin1())->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QCOMPARE(window_->Table().TimeCount, 0);
    QCOMPARE(Find<QLineEdit>(window_.get(), "EditA3")->text(), QString("0"));  // System1's table
    QCOMPARE(Look(), kStoppedLook);
  }

  void closing_during_a_run_data() {
    QTest::addColumn<bool>("by_menu");
    QTest::newRow("Alt+X") << true;
    QTest::newRow("close box") << false;
  }
  void closing_during_a_run() {
    QFETCH(bool, by_menu);
    std::int64_t at_close = -1;
    AtStep at(window_.get(), 5, [&] {
      at_close = window_->Table().TimeCount;
      if (by_menu)
        QTest::keyClick(window_.get(), Qt::Key_X, Qt::AltModifier);
      else
        window_->close();
    });
    BoxAnswerer boxes;
    Go()->click();
    QVERIFY(!window_->isVisible());
    QVERIFY(window_->Table().Stopped);
    QCOMPARE(window_->Table().TimeCount, at_close);
    QVERIFY(boxes.seen.empty());
  }

  // A number that is no number halts the run: the box tells it once, the running look
  // stays; one press shows Go without a step, the next starts a run that fails at once.
  void bad_parameter_halts_the_run() {
    BoxAnswerer boxes;
    AtStep at(window_.get(), 3, [this] { Find<QLineEdit>(window_.get(), "EditA2")->setText("2x"); });
    Go()->click();
    QCOMPARE(boxes.seen.size(), std::size_t{1});
    QCOMPARE(boxes.seen[0].title, QString("Quondel"));
    QCOMPARE(boxes.seen[0].text, QString("'2x' is not a valid floating point value."));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(boxes.seen[0].buttons, 1);
    QVERIFY(boxes.seen[0].width >= quondel::ui::kErrorBoxMinimumWidth);  // the title is not cut
    QCOMPARE(Look(), kRunningLook);
    QVERIFY(!window_->Table().Stopped);
    const std::int64_t halted_at = window_->Table().TimeCount;

    QTest::keyClick(Find(window_.get(), "EditA1"), Qt::Key_Escape);  // Go is still the cancel button
    QCOMPARE(Look(), kStoppedLook);
    QVERIFY(window_->Table().Stopped);
    QCOMPARE(window_->Table().TimeCount, halted_at);

    Go()->click();
    QCOMPARE(boxes.seen.size(), std::size_t{2});
    QCOMPARE(window_->Table().TimeCount, halted_at + 1);
    QCOMPARE(Look(), kRunningLook);
  }

  // Closing the box, repainting and showing the window again report nothing more.
  void bad_parameter_is_reported_once() {
    BoxAnswerer boxes;
    AtStep at(window_.get(), 2, [this] { Find<QLineEdit>(window_.get(), "EditA1")->setText(""); });
    Go()->click();
    window_->repaint();
    window_->hide();
    window_->show();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    QCOMPARE(boxes.seen.size(), std::size_t{1});
    QCOMPARE(boxes.seen[0].text, QString("'' is not a valid floating point value."));
  }

  // A stop and a start in one pass of message processing nest a run inside the first;
  // stopping the inner one ends both, with no further step.
  void nested_run() {
    std::int64_t at_inner_stop = -1, inner_returned_at = -1;
    AtStep restart(window_.get(), 3, [&] {
      Go()->click();
      Go()->click();  // returns only when the inner run has ended
      inner_returned_at = window_->Table().TimeCount;
    });
    AtStep stop(window_.get(), 10, [&] {
      at_inner_stop = window_->Table().TimeCount;
      Go()->click();
    });
    Go()->click();
    QVERIFY(at_inner_stop >= 10);
    QCOMPARE(inner_returned_at, at_inner_stop);
    QCOMPARE(window_->Table().TimeCount, at_inner_stop);
    QVERIFY(window_->Table().Stopped);
    QCOMPARE(Look(), kStoppedLook);
  }

  // The inner run's failure is told once; the outer run then fails alike and is halted
  // without a second box.
  void nested_runs_fail_once() {
    BoxAnswerer boxes;
    AtStep restart(window_.get(), 3, [&] {
      Go()->click();
      Find<QLineEdit>(window_.get(), "EditA3")->setText("abc");
      Go()->click();
    });
    Go()->click();
    QCOMPARE(boxes.seen.size(), std::size_t{1});
    QCOMPARE(Look(), kRunningLook);
    QVERIFY(!window_->Table().Stopped);
  }

 private:
  QPushButton* Go() const { return Find<QPushButton>(window_.get(), "Go"); }
  RunLook Look() const {
    return {Go()->text(),
            Go()->isDefault(),
            Find<quondel::ui::CircleShape>(window_.get(), "ShapeRed")->brushColour(),
            Find<quondel::ui::CircleShape>(window_.get(), "ShapeLime")->brushColour(),
            Find(window_.get(), "Refresh")->isEnabled(),
            Find<QAction>(window_.get(), "Open1")->isEnabled()};
  }

  std::unique_ptr<TMainForm> window_;
};

QTEST_MAIN(RunControlTest)
#include "run_control_test.moc"
