// What the window tests share: the real main window, its controls by name, typed
// numbers in the user's notation, actions during a run, and answers to modal boxes.
#pragma once

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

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

// Answers every message box that opens with OK, and keeps what each one said; any other
// dialog is cancelled and kept by its name.
class BoxAnswerer : public QObject {
 public:
  struct Seen {
    QString title, text;
    QMessageBox::Icon icon;
    int buttons;
    int width;
  };

  explicit BoxAnswerer(bool cancel_other_dialogs = true) {
    timer_.setInterval(5);
    connect(&timer_, &QTimer::timeout, this, [this, cancel_other_dialogs] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen.push_back(
            {box->windowTitle(), box->text(), box->icon(), int(box->buttons().size()), box->width()});
        box->button(QMessageBox::Ok)->click();
      } else if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && cancel_other_dialogs) {
        seen.push_back({dialog->objectName(), QString(), QMessageBox::NoIcon, 0, dialog->width()});
        dialog->reject();
      }
    });
    timer_.start();
  }

  std::vector<Seen> seen;

 private:
  QTimer timer_;
};

}  // namespace quondel::ui::test
