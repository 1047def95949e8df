// ApplyTooltips: the rows of the table onto the controls and menu items of their names.
#include "ui/tooltips.h"

#include <QAction>
#include <QMenu>
#include <QTabWidget>

#include "state/taon_table.h"

namespace quondel::ui {

namespace {

void Apply(QWidget* window, const QString& name, const QString& text) {
  if (auto* menu = window->findChild<QMenu*>(name)) {
    menu->menuAction()->setToolTip(text);
  } else if (auto* action = window->findChild<QAction*>(name)) {
    action->setToolTip(text);
    for (QObject* holder : action->associatedObjects())
      if (auto* menu = qobject_cast<QMenu*>(holder)) menu->setToolTipsVisible(true);
  } else if (auto* widget = window->findChild<QWidget*>(name)) {
    widget->setToolTip(text);
    // A sheet of the page control shows its tooltip on its tab.
    if (QWidget* stack = widget->parentWidget())
      if (auto* pages = qobject_cast<QTabWidget*>(stack->parentWidget()))
        pages->setTabToolTip(pages->indexOf(widget), text);
  } else {
    qWarning("no control named %s for its tooltip", qPrintable(name));
  }
}

}  // namespace

void ApplyTooltips(QWidget* window) {
  for (const Tooltip& row : kTooltips) {
    const QString name = QString::fromUtf8(row.name), text = QString::fromUtf8(row.text);
    if (!name.contains('#')) {
      Apply(window, name, text);
      continue;
    }
    for (int taon = 1; taon <= kTaonCount; ++taon) {
      const QString n = QString::number(taon);
      Apply(window, QString(name).replace('#', n), QString(text).replace('#', n));
    }
  }
}

}  // namespace quondel::ui
