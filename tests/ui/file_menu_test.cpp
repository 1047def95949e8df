// File > Open and Save as ... through their dialogs: the dialogs' settings, a scenario
// saved and opened again, replacing without asking, cancelling, and a failed open.
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <optional>

#include "window_fixture.h"

using namespace quondel::ui::test;

namespace {

// Answers the next file dialog named name: chooses file, or cancels when file is empty.
class FileDialogAnswerer : public QObject {
 public:
  // Triggering a menu item blocks in the dialog's own event loop, so the answer has to come from a
  // timer that fires inside that loop. Construct this before the trigger, and keep it alive until
  // the trigger returns.
  FileDialogAnswerer(const char* name, QString file) : name_(name), file_(std::move(file)) {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] {
      // Until the dialog is up there is no modal widget, or a different one; the cast or the name
      // check then fails and the next tick tries again.
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog || dialog->objectName() != name_) return;
      // Stopped before answering, so that one object answers one dialog and no further tick acts
      // while that dialog closes.
      timer_.stop();
      // Says that a dialog of this name appeared, not that the file was then read or written.
      answered = true;
      if (file_.isEmpty()) return dialog->reject();
      // Typed into the name box, as a user does, then its Open or Save button.
      const QFileInfo file(file_);
      // The folder is set apart from the name, so the name box gets just the last part of the
      // path. "fileNameEdit" belongs to Qt's own dialog; a native one would have no such child.
      dialog->setDirectory(file.absolutePath());
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(file.fileName());
      // accept() is protected in QFileDialog, so it is called by name through the meta-object.
      QMetaObject::invokeMethod(dialog, "accept");
    });
    timer_.start();
  }
  bool answered = false;

 private:
  QString name_, file_;
  QTimer timer_;
};

// True only when the file opened and took all the bytes. The QFile closes on return, so its
// contents are on disk before a test goes on.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

