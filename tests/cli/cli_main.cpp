// The tests of quondel-run's library run inside an application, as the program does:
// Qt's image plugins, loaded by the first picture, then belong to it and are unloaded
// with it rather than by the exit handlers of a process that has none.
#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // The sheet draws text; offscreen, as quondel-run draws it, needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
