// Quondel's entry: the application titled "Quondel" and its main window.
#include <QApplication>

#include "ui/main_form.h"
#include "ui/window_icon.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Quondel");
  QApplication::setApplicationDisplayName("Quondel");
  QApplication::setWindowIcon(quondel::ui::WindowIcon());
  TMainForm MainForm;
  MainForm.show();
  return QApplication::exec();
}
