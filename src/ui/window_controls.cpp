// WindowControls: the core reads and writes the window's controls through these.
#include "ui/window_controls.h"

#include <QCoreApplication>
#include <QLocale>

#include "ui/qt_colour.h"
#include "ui/value_boxes.h"
#include "ui/window_layout.h"

namespace quondel::ui {

namespace {

// A string_view need not end in a zero byte, so its length goes along with the pointer.
QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

}  // namespace

WindowControls::WindowControls(const PanelWidgets& widgets, FieldView* field, QAction* open1,
                               std::function<void()> texts_changed)
    : w_(widgets),
      field_(field),
      open1_(open1),
      texts_changed_(std::move(texts_changed)),
      separator_(QLocale::system().decimalPoint().toStdString()) {
  since_shown_.start();
  Track(w_.structure, structure_);
  Track(w_.law, law_);
  Track(w_.scale, scale_);
  Track(w_.brake, brake_);
  for (const Box box : kBoxes)
    for (int taon = 1; taon <= kTaonCount; ++taon) {
      QLineEdit* edit = w_.box(box, taon);
      std::string& cached = texts_[BoxIndex(box, taon)];
      // The copy is filled here because textChanged reports only later edits. The handler keeps a
      // reference into texts_, a fixed array that never moves its elements, and renews the copy
      // before texts_changed_ runs, so a callback that reads BoxText gets the new text.
      cached = edit->text().toStdString();
      connections_.push_back(
          QObject::connect(edit, &QLineEdit::textChanged, [this, &cached](const QString& t) {
            cached = t.toStdString();
            texts_changed_();
          }));
    }
}

WindowControls::~WindowControls() {
  // The handlers are connected without a context object, so Qt would keep calling them with
  // dangling references if the widgets outlived this object.
  for (const auto& c : connections_) QObject::disconnect(c);
}

void WindowControls::Track(QButtonGroup* group, int& checked) {
  checked = group->checkedId();
  connections_.push_back(QObject::connect(group, &QButtonGroup::idToggled, [&checked](int id, bool on) {
    // An exclusive group reports both the button going off and the one coming on; only the latter
    // carries the new id.
    if (on) checked = id;
  }));
}

std::optional<Scale> WindowControls::CheckedScale() const {
  // The id is -1 while no button of the group is checked.
  if (scale_ < 0 || scale_ >= kNoScaleId) return std::nullopt;
  return static_cast<Scale>(scale_);
}

bool WindowControls::ShowTimeChecked() const { return w_.show_time->isChecked(); }

void WindowControls::SetBoxText(Box box, int taon, std::string_view text) {
  // The copy in texts_ is renewed by the textChanged this sets off, so texts_changed_ also runs
  // before the call returns, unless the text is the same as before.
  WriteValueBox(w_.box(box, taon), FromUtf8(text));
}

void WindowControls::SetDifferentText(std::string_view text) {
  WriteValueBox(w_.edit_different, FromUtf8(text));
}

// Of several captions set between two shows, only the last reaches the label.
void WindowControls::SetTimeCaption(std::string_view text) { caption_ = std::string(text); }

void WindowControls::ShowNow() {
  since_shown_.restart();
  if (caption_) {
    w_.time->setText(QString::fromStdString(*caption_));
    // No layout manages the label, so it must be resized to the new text by hand.
    w_.time->adjustSize();
    caption_.reset();
  }
  field_->ShowNow();
}

void WindowControls::ShowGoKind(bool cancel) {
  go_is_cancel_ = cancel;
  w_.go->setIcon(cancel ? CrossGlyph() : CheckMarkGlyph());
  w_.go->setDefault(!cancel);
}

void WindowControls::ShowStartupLook() {
  ShowGoKind(false);
  w_.go->setText("Go");
  w_.shape_red->setBrushColour(ToQColor(kMaroon));
  w_.shape_lime->setBrushColour(ToQColor(kGreen));
  w_.refresh->setEnabled(true);
  open1_->setEnabled(true);
}

void WindowControls::ShowRunLook(RunLook look) {
  const bool running = look == RunLook::Running;
  ShowGoKind(running);
  w_.go->setText(running ? "Stop" : "Go");
  w_.shape_red->setBrushColour(ToQColor(running ? kRed : kMaroon));
  w_.shape_lime->setBrushColour(ToQColor(running ? kGreen : kLime));
  w_.refresh->setEnabled(!running);
  open1_->setEnabled(!running);
}

void WindowControls::ProcessMessages() {
  // Asked before the messages are handled, so the paint comes within this call.
  constexpr qint64 kFramePeriodMs = 16;
  // With calls 5 ms apart, those at 5, 10 and 15 ms show nothing and the one at 20 ms does.
  if (since_shown_.elapsed() >= kFramePeriodMs) ShowNow();
  // Handlers of clicks, keys and timers run inside this call, so the checked buttons and box texts
  // may differ once it returns.
  QCoreApplication::processEvents();
}

}  // namespace quondel::ui
