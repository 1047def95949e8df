// Quondel's entry: the application titled "Quondel" and its main window.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "motion/threads_variable.h"
#include "ui/application_setup.h"
#include "ui/command_line.h"
#include "ui/display_check.h"
#include "ui/main_form.h"

int main(int argc, char* argv[]) {
  // --help and --version answer without a display.
  if (const auto status = quondel::ui::AnswerCommandLine(argc, argv, stdout)) return *status;
  const std::string program = argc > 0 ? argv[0] : "quondel";
  // A bad number of threads is no reason to refuse the window: the choice is automatic.
  if (const auto problem = quondel::ReadThreadsVariable().problem)
    std::fprintf(stderr, "quondel: %s; the number of threads is chosen as without it\n", problem->c_str());
  const std::string platform = quondel::ui::AskedPlatform(std::getenv, argc, argv);
  if (!quondel::ui::PlatformCanOpen(std::getenv, argc, argv, quondel::ui::DisplayAnswers))
    return quondel::ui::RefuseStart(argc, argv, program, platform);
  quondel::ui::WatchDisplayOpening(program, platform);
  QApplication app(argc, argv);
  quondel::ui::DisplayOpened();
  // Qt has taken its own options out of argv; what is left is the program's.
  const quondel::ui::WindowArguments arguments = quondel::ui::ReadWindowArguments(argc, argv);
  if (!arguments.error.empty()) {
    std::fprintf(stderr, "quondel: %s\n", arguments.error.c_str());
    return quondel::ui::kBadCommandLine;
  }
  quondel::ui::SetUpApplication();
  TMainForm MainForm;
  MainForm.show();
  // Opened once the window is up, so that an error box stands over it.
  if (arguments.scenario)
    QTimer::singleShot(0, &MainForm, [&MainForm, &arguments] { MainForm.OpenFile(*arguments.scenario); });
  return QApplication::exec();
}
