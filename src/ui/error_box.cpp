// ShowErrorBox and ErrorReporter.
#include "ui/error_box.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include "common/errors.h"

namespace quondel::ui {

void ShowErrorBox(QWidget* parent, const std::string& message) {
  QMessageBox box(QMessageBox::Critical, "Quondel", QString::fromStdString(ErrorBoxText(message)),
                  QMessageBox::Ok, parent);
  box.setObjectName("ErrorBox");
  box.setTextFormat(Qt::PlainText);  // a typed text in the message is shown as it stands, never as markup
  // Wide enough that a window manager shows the title whole beside its buttons. The box
  // sizes itself to its layout, so the width is a row of the layout.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(kErrorBoxMinimumWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  box.exec();
}

void ErrorReporter::Report(const std::exception& error) {
  const std::string message = error.what();
  if (dynamic_cast<const ConvertError*>(&error)) {
    if (told_ == message) return;
    told_ = message;
  }
  ShowErrorBox(parent_, message);
}

}  // namespace quondel::ui
