// quondel-run: Quondel's scenarios run without a window.
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cli/command.h"
#include "cli/message_line.h"
#include "common/version.h"

namespace {

// A Gui application without a session warns of the session's folders, which the
// program never uses; every other message goes through.
void Messages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.startsWith("QStandardPaths: ")) return;
  quondel::cli::PrintLine(stderr, qFormatLogMessage(type, context, text).toLocal8Bit().toStdString());
}

}  // namespace

int main(int argc, char** argv) {
  // The sheet and the map draw text, which needs a Gui application; one without a display.
  bool sheet = false;
  for (int i = 1; i < argc; ++i)
    sheet = sheet || std::strncmp(argv[i], "--sheet", 7) == 0 || std::strncmp(argv[i], "--map", 5) == 0;
  if (sheet) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(Messages);
  }
  const std::unique_ptr<QCoreApplication> app =
      sheet ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication::setApplicationName("quondel-run");
  QCoreApplication::setApplicationVersion(quondel::kVersion);
  // argv itself, without the options Qt has taken: a file name need not be UTF-8, and
  // QCoreApplication::arguments() would have decoded it as UTF-8.
  return quondel::cli::RunCommandLine({argv, argv + argc});
}