// Each test drives the menu on a fresh window and a fresh folder. The order is the same
// throughout: first the object that will answer the dialog, then the trigger, which returns after
// the dialog has closed, then the checks. A BoxAnswerer alive during the trigger collects message
// boxes, so an empty list means neither a question nor an error came up.
class FileMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    window_ = ShownWindow();
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }
  void cleanup() {
    // The window goes first, so nothing of it is left when QTemporaryDir deletes the folder.
    window_.reset();
    dir_.reset();
  }

  void dialogs_data() {
    // The row's name doubles as the object name expected of the dialog.
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("OpenDialog") << "Open1" << int(QFileDialog::AcceptOpen) << "Two taons (*.elec)"
                                << "elec";
    QTest::newRow("SaveDialog") << "Save1" << int(QFileDialog::AcceptSave) << "Two taons (*.elec)"
                                << "elec";
    QTest::newRow("SavePictureDialog") << "SavePicture1" << int(QFileDialog::AcceptSave) << "Picture (*.png)"
                                       << "png";
  }
  void dialogs() {
    QFETCH(QString, item);
    QFETCH(int, mode);
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    // Copied while the dialog is up, since trigger() returns after it has closed. The checks wait
    // until then, so that a failing one cannot leave the dialog open.
    struct Settings {
      QString name;
      int mode, file_mode;
      QStringList filters;
      QString suffix;
      bool non_native, no_overwrite_question;
    };
    // Stays empty if no file dialog appeared, which the QVERIFY after the trigger reports.
    std::optional<Settings> seen;
    When open([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
              [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                seen = Settings{dialog->objectName(),
                                int(dialog->acceptMode()),
                                int(dialog->fileMode()),
                                dialog->nameFilters(),
                                dialog->defaultSuffix(),
                                dialog->testOption(QFileDialog::DontUseNativeDialog),
                                dialog->testOption(QFileDialog::DontConfirmOverwrite)};
                dialog->reject();
              });
    Find<QAction>(window_.get(), item.toLatin1())->trigger();
    QVERIFY(seen);
    QCOMPARE(seen->name, QString(QTest::currentDataTag()));
    QCOMPARE(seen->mode, mode);
    // AnyFile holds for opening too: a name that does not exist can be chosen, and the program
    // itself answers "File not found."
    QCOMPARE(seen->file_mode, int(QFileDialog::AnyFile));
    QCOMPARE(seen->filters, QStringList{filter});
    QCOMPARE(seen->suffix, suffix);
    QVERIFY(seen->non_native);
    // The overwrite question is switched off just for the two saving dialogs.
    QCOMPARE(seen->no_overwrite_question, mode == QFileDialog::AcceptSave);
  }

  // The next dialog opens where the last file was chosen.
  void dialogs_remember_the_folder() {
    // The folder is chosen in the Save dialog and looked for in the Open dialog, so the two have
    // to share it.
    FileDialogAnswerer save("SaveDialog", dir_->filePath("scene"));
    Find<QAction>(window_.get(), "Save1")->trigger();
    QString folder;
    When open([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
              [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                folder = dialog->directory().absolutePath();
                dialog->reject();
              });
    Find<QAction>(window_.get(), "Open1")->trigger();
    QCOMPARE(folder, QDir(dir_->path()).absolutePath());
  }

  // Saved under a name typed without its extension, replacing a file there without
  // asking, and read back by F3 into the boxes.
  void save_then_open() {
    // The name chosen below is "scene", without its extension. Finding 576 bytes at scene.elec
    // shows both that the suffix was added and that the 31 bytes of the older file were replaced
    // as a whole.
    const QString path = dir_->filePath("scene.elec");
    QVERIFY(WriteFile(path, "an older file of another length"));
    BoxAnswerer boxes(false);
    FileDialogAnswerer save("SaveDialog", dir_->filePath("scene"));
    Find<QAction>(window_.get(), "Save1")->trigger();
    QVERIFY(save.answered);
    QCOMPARE(QFileInfo(path).size(), 576);

    // Both boxes are changed after saving, so the values checked at the end, -12 and 0.0005, can
    // come only from the file.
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
    // This is where taon 1 stands at start-up, in lime: opening also draws the field, not just
    // fills the boxes.
    QCOMPARE(window_->Field()->image().pixel(156, 477), qRgb(0, 255, 0));
  }

  // The picture holds the field as shown, trails included, and replaces an older one.
  void save_picture_writes_the_field_as_shown() {
    Find<QAbstractButton>(window_.get(), "System3")->click();
    Find<QAbstractButton>(window_.get(), "Refresh")->click();
    {
      // AtStep clicks Go at step 3000, which ends the run started by the next line. The block
      // destroys it before any dialog opens.
      AtStep stop(window_.get(), 3000, [this] { Find<QPushButton>(window_.get(), "Go")->click(); });
      Find<QPushButton>(window_.get(), "Go")->click();
    }
    const QString path = dir_->filePath("field.png");
    QVERIFY(WriteFile(path, "an older picture"));
    BoxAnswerer boxes(false);
    FileDialogAnswerer save("SavePictureDialog", dir_->filePath("field"));
    QTest::keyClick(window_.get(), Qt::Key_F4);
    QVERIFY(save.answered);
    QVERIFY(boxes.seen.empty());
    // Naming the format makes the load fail unless the contents really are PNG, whatever the
    // extension says.
    const QImage picture(path, "PNG");
    // The width is the window's 791 less the 298 of Panel1.
    QCOMPARE(picture.size(), QSize(493, 526));
    // Loading may pick another pixel format, so the picture is converted before the two images are
    // compared.
    QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), window_->Field()->shown());
    int lit = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) lit += picture.pixel(x, y) != qRgb(0, 0, 0);
    QVERIFY(lit > 10);  // trails, not only the taons

    // A link that leads back to itself can be named but never written.
    QVERIFY(QFile::link("loop.png", dir_->filePath("loop.png")));
    FileDialogAnswerer failing("SavePictureDialog", dir_->filePath("loop.png"));
    Find<QAction>(window_.get(), "SavePicture1")->trigger();
    // boxes has been listening since before the first save and was still empty then, so this one
    // box belongs to the failed save.
    QCOMPARE(boxes.seen.size(), std::size_t{1});
    QCOMPARE(boxes.seen[0].text, QString("Invalid filename."));
  }

  void cancelled_dialogs_do_nothing() {
    BoxAnswerer boxes(false);
    Find<QLineEdit>(window_.get(), "EditX1")->setText("7");
    // An empty name makes the answerer reject the dialog.
    FileDialogAnswerer open("OpenDialog", "");
    Find<QAction>(window_.get(), "Open1")->trigger();
    FileDialogAnswerer save("SaveDialog", "");
    Find<QAction>(window_.get(), "Save1")->trigger();
    QVERIFY(open.answered && save.answered);
    QVERIFY(boxes.seen.empty());
    QCOMPARE(Find<QLineEdit>(window_.get(), "EditX1")->text(), QString("7"));
    // The cancelled save must leave no file behind, not even an empty one.
    QVERIFY(QDir(dir_->path()).isEmpty());
  }

  void opening_a_missing_file_is_reported() {
    BoxAnswerer boxes(false);
    FileDialogAnswerer open("OpenDialog", dir_->filePath("absent.elec"));
    Find<QAction>(window_.get(), "Open1")->trigger();
    QCOMPARE(boxes.seen.size(), std::size_t{1});
    QCOMPARE(boxes.seen[0].title, QString("Quondel"));
    QCOMPARE(boxes.seen[0].text, QString("File not found."));
    // The boxes keep their start-up value: a failed open changes nothing in them.
    QCOMPARE(Find<QLineEdit>(window_.get(), "EditX1")->text(), QString("-12"));
  }

  // A file given to the program opens as File > Open opens it: the same boxes, field and
  // error box; the dialogs then open in its folder.
  void a_given_file_opens_as_open_opens_it_data() {
    QTest::addColumn<QByteArray>("bytes");  // empty: no file
    QTest::addColumn<QString>("box");       // the error box's text; empty: none
    QTest::addColumn<QString>("x1");        // EditX1 afterwards
    // Qt Test builds the rows before init() runs, so there is no window_ or dir_ yet; the block
    // makes its own and keeps just the bytes.
    QByteArray saved;
    {
      QTemporaryDir dir;
      const auto window = ShownWindow();
      Find<QAbstractButton>(window.get(), "System7")->click();
      Find<QAbstractButton>(window.get(), "Refresh")->click();
      FileDialogAnswerer save("SaveDialog", dir.filePath("s7.elec"));
      Find<QAction>(window.get(), "Save1")->trigger();
      QFile file(dir.filePath("s7.elec"));
      QVERIFY(file.open(QIODevice::ReadOnly));
      saved = file.readAll();
    }
    QTest::newRow("a saved System7") << saved << ""
                                     << "-12";
    // "2" is what the test types before opening, so it remains when the open fails.
    QTest::newRow("a missing file") << QByteArray() << "File not found."
                                    << "2";
    // The first 100 bytes of a real file, so reading starts well and then runs out.
    QTest::newRow("a short file") << saved.left(100) << "Read beyond end of file."
                                  << "2";
  }
  void a_given_file_opens_as_open_opens_it() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, box);
    QFETCH(QString, x1);
    // The name given holds a byte that is no UTF-8, as a Linux name may; the dialog is
    // given the same bytes under a plain name.
    const QByteArray given = QFile::encodeName(dir_->path()) + "/sc\xe9ne.elec";
    // The plain name for the dialog, which takes a QString; the odd byte in the other name could
    // not pass through one unchanged.
    const QString chosen = dir_->filePath("scene.elec");
    // In the row with no bytes neither file is made, so both ways of opening meet a missing file.
    if (!bytes.isEmpty())
      for (const QByteArray& path : {given, QFile::encodeName(chosen)}) {
        // The C functions take the path as raw bytes, so the name reaches the file system exactly
        // as given.
        std::FILE* file = std::fopen(path.constData(), "wb");
        QVERIFY(file);
        QCOMPARE(std::fwrite(bytes.constData(), 1, bytes.size(), file), std::size_t(bytes.size()));
        std::fclose(file);
      }
    // Runs one way of opening and checks it against the row's expectations, so both ways face
    // identical checks.
    const auto open = [&](TMainForm* window, bool by_name) {
      // A marker that tells boxes filled from the file, "-12", from boxes left alone, "2".
      Find<QLineEdit>(window, "EditX1")->setText("2");
      BoxAnswerer boxes(false);
      if (by_name) {
        window->OpenFile(given.toStdString());
      } else {
        FileDialogAnswerer dialog("OpenDialog", chosen);
        Find<QAction>(window, "Open1")->trigger();
        QVERIFY(dialog.answered);
      }
      QCOMPARE(Find<QLineEdit>(window, "EditX1")->text(), x1);
      QCOMPARE(boxes.seen.size(), std::size_t(box.isEmpty() ? 0 : 1));
      if (!box.isEmpty()) QCOMPARE(boxes.seen[0].text, box);
    };
    open(window_.get(), true);
    // A second window in its start-up state, so that the two images compared next differ only if
    // the two ways of opening do.
    auto by_open = ShownWindow();
    open(by_open.get(), false);
    QCOMPARE(window_->Field()->image(), by_open->Field()->image());
    QString folder;
    // window_ has shown no file dialog so far, so the folder can come only from OpenFile. This is
    // checked for the failing rows as well: the folder is remembered even when the file could not
    // be read.
    When look([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
              [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                folder = dialog->directory().absolutePath();
                dialog->reject();
              });
    Find<QAction>(window_.get(), "Open1")->trigger();
    QCOMPARE(folder, QDir(dir_->path()).absolutePath());
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;  // a fresh folder for each test
  std::unique_ptr<TMainForm> window_;
};

QTEST_MAIN(FileMenuTest)
#include "file_menu_test.moc"
