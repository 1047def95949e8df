// quondel-run: Quondel's scenarios run without a window.
#include <QCoreApplication>

#include "cli/command.h"
#include "common/version.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName("quondel-run");
  QCoreApplication::setApplicationVersion(quondel::kVersion);
  // argv itself, without the options Qt has taken: a file name need not be UTF-8, and
  // QCoreApplication::arguments() would have decoded it as UTF-8.
  return quondel::cli::RunCommandLine({argv, argv + argc});
}
