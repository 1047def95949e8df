// ShowErrorBox and ErrorReporter.
#include "ui/error_box.h"

#include <QMessageBox>

#include "common/errors.h"

namespace quondel::ui {

void ShowErrorBox(QWidget* parent, const std::string& message) {
  QMessageBox box(QMessageBox::Critical, "Quondel", QString::fromStdString(ErrorBoxText(message)),
                  QMessageBox::Ok, parent);
  box.setObjectName("ErrorBox");
  box.setTextFormat(Qt::PlainText);  // a typed text in the message is shown as it stands, never as markup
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
