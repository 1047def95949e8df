// The main window.
#include "ui/main_form.h"

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName("MainForm");
  setWindowTitle("Quondel");
  resize(791, 526);
}
