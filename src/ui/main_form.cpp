// TMainForm: building the window, its handlers, keys and closing.
#include "ui/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>
#include <QShowEvent>
#include <exception>

#include "motion/run_control.h"
#include "picture/field_png.h"
#include "scenarios/open_scenario.h"
#include "scenarios/refresh.h"
#include "scenarios/startup.h"
#include "state/scenario_file.h"
#include "ui/tooltips.h"
#include "ui/window_icon.h"
#include "ui/window_layout.h"
#include "view/field_drawing.h"

using quondel::ui::kClientHeight;
using quondel::ui::kClientWidth;
using quondel::ui::kPanelWidth;

namespace {
constexpr const char* kScenarioFilter = "Two taons (*.elec)";
constexpr const char* kPictureFilter = "Picture (*.png)";
}  // namespace

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), errors_(this) {
  setObjectName("MainForm");
  setWindowTitle("Quondel");
  setWindowIcon(quondel::ui::WindowIcon());
  setFont(quondel::ui::WindowFont());

  auto* client = new QWidget(this);
  client->setObjectName("Client");
  auto* layout = new QHBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  field_ = new quondel::ui::FieldView(client);
  field_->setMinimumSize(kClientWidth - kPanelWidth, kClientHeight);
  widgets_ = quondel::ui::BuildPanel(client);
  widgets_.panel1->setFixedWidth(kPanelWidth);
  widgets_.panel1->setMinimumHeight(kClientHeight);
  layout->addWidget(field_, 1);
  layout->addWidget(widgets_.panel1);
  setCentralWidget(client);
  BuildMenu();

  // The border is fixed at the design size, yet the window can be maximised. X11 window
  // managers offer maximising only to a window they may resize, so the window lets them
  // and takes back any other size it is given outside the maximised state.
  resize(minimumSizeHint());
  setMinimumSize(size());
  design_size_ = size();
  keep_design_size_.setSingleShot(true);
  keep_design_size_.setInterval(100);
  connect(&keep_design_size_, &QTimer::timeout, this, &TMainForm::KeepDesignSize);
  quondel::ui::ApplyTooltips(this);

  controls_ =
      std::make_unique<quondel::ui::WindowControls>(widgets_, field_, open1_, [this] { errors_.Forget(); });
  controls_->ShowStartupLook();
  connect(widgets_.refresh, &QToolButton::clicked, this, &TMainForm::RefreshClick);
  // Refresh takes no focus, so it has a key of its own. The press is made at once: the
  // button's own shortcut presses it a moment later, when a run may have begun.
  connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this, [this] {
    if (widgets_.refresh->isEnabled()) widgets_.refresh->click();
  });
  connect(widgets_.go, &QPushButton::clicked, this, &TMainForm::GoClick);
  FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::BuildMenu() {
  menuBar()->setObjectName("MainMenu");
  QMenu* file = menuBar()->addMenu("File");
  file->setObjectName("File1");
  const auto item = [file](const char* name, const char* caption, QKeySequence key) {
    QAction* action = file->addAction(caption);
    action->setObjectName(name);
    action->setShortcut(key);
    return action;
  };
  item("New1", "New", QKeySequence(Qt::Key_F2));
  open1_ = item("Open1", "Open", QKeySequence(Qt::Key_F3));
  QAction* save1 = item("Save1", "Save as ...", QKeySequence());
  QAction* save_picture1 = item("SavePicture1", "Save picture ...", QKeySequence(Qt::Key_F4));
  file->addSeparator()->setObjectName("N1");
  QAction* exit1 = item("Exit1", "Exit", QKeySequence(Qt::ALT | Qt::Key_X));
  // Alt+F and F10 open the menu, as the first letter and the menu key do on the classic
  // desktop; the caption stays "File", without a mnemonic mark.
  for (const QKeySequence& key : {QKeySequence(Qt::ALT | Qt::Key_F), QKeySequence(Qt::Key_F10)})
    connect(new QShortcut(key, this), &QShortcut::activated, this, [this, file] {
      menuBar()->setActiveAction(file->menuAction());
      if (!file->actions().isEmpty()) file->setActiveAction(file->actions().first());
    });
  connect(open1_, &QAction::triggered, this, &TMainForm::Open1Click);
  connect(save1, &QAction::triggered, this, &TMainForm::Save1Click);
  connect(save_picture1, &QAction::triggered, this, &TMainForm::SavePicture1Click);
  connect(exit1, &QAction::triggered, this, &TMainForm::Exit1Click);
}

