// What the scenario tests of the window share: the user's gestures on the structure
// buttons, Refresh, the table of data and the File menu; and a picture of everything a scenario touches, to
// compare before and after.
#pragma once

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <deque>

#include "../core/state/table_bits.h"
#include "test_files.h"
#include "window_fixture.h"

namespace quondel::ui::test {

// Every box of the table of data, taon by taon, then EditDifferent.
inline QStringList BoxNames() {
  QStringList names;
  for (int taon = 1; taon <= kTaonCount; ++taon)
    for (const char* box : {"EditA", "EditB", "EditC", "EditD", "EditX", "EditY", "EditSpeedX", "EditSpeedY"})
      names << QString("%1%2").arg(box).arg(taon);
  return names << "EditDifferent";
}

inline QString BoxText(const TMainForm* window, const QString& name) {
  auto* box = Find<QLineEdit>(window, name.toLatin1());
  return box ? box->text() : QString("<no box %1>").arg(name);
}

inline void ClickStructure(TMainForm* window, const char* name) {
  auto* button = Find<QRadioButton>(window, name);
  QTest::mouseClick(button, Qt::LeftButton);
  if (!button->isChecked()) qWarning("%s did not become checked", name);
}

inline void ClickRefresh(TMainForm* window) {
  QTest::mouseClick(Find<QToolButton>(window, "Refresh"), Qt::LeftButton);
}

// Refresh with the named structure checked.
inline void RefreshWith(TMainForm* window, const char* structure) {
  ClickStructure(window, structure);
  ClickRefresh(window);
}

// Go, and Stop from inside the run once it has made at least steps steps.
inline void RunSteps(TMainForm* window, std::int64_t steps) {
  auto* go = Find<QPushButton>(window, "Go");
  AtStep stop(window, steps, [go] { go->click(); });
  go->click();
}

// Brings the box's tab sheet to the front with a click on its tab, then types text over
// whatever the box held.
inline void TypeInto(TMainForm* window, const char* name, const QString& text) {
  auto* box = Find<QLineEdit>(window, name);
  auto* pages = Find<QTabWidget>(window, "PageControl1");
  for (int i = 0; i < pages->count(); ++i)
    if (pages->widget(i)->isAncestorOf(box))
      QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(i).center());
  QTest::mouseClick(box, Qt::LeftButton);
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClicks(box, text);
}

// Opens the File menu and clicks the item named action, as the user does with the mouse.
// A disabled item takes no click; the menu is then closed again.
inline void ChooseFromMenu(TMainForm* window, const char* action) {
  auto* file = Find<QMenu>(window, "File1");
  auto* item = Find<QAction>(window, action);
  file->popup(window->mapToGlobal(QPoint(0, 0)));
  if (!QTest::qWaitForWindowExposed(file)) qWarning("the File menu did not open");
  QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(item).center());
  if (file->isVisible()) file->close();
  // The offscreen platform does not hand the activation back when a popup closes, as a
  // desktop does; keys such as F3 reach only the active window.
  if (!window->isActiveWindow()) {
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window)) qWarning("the window did not become active again");
  }
}

inline QByteArray FileBytes(const QString& path) {
  return QByteArray::fromStdString(::quondel::test::ReadFile(path.toStdString()));
}

inline QByteArray RecordBytes(const TaonTable& table) {
  return QByteArray(reinterpret_cast<const char*>(table.TaonRecord.data()),
                    qsizetype(table.TaonRecord.size()));
}

// Everything a scenario loads, shows, packs or draws.
struct Scene {
  std::string table;  // every extended value of the taon table, as bits
  QByteArray record;
  QStringList texts;  // the boxes of BoxNames()
  std::int64_t time_count;
  QString time_caption;
  QImage field;

  static Scene Of(TMainForm* window) {
    Scene scene{TableBits(window->Table()), RecordBytes(window->Table()),          {},
                window->Table().TimeCount,  Find<QLabel>(window, "LTime")->text(), window->Field()->image()};
    for (const QString& name : BoxNames()) scene.texts << BoxText(window, name);
    return scene;
  }

  // Names the parts in which two scenes differ; empty when they are the same.
  QString DiffersFrom(const Scene& other) const {
    QStringList parts;
    if (table != other.table) parts << "taon table";
    if (record != other.record) parts << "TaonRecord";
    for (int i = 0; i < texts.size(); ++i)
      if (texts[i] != other.texts.value(i))
        parts << QString("%1 '%2' vs '%3'").arg(BoxNames()[i], texts[i], other.texts.value(i));
    if (time_count != other.time_count) parts << "TimeCount";
    if (time_caption != other.time_caption) parts << "LTime";
    if (field != other.field) parts << "field";
    return parts.join(", ");
  }
};

}  // namespace quondel::ui::test
