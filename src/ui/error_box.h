// The error box: every error that escapes a handler is shown here.
#pragma once

#include <QWidget>
#include <exception>
#include <optional>
#include <string>

namespace quondel::ui {

inline constexpr int kErrorBoxMinimumWidth = 320;

// Shows the box: title "Quondel", error icon, one OK, the message with its full stop.
void ShowErrorBox(QWidget* parent, const std::string& message);

// A box that holds no number fails every drawing in the same way; once told, the user
// is told again only after the texts change or on the next Refresh, Open or run.
class ErrorReporter {
 public:
  explicit ErrorReporter(QWidget* parent) : parent_(parent) {}
  void Report(const std::exception& error);
  // The texts changed, or a Refresh, an Open or a run begins.
  void Forget() { told_.reset(); }

 private:
  QWidget* parent_;
  std::optional<std::string> told_;  // the conversion error last shown
};

}  // namespace quondel::ui
