// The window where the user's decimal separator is a comma: the texts it shows, the
// numbers it accepts and the ones it rejects, and the scenario it packs from them.
#include "scenario_window_fixture.h"
#include "state/taon_record.h"

using namespace quondel::ui::test;

class CommaLocaleTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QLocale::system().decimalPoint() != QString(","))
      QSKIP("the de_DE.UTF-8 locale does not give a decimal comma here");
  }
  void init() { window_ = ShownWindow(); }
  void cleanup() { window_.reset(); }

  void startup_time_step() { QCOMPARE(BoxText(window_.get(), "EditDifferent"), QString("0,0005")); }

  void preset_texts_and_record() {
    TMainForm* w = window_.get();
    RefreshWith(w, "System1");
    QCOMPARE(BoxText(w, "EditY5"), QString("-1000,0175"));
    QCOMPARE(BoxText(w, "EditC5"), QString("0,42395"));
    QCOMPARE(BoxText(w, "EditDifferent"), QString("0,0005"));
    // The record takes positions from the texts just shown, read with the comma.
    const auto& record = w->Table().TaonRecord;
    QCOMPARE(quondel::RecordValue(record, quondel::RecordOffset(quondel::Box::Y, 5)), -1000.0175L);
    QCOMPARE(quondel::RecordValue(record, quondel::RecordOffset(quondel::Box::SpeedY, 1)), -5.0L);
  }

  void typed_number_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");  // the box's text, or empty when accepted
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("value");  // of an accepted text
    QTest::newRow("point") << "1.5"
                           << "'1.5' is not a valid floating point value."
                           << "1.5" << 0.0;
    QTest::newRow("comma") << "1,5"
                           << ""
                           << "1,5" << 1.5;
    QTest::newRow("comma and exponent") << "-0,25e1"
                                        << ""
                                        << "-2,5" << -2.5;
    QTest::newRow("thousands point") << "1.000,5"
                                     << "'1.000,5' is not a valid floating point value."
                                     << "1.000,5" << 0.0;
  }
  void typed_number() {
    QFETCH(QString, typed);
    QFETCH(QString, error);
    QFETCH(QString, shown);
    QFETCH(double, value);
    TMainForm* w = window_.get();
    TypeInto(w, "EditSpeedY3", typed);
    const QByteArray record = RecordBytes(w->Table());
    ModalAnswerer dialogs;
    RefreshWith(w, "TableOfData");
    QCOMPARE(BoxText(w, "EditSpeedY3"), shown);
    if (error.isEmpty()) {
      QVERIFY(dialogs.boxes.empty());
      QCOMPARE(w->Table().CurVY[3], static_cast<quondel::Extended>(value));
    } else {
      QCOMPARE(dialogs.boxes.size(), std::size_t{1});
      QCOMPARE(dialogs.boxes[0].title, QString("Quondel"));
      QCOMPARE(dialogs.boxes[0].text, error);
      QCOMPARE(RecordBytes(w->Table()), record);
    }
  }

 private:
  std::unique_ptr<TMainForm> window_;
};

// The locale is the user's: it has to be in place before the application reads it.
int main(int argc, char** argv) {
  qputenv("LC_ALL", "de_DE.UTF-8");
  qputenv("LANG", "de_DE.UTF-8");
  QApplication app(argc, argv);
  CommaLocaleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "comma_locale_test.moc"
