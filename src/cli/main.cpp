// quondel-run: Quondel's scenarios run without a window.
#include <QCoreApplication>

#include "cli/command.h"
#include "common/version.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("quondel-run");
  QCoreApplication::setApplicationVersion(quondel::kVersion);
  return quondel::cli::RunCommandLine(QCoreApplication::arguments());
}
