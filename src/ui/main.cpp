// Quondel's entry: the application titled "Quondel" and its main window.
#include <QApplication>

#include "ui/main_form.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quondel");
  QApplication::setApplicationDisplayName("Quondel");
  TMainForm MainForm;
  MainForm.show();
  return QApplication::exec();
}
