// Quondel's entry: the application titled "Quondel" and its main window.
#include <QApplication>

#include <cstdio>

#include "ui/command_line.h"
#include "ui/main_form.h"
#include "ui/window_icon.h"

int main(int argc, char* argv[]) {
  if (const auto status = quondel::ui::AnswerCommandLine(argc, argv, stdout)) return *status;
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quondel");
  QApplication::setApplicationDisplayName("Quondel");
  QApplication::setWindowIcon(quondel::ui::WindowIcon());
  TMainForm MainForm;
  MainForm.show();
  return QApplication::exec();
}