// A file dialog made for each use, in the folder of the last file chosen: one that stays
// watches the file system, and that would cost every step of a run its share.
QString TMainForm::ChooseFile(const char* name, QFileDialog::AcceptMode mode, const char* filter,
                              const char* suffix) {
  QFileDialog dialog(this, QString(), folder_);
  dialog.setObjectName(name);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  dialog.setNameFilter(filter);
  dialog.setDefaultSuffix(suffix);
  // The name of a file that does not exist is accepted, and the open then reports it;
  // an existing file is replaced without asking.
  dialog.setFileMode(QFileDialog::AnyFile);
  if (mode == QFileDialog::AcceptSave) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  folder_ = dialog.directory().absolutePath();
  return dialog.selectedFiles().first();
}

template <typename Handler>
void TMainForm::Guarded(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    controls_->ShowNow();
    errors_.Report(error);
  }
  controls_->ShowNow();
}

void TMainForm::FormCreate() {
  Guarded([this] {
    move(0, 0);
    quondel::LoadStartupScenario(table_, *controls_);
  });
}

void TMainForm::FormActivate() {
  Guarded([this] {
    quondel::ClearField(*controls_);
    quondel::DrawTaons(table_, *controls_);
  });
}

void TMainForm::RefreshClick() {
  Guarded([this] {
    errors_.Forget();
    quondel::RefreshClick(table_, *controls_);
  });
}

void TMainForm::GoClick() {
  Guarded([this] {
    if (table_.Stopped) errors_.Forget();
    quondel::GoClick(table_, *controls_);
  });
}

void TMainForm::Open1Click() {
  Guarded([this] {
    const QString path = ChooseFile("OpenDialog", QFileDialog::AcceptOpen, kScenarioFilter, "elec");
    if (path.isEmpty()) return;
    errors_.Forget();
    quondel::OpenScenarioFile(table_, *controls_, QFile::encodeName(path).toStdString());
  });
}

void TMainForm::OpenFile(const std::string& path) {
  // The dialogs then open in the file's folder.
  folder_ = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).absolutePath();
  Guarded([this, &path] {
    errors_.Forget();
    quondel::OpenScenarioFile(table_, *controls_, path);
  });
}

void TMainForm::Save1Click() {
  Guarded([this] {
    const QString path = ChooseFile("SaveDialog", QFileDialog::AcceptSave, kScenarioFilter, "elec");
    if (path.isEmpty()) return;
    quondel::SaveScenarioFile(table_, QFile::encodeName(path).toStdString());
  });
}

// The field as the window shows it, the trails drawn up to the last step made; during a
// run the run waits while the dialog is open, as for Save as.
void TMainForm::SavePicture1Click() {
  Guarded([this] {
    const QString path = ChooseFile("SavePictureDialog", QFileDialog::AcceptSave, kPictureFilter, "png");
    if (path.isEmpty()) return;
    quondel::SaveFieldPicture(field_->pixels(), field_->width(), field_->height(),
                              QFile::encodeName(path).toStdString());
  });
}

void TMainForm::Exit1Click() {
  Guarded([this] { close(); });
}

// The field is cleared and drawn when the window first appears; later paints only
// show the image, so covering the window never loses the trails.
void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  FormActivate();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  quondel::FormCloseQuery(table_);
  event->accept();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  keep_design_size_.start();
}

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) keep_design_size_.start();
}

// A window manager may refuse a size while the user still drags the border, so the size
// is asked for again until it is right; a manager that never grants it is left alone.
void TMainForm::KeepDesignSize() {
  constexpr int kMaxRequests = 20;
  if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized) ||
      size() == design_size_) {
    size_requests_ = 0;
    return;
  }
  if (++size_requests_ > kMaxRequests) return;
  resize(design_size_);
  keep_design_size_.start();
}

// Keys the focused control leaves alone arrive here: a focused push button takes Enter
// itself, otherwise Enter presses the default button and Esc the cancel button.
void TMainForm::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget()))
      button->click();
    else if (!controls_->GoIsCancel())
      widgets_.go->click();
    return;
  }
  if (key == Qt::Key_Escape && controls_->GoIsCancel()) {
    widgets_.go->click();
    return;
  }
  QMainWindow::keyPressEvent(event);
}
