// The digits as the window's LTime draws them, for the journeys that read the step count
// off the screen: ltime_glyphs FOLDER writes FOLDER/0.png to FOLDER/9.png, each the
// label showing its digit eight times. A glyph's pixels depend on where in the caption
// it stands, so each place gets its own. It builds the real window, unshown, so the
// label has the window's font.
#include <QApplication>
#include <QLabel>

#include "ui/main_form.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  TMainForm form;
  QLabel* time = form.Widgets().time;
  for (int digit = 0; digit <= 9; ++digit) {
    time->setText(QString(8, QChar('0' + digit)));
    time->adjustSize();
    if (!time->grab().save(QString("%1/%2.png").arg(argv[1]).arg(digit))) return 1;
  }
  return 0;
}
