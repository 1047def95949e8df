// What the window tests share: the real main window, its controls by name, typed
// numbers in the user's notation, actions during a run, answers to modal boxes, and a
// folder of a test's own.
#pragma once

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "temp_folder.h"
#include "ui/application_setup.h"
#include "ui/main_form.h"

namespace quondel::ui::test {

// The window as the program makes it, in the program's application set-up, shown and active.
inline std::unique_ptr<TMainForm> ShownWindow() {
  quondel::ui::SetUpApplication();
  QApplication::setQuitOnLastWindowClosed(false);
  auto window = std::make_unique<TMainForm>();
  window->show();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window.get())) qWarning("the window did not become active");
  return window;
}

template <typename T = QWidget>
T* Find(const QObject* window, const char* name) {
  T* found = window->findChild<T*>(name);
  if (!found) qWarning("no control named %s", name);
  return found;
}

// A decimal as the user types it: with the locale's separator.
inline QString Typed(QString decimal) { return decimal.replace('.', QLocale::system().decimalPoint()); }

// Runs action once, inside the run's message processing, as soon as ready() holds.
class When : public QObject {
 public:
  When(std::function<bool()> ready, std::function<void()> action)
      : ready_(std::move(ready)), action_(std::move(action)) {
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (!ready_()) return;
      timer_.stop();
      action_();
    });
    timer_.start();
  }

 private:
  std::function<bool()> ready_;
  std::function<void()> action_;
  QTimer timer_;
};

// Runs action once the window has made at least steps steps: it waits on the steps,
// never on the clock.
class AtStep : public When {
 public:
  AtStep(TMainForm* window, std::int64_t steps, std::function<void()> action)
      : When([window, steps] { return window->Table().TimeCount >= steps; }, std::move(action)) {}
};

// A folder of the test's own, removed at the end, with its paths as Qt takes them.
class TestFolder {
 public:
  QString path() const { return QString::fromStdString(folder_.path().string()); }
  QString filePath(const QString& name) const { return QDir(path()).filePath(name); }

 private:
  ::quondel::test::TempFolder folder_{"quondel-window"};
};

// Answers every modal box and dialog of the window. A message box is answered with OK
// and kept. The file dialogs are answered in the order queued: the file is typed into
// the dialog's name box and its Open or Save button pressed, or Cancel. A dialog that
// nothing was queued for, or another one than the next queued, is cancelled and kept as
// unexpected.
class ModalAnswerer : public QObject {
 public:
  struct Answer {
    QString dialog;  // the dialog's name: OpenDialog, SaveDialog, SavePictureDialog
    QString file;
    bool accept;
  };
  struct Box {
    QString title, text;
    QMessageBox::Icon icon;
    int buttons;
    int width;
    bool literal;  // the text is shown as it stands, never read as markup
  };

  explicit ModalAnswerer(std::deque<Answer> answers = {}) : answers_(std::move(answers)) {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this] { AnswerModal(); });
    timer_.start();
  }

  void Queue(Answer answer) { answers_.push_back(std::move(answer)); }
  bool AllAnswered() const { return answers_.empty(); }
  // Nothing but the queued dialogs showed.
  bool NothingElse() const { return boxes.empty() && unexpected.isEmpty(); }

  std::vector<Box> boxes;
  QStringList unexpected;

 private:
  void AnswerModal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      const bool literal = box->textFormat() == Qt::PlainText ||
                           (box->textFormat() == Qt::AutoText && !Qt::mightBeRichText(box->text()));
      boxes.push_back(
          {box->windowTitle(), box->text(), box->icon(), int(box->buttons().size()), box->width(), literal});
      box->button(QMessageBox::Ok)->click();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      if (answers_.empty() || answers_.front().dialog != dialog->objectName()) {
        unexpected << dialog->objectName();
        dialog->reject();
        return;
      }
      const Answer answer = answers_.front();
      answers_.pop_front();
      dialog->findChild<QLineEdit*>("fileNameEdit")->setText(answer.file);
      auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox");
      const auto accept =
          dialog->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open : QDialogButtonBox::Save;
      QTest::mouseClick(buttons->button(answer.accept ? accept : QDialogButtonBox::Cancel), Qt::LeftButton);
      if (dialog->isVisible()) {
        unexpected << dialog->objectName() + " stayed open for " + answer.file;
        dialog->reject();
      }
    } else if (auto* other = qobject_cast<QDialog*>(modal)) {
      unexpected << other->objectName();
      other->reject();
    }
  }

  std::deque<Answer> answers_;
  QTimer timer_;
};

}  // namespace quondel::ui::test
