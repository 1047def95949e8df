// quondel-run: Quondel's scenarios run without a window.
#include <QCoreApplication>

#include "cli/command.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("quondel-run");
  QCoreApplication::setApplicationVersion(QUONDEL_VERSION);
  return quondel::cli::RunCommandLine(QCoreApplication::arguments());
}
