// File > Open and Save as ... through their dialogs: the dialogs' settings, a scenario
// saved and opened again, replacing without asking, cancelling, and a failed open.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include "window_fixture.h"

using namespace quondel::ui::test;

namespace {

// Answers the next file dialog named name: chooses file, or cancels when file is empty.
class FileDialogAnswerer : public QObject {
 public:
  FileDialogAnswerer(const char* name, QString file) : name_(name), file_(std::move(file)) {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || dialog->objectName() != name_) return;
      timer_.stop();
      answered = true;
      if (file_.isEmpty()) return dialog->reject();
      // Typed into the name box, as a user does, then its Open or Save button.
      const QFileInfo file(file_);
      dialog->setDirectory(file.absolutePath());
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(file.fileName());
      QMetaObject::invokeMethod(dialog, "accept");
    });
    timer_.start();
  }
  bool answered = false;

 private:
  QString name_, file_;
  QTimer timer_;
};

}  // namespace

class FileMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    window_ = ShownWindow();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }
  void cleanup() {
    window_.reset();
    dir_.reset();
  }

  void dialogs_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("OpenDialog") << int(QFileDialog::AcceptOpen);
    QTest::newRow("SaveDialog") << int(QFileDialog::AcceptSave);
  }
  void dialogs() {
    QFETCH(int, mode);
    auto* dialog = Find<QFileDialog>(window_.get(), QTest::currentDataTag());
    QVERIFY(dialog);
    QCOMPARE(int(dialog->acceptMode()), mode);
    QCOMPARE(dialog->nameFilters(), QStringList{"Two taons (*.elec)"});
    QCOMPARE(dialog->defaultSuffix(), QString("elec"));
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    if (mode == QFileDialog::AcceptSave) QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    if (mode == QFileDialog::AcceptOpen) QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
  }

  // Saved under a name typed without its extension, replacing a file there without
  // asking, and read back by F3 into the boxes.
  void save_then_open() {
    const QString path = dir_->filePath("scene.elec");
    {
      QFile old(path);
      QVERIFY(old.open(QIODevice::WriteOnly));
      old.write("an older file of another length");
    }
    BoxAnswerer boxes(false);
    FileDialogAnswerer save("SaveDialog", dir_->filePath("scene"));
    Find<QAction>(window_.get(), "Save1")->trigger();
    QVERIFY(save.answered);
    QCOMPARE(QFileInfo(path).size(), 576);

    Find<QLineEdit>(window_.get(), "EditX1")->setText("7");
    Find<QLineEdit>(window_.get(), "EditDifferent")->setText("1");
    window_->activateWindow();  // the offscreen platform leaves no window active after a dialog
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    FileDialogAnswerer open("OpenDialog", path);
    QTest::keyClick(window_.get(), Qt::Key_F3);
    QVERIFY(open.answered);
    QVERIFY(boxes.seen.empty());
    QCOMPARE(Find<QLineEdit>(window_.get(), "EditX1")->text(), QString("-12"));
    QCOMPARE(Find<QLineEdit>(window_.get(), "EditDifferent")->text(), Typed("0.0005"));
    QCOMPARE(window_->Field()->image().pixel(156, 477), qRgb(0, 255, 0));
  }

  void cancelled_dialogs_do_nothing() {
    BoxAnswerer boxes(false);
    Find<QLineEdit>(window_.get(), "EditX1")->setText("7");
    FileDialogAnswerer open("OpenDialog", "");
    Find<QAction>(window_.get(), "Open1")->trigger();
    FileDialogAnswerer save("SaveDialog", "");
    Find<QAction>(window_.get(), "Save1")->trigger();
    QVERIFY(open.answered && save.answered);
    QVERIFY(boxes.seen.empty());
    QCOMPARE(Find<QLineEdit>(window_.get(), "EditX1")->text(), QString("7"));
    QVERIFY(QDir(dir_->path()).isEmpty());
  }

  void opening_a_missing_file_is_reported() {
    BoxAnswerer boxes(false);
    FileDialogAnswerer open("OpenDialog", dir_->filePath("absent.elec"));
    Find<QAction>(window_.get(), "Open1")->trigger();
    QCOMPARE(boxes.seen.size(), std::size_t{1});
    QCOMPARE(boxes.seen[0].title, QString("Quondel"));
    QCOMPARE(boxes.seen[0].text, QString("File not found."));
    QCOMPARE(Find<QLineEdit>(window_.get(), "EditX1")->text(), QString("-12"));
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;  // a fresh folder for each test
  std::unique_ptr<TMainForm> window_;
};

QTEST_MAIN(FileMenuTest)
#include "file_menu_test.moc"
