// TMainForm: the program's one window. The field on the left, Panel1 with every
// control on the right, the menu File; its handlers call the core at once.
#pragma once

#include <QFileDialog>
#include <QMainWindow>
#include <QTimer>
#include <memory>
#include <string>

#include "state/taon_table.h"
#include "ui/error_box.h"
#include "ui/field_view.h"
#include "ui/panel_builder.h"
#include "ui/window_controls.h"

class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  quondel::TaonTable& Table() { return table_; }
  quondel::ui::FieldView* Field() const { return field_; }
  const quondel::ui::PanelWidgets& Widgets() const { return widgets_; }

 public slots:
  void FormCreate();
  void FormActivate();
  void RefreshClick();
  void GoClick();
  void Open1Click();
  void Save1Click();
  void SavePicture1Click();
  void Exit1Click();
  // Opens the scenario file at path, byte for byte, as File > Open opens the file chosen.
  void OpenFile(const std::string& path);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Runs a handler; an error that escapes it goes to the error box and no further.
  template <typename Handler>
  void Guarded(Handler&& handler);
  void BuildMenu();
  // Outside the maximised and full-screen states the window has its design size.
  void KeepDesignSize();
  // The path chosen in the open or save dialog; empty when the dialog is cancelled.
  // filter and suffix say what the dialog asks for: a scenario or a picture.
  QString ChooseFile(const char* name, QFileDialog::AcceptMode mode, const char* filter, const char* suffix);

  quondel::TaonTable table_;  // the whole state of the simulation, for the program's life
  quondel::ui::FieldView* field_ = nullptr;
  quondel::ui::PanelWidgets widgets_;
  QAction* open1_ = nullptr;
  QString folder_;  // where the file dialogs open: the folder of the last file chosen
  quondel::ui::ErrorReporter errors_;
  std::unique_ptr<quondel::ui::WindowControls> controls_;
  bool shown_ = false;
  QSize design_size_;
  QTimer keep_design_size_;  // runs KeepDesignSize once the window manager has settled
  int size_requests_ = 0;    // design sizes asked for since the size was last right
};
