// KeepTabStopOnChecked: the checked button of a group is its one tab stop.
#include "ui/radio_tab_stops.h"

#include <QAbstractButton>
#include <QEvent>

namespace quondel::ui {

namespace {

// Qt moves the tab stop to whichever button takes the focus, checked or not (a press that
// is released elsewhere); when the focus leaves the group the stop goes back.
class TabStopKeeper : public QObject {
 public:
  explicit TabStopKeeper(QButtonGroup* group) : QObject(group), group_(group) {
    for (QAbstractButton* button : group->buttons()) button->installEventFilter(this);
    connect(group, &QButtonGroup::idToggled, this, &TabStopKeeper::Update);
    Update();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) Update();
    return false;
  }

 private:
  void Update() {
    QAbstractButton* stop = group_->checkedButton();
    if (!stop && !group_->buttons().isEmpty()) stop = group_->buttons().first();
    for (QAbstractButton* button : group_->buttons())
      button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
  }

  QButtonGroup* group_;
};

}  // namespace

void KeepTabStopOnChecked(QButtonGroup* group) { new TabStopKeeper(group); }

}  // namespace quondel::ui
