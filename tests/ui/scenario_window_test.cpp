// Scenarios through the window: each preset and the table of data loaded by Refresh, run,
// saved through the Save dialog and opened again through the Open dialog; cancelled and
// failed dialogs; the File menu during a run; a table of data that holds no number.
#include <QDir>

#include "scenario_window_fixture.h"

using namespace quondel::ui::test;

class ScenarioWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    window_ = ShownWindow();
    dir_ = std::make_unique<TestFolder>();
  }
  void cleanup() {
    window_.reset();
    dir_.reset();
  }

  void saved_and_opened_again_data() {
    QTest::addColumn<QString>("structure");
    QTest::addColumn<QStringList>("shown");  // box=decimal, as Refresh shows it
    QTest::addColumn<QString>("other");      // loaded between the Save and the Open
    QTest::newRow("System1") << "System1"
                             << QStringList{"EditY5=-1000.0175", "EditC5=0.42395", "EditSpeedY1=-5",
                                            "EditSpeedY2=-5", "EditY3=2500.3"}
                             << "System7";
    QTest::newRow("System2") << "System2" << QStringList{"EditA2=6", "EditX3=4.47", "EditY3=1000.215"}
                             << "System7";
    QTest::newRow("System3") << "System3" << QStringList{"EditB3=0.6", "EditSpeedY3=-2", "EditA4=0"}
                             << "System7";
    QTest::newRow("System4") << "System4" << QStringList{"EditA4=2", "EditX4=-11.7", "EditY4=24.7"}
                             << "System7";
    QTest::newRow("System5") << "System5" << QStringList{"EditA6=0", "EditY6=2400.7", "EditSpeedY6=-5"}
                             << "System7";
    QTest::newRow("System6") << "System6" << QStringList{"EditA6=2", "EditX6=-12.3", "EditSpeedY6=-2"}
                             << "System7";
    QTest::newRow("System7") << "System7" << QStringList{"EditA7=2", "EditB7=0.6", "EditX7=12.3"}
                             << "System1";
    QTest::newRow("System8") << "System8" << QStringList{"EditA2=10", "EditSpeedY2=-5", "EditD2=25"}
                             << "System7";
    QTest::newRow("System9") << "System9" << QStringList{"EditA2=20", "EditC7=1", "EditB7=2.718"}
                             << "System7";
    QTest::newRow("TableOfData") << "TableOfData"
                                 << QStringList{"EditY6=2400.7", "EditY7=1020.175", "EditSpeedY1=0",
                                                "EditSpeedX3=1.5"}
                                 << "System7";
  }
  // Refresh, a run, Save; another scenario and a run of it; Open brings the saved one
  // back into the table, the boxes and the field, and the count goes on.
  void saved_and_opened_again() {
    QFETCH(QString, structure);
    QFETCH(QStringList, shown);
    QFETCH(QString, other);
    TMainForm* w = window_.get();
    QTest::mouseClick(Find<QCheckBox>(w, "ShowTime"), Qt::LeftButton);
    if (structure == "TableOfData") TypeInto(w, "EditSpeedX3", Typed("1.50"));
    RefreshWith(w, structure.toLatin1());
    for (const QString& pair : shown) {
      const QStringList box = pair.split('=');
      QCOMPARE(BoxText(w, box[0]), Typed(box[1]));
    }
    QCOMPARE(BoxText(w, "EditDifferent"), Typed("0.0005"));
    QCOMPARE(Find<QLabel>(w, "LTime")->text(), QString("0"));
    const Scene loaded = Scene::Of(w);

    RunSteps(w, 300);
    QVERIFY(w->Table().TimeCount >= 300);
    QCOMPARE(Find<QLabel>(w, "LTime")->text(), QString::number(w->Table().TimeCount));
    const QString first = dir_->filePath("first.elec");
    ModalAnswerer dialogs({{"SaveDialog", first, true}});
    ChooseFromMenu(w, "Save1");
    QVERIFY(dialogs.AllAnswered());
    QCOMPARE(FileBytes(first).size(), qsizetype(quondel::kTaonRecordSize));
    QCOMPARE(FileBytes(first), RecordBytes(w->Table()));
    QCOMPARE(FileBytes(first), loaded.record);

    RefreshWith(w, other.toLatin1());
    RunSteps(w, 40);
    const Scene before_open = Scene::Of(w);
    QVERIFY(before_open.texts != loaded.texts);
    QVERIFY(before_open.field != loaded.field);

    dialogs.Queue({"OpenDialog", first, true});
    QTest::keyClick(w, Qt::Key_F3);
    QVERIFY(dialogs.AllAnswered());
    const Scene opened = Scene::Of(w);
    QCOMPARE(QString::fromStdString(opened.table), QString::fromStdString(loaded.table));
    QCOMPARE(opened.record, loaded.record);
    QCOMPARE(opened.texts, loaded.texts);
    QVERIFY2(opened.field == loaded.field, "the field does not show the saved taons alone");
    QCOMPARE(opened.time_count, before_open.time_count);
    QCOMPARE(opened.time_caption, before_open.time_caption);
    QVERIFY(Find<QRadioButton>(w, other.toLatin1())->isChecked());

    const QString second = dir_->filePath("second.elec");
    dialogs.Queue({"SaveDialog", second, true});
    ChooseFromMenu(w, "Save1");
    QVERIFY(dialogs.AllAnswered());
    QCOMPARE(FileBytes(second), FileBytes(first));
    QVERIFY(dialogs.boxes.empty());
    QCOMPARE(dialogs.unexpected, QStringList());
  }

  void cancelled_dialog_changes_nothing_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("way");  // F3, or the menu item chosen
    QTest::newRow("Open by F3") << "OpenDialog"
                                << "F3";
    QTest::newRow("Open from the menu") << "OpenDialog"
                                        << "Open1";
    QTest::newRow("Save from the menu") << "SaveDialog"
                                        << "Save1";
  }
  // The name of a saved scenario is typed into the dialog, then Cancel is pressed.
  void cancelled_dialog_changes_nothing() {
    QFETCH(QString, dialog);
    QFETCH(QString, way);
    TMainForm* w = window_.get();
    const QString kept = dir_->filePath("kept.elec");
    ModalAnswerer dialogs({{"SaveDialog", kept, true}});
    RefreshWith(w, "System3");
    ChooseFromMenu(w, "Save1");
    const QByteArray kept_bytes = FileBytes(kept);
    QCOMPARE(kept_bytes.size(), qsizetype(quondel::kTaonRecordSize));
    RefreshWith(w, "System1");
    RunSteps(w, 40);
    const Scene before = Scene::Of(w);

    dialogs.Queue({dialog, kept, false});
    if (way == "F3")
      QTest::keyClick(w, Qt::Key_F3);
    else
      ChooseFromMenu(w, way.toLatin1());
    QVERIFY(dialogs.AllAnswered());
    QCOMPARE(Scene::Of(w).DiffersFrom(before), QString());
    QCOMPARE(FileBytes(kept), kept_bytes);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"kept.elec"});
    QVERIFY(dialogs.boxes.empty());
    QCOMPARE(dialogs.unexpected, QStringList());
  }

  void open_of_a_missing_file() {
    TMainForm* w = window_.get();
    RefreshWith(w, "System2");
    RunSteps(w, 40);
    const Scene before = Scene::Of(w);
    const QString missing = dir_->filePath("missing.elec");
    ModalAnswerer dialogs({{"OpenDialog", missing, true}});
    QTest::keyClick(w, Qt::Key_F3);
    QVERIFY(dialogs.AllAnswered());
    QCOMPARE(dialogs.boxes.size(), std::size_t{1});
    QCOMPARE(dialogs.boxes[0].title, QString("Quondel"));
    QCOMPARE(dialogs.boxes[0].text, QString("File not found."));
    QCOMPARE(dialogs.boxes[0].icon, QMessageBox::Critical);
    QCOMPARE(dialogs.boxes[0].buttons, 1);
    QCOMPARE(Scene::Of(w).DiffersFrom(before), QString());
    QVERIFY(!QFile::exists(missing));
    QCOMPARE(dialogs.unexpected, QStringList());
  }

  // Open is out of reach by key and by menu; Save between two steps writes the scenario
  // of the last Refresh, and the run goes on after it.
  void file_menu_during_a_run() {
    TMainForm* w = window_.get();
    RefreshWith(w, "System1");
    const QByteArray at_refresh = RecordBytes(w->Table());
    const QString path = dir_->filePath("during.elec");
    ModalAnswerer dialogs;
    bool open_enabled = true;
    std::int64_t saved_at = -1;
    AtStep save(w, 100, [&] {
      open_enabled = Find<QAction>(w, "Open1")->isEnabled();
      QTest::keyClick(w, Qt::Key_F3);
      ChooseFromMenu(w, "Open1");
      dialogs.Queue({"SaveDialog", path, true});
      ChooseFromMenu(w, "Save1");
      saved_at = w->Table().TimeCount;
    });
    auto* go = Find<QPushButton>(w, "Go");
    When stop([&] { return saved_at >= 0 && w->Table().TimeCount >= saved_at + 50; }, [go] { go->click(); });
    go->click();

    QVERIFY(!open_enabled);
    QCOMPARE(dialogs.unexpected, QStringList());  // an Open dialog would show here
    QVERIFY(dialogs.AllAnswered());
    QVERIFY(dialogs.boxes.empty());
    QCOMPARE(FileBytes(path), at_refresh);
    QVERIFY(w->Table().TimeCount >= saved_at + 50);
    QVERIFY(w->Table().PosY[1] < 25.0L);  // the run has moved taon 1 away from what was saved
    QVERIFY(Find<QAction>(w, "Open1")->isEnabled());
  }

  void table_of_data_that_holds_no_number_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("letters") << "abc";
    QTest::newRow("markup") << "<b>2</b>";
  }
  // The box tells of the text at each Refresh; the program goes on, and a number typed
  // in its place loads.
  void table_of_data_that_holds_no_number() {
    QFETCH(QString, typed);
    TMainForm* w = window_.get();
    RefreshWith(w, "TableOfData");
    RunSteps(w, 20);
    TypeInto(w, "EditA2", typed);
    const Scene before = Scene::Of(w);
    ModalAnswerer dialogs;
    for (std::size_t refresh = 1; refresh <= 2; ++refresh) {
      ClickRefresh(w);
      QCOMPARE(dialogs.boxes.size(), refresh);
      const ModalAnswerer::Box& box = dialogs.boxes.back();
      QCOMPARE(box.title, QString("Quondel"));
      QCOMPARE(box.text, QString("'%1' is not a valid floating point value.").arg(typed));
      QCOMPARE(box.icon, QMessageBox::Critical);
      QCOMPARE(box.buttons, 1);
      const Scene after = Scene::Of(w);
      QCOMPARE(after.record, before.record);
      QCOMPARE(after.texts, before.texts);
      QCOMPARE(after.time_count, before.time_count);
      QCOMPARE(after.time_caption, before.time_caption);
      QVERIFY2(after.field == before.field, "the field was redrawn");
    }
    // A typed text that looks like markup is shown as it stands, tags and all.
    QVERIFY2(dialogs.boxes.back().literal, "the box does not show the typed text as it stands");

    TypeInto(w, "EditA2", Typed("3.50"));
    ClickRefresh(w);
    QCOMPARE(dialogs.boxes.size(), std::size_t{2});
    QCOMPARE(BoxText(w, "EditA2"), Typed("3.5"));
    QCOMPARE(w->Table().ParamA[2], 3.5L);
    QCOMPARE(w->Table().TimeCount, 0);
    RunSteps(w, 20);
    QCOMPARE(dialogs.boxes.size(), std::size_t{2});
    QVERIFY(w->Table().TimeCount >= 20);
    QCOMPARE(dialogs.unexpected, QStringList());
  }

 private:
  std::unique_ptr<TMainForm> window_;
  std::unique_ptr<TestFolder> dir_;
};

QTEST_MAIN(ScenarioWindowTest)
#include "scenario_window_test.moc"
