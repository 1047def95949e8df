// BuildPanel: every control of Panel1, its place, caption, look and group.
#include "ui/panel_builder.h"

#include <QFont>
#include <QFontInfo>
#include <QGroupBox>
#include <QHash>
#include <QLocale>
#include <QPalette>
#include <QRadioButton>
#include <QTabWidget>
#include <string>

#include "ui/qt_colour.h"
#include "ui/radio_tab_stops.h"
#include "ui/value_boxes.h"
#include "ui/window_layout.h"

namespace quondel::ui {

namespace {

// The design's faces, or the faces with their metrics, or else a wider stand-in drawn
// narrower so that the captions fit their places as designed.
QFont FaceFont(Face face) {
  constexpr int kStandInStretch = 75;
  const QStringList same_metrics = face == Face::Serif ? QStringList{"Times New Roman", "Liberation Serif"}
                                                       : QStringList{"MS Sans Serif", "Liberation Sans"};
  QFont font;
  font.setFamilies(same_metrics + (face == Face::Serif ? QStringList{"DejaVu Serif", "serif"}
                                                       : QStringList{"DejaVu Sans", "sans-serif"}));
  font.setStyleHint(face == Face::Serif ? QFont::Serif : QFont::SansSerif);
  font.setPixelSize(kWindowFontPixels);
  if (!same_metrics.contains(QFontInfo(font).family())) font.setStretch(kStandInStretch);
  return font;
}

QFont FontOf(const Look& look, const QFont& parent_font) {
  QFont font = look.face == Face::Parent ? parent_font : FaceFont(look.face);
  if (look.pixels > 0) font.setPixelSize(look.pixels);
  font.setBold(look.bold);
  return font;
}

void ApplyLook(QWidget* w, const Look& look) {
  if (look.face != Face::Parent || look.pixels > 0 || look.bold)
    w->setFont(FontOf(look, w->parentWidget()->font()));
  if (!look.text && !look.back) return;
  QPalette palette = w->palette();
  if (look.text) {
    // The disabled look keeps the style's grey: a disabled Refresh is not green.
    const QColor c = ToQColor(*look.text);
    for (const auto group : {QPalette::Active, QPalette::Inactive})
      for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(group, role, c);
  }
  if (look.back) {
    const QColor c = ToQColor(*look.back);
    for (const auto role : {QPalette::Window, QPalette::Button, QPalette::Base}) palette.setColor(role, c);
    w->setAutoFillBackground(true);
  }
  w->setPalette(palette);
}

QLabel* MakeLabel(const QString& caption, QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setMargin(0);
  return label;
}

QWidget* MakeControl(const ControlDesign& design, QWidget* parent) {
  const QString caption = QString::fromUtf8(design.caption);
  switch (design.kind) {
    case Kind::Label:
    case Kind::SizedLabel: return MakeLabel(caption, parent);
    case Kind::Edit: return new QLineEdit(caption, parent);
    case Kind::CheckBox: return new QCheckBox(caption, parent);
    case Kind::PushButton:
    case Kind::GlyphButton: return new QPushButton(caption, parent);
    case Kind::SpeedButton: {
      auto* button = new QToolButton(parent);
      button->setText(caption);
      button->setFocusPolicy(Qt::NoFocus);
      return button;
    }
    case Kind::Panel: {
      // A panel that holds a group is flat: the group's frame is its border, and a bevel
      // of its own would run beside that frame or through the buttons at its edge.
      auto* panel = new CaptionPanel(caption, parent);
      panel->setFrameStyle(QFrame::NoFrame);
      return panel;
    }
    case Kind::Frame: return new QGroupBox(caption, parent);
    case Kind::PageControl: return new QTabWidget(parent);
    case Kind::Radio: {
      // A radio button covers what lies under it, as a classic control does, so that a
      // frame line at its group's edge never runs through its mark. The row of numbers,
      // whose mark lies outside its panel, stays clear and lets the scale frame's sides show.
      auto* radio = new QRadioButton(caption, parent);
      radio->setAutoFillBackground(design.place.left >= 0);
      return radio;
    }
    case Kind::Shape: return new CircleShape(parent);
  }
  return nullptr;
}

void SetPlace(QWidget* w, const Place& p) { w->setGeometry(p.left, p.top, p.width, p.height); }

// One sheet of the table of data: the taon's eight boxes, each under its label.
void BuildSheet(QTabWidget* pages, int taon, PanelWidgets& out) {
  const SheetDesign& design = kSheets[taon - 1];
  auto* sheet = new QWidget();
  sheet->setObjectName(design.name);
  pages->addTab(sheet, QString::fromUtf8(design.caption));
  const Look parameter_looks[] = {design.a, design.b, design.c, design.d};
  const QString n = QString::number(taon);
  for (std::size_t b = 0; b < std::size(kSheetBoxes); ++b) {
    const BoxDesign& box = kSheetBoxes[b];
    QLabel* label = MakeLabel(QString::fromUtf8(box.label_caption) + n, sheet);
    label->setObjectName(
        QString("Label%1").arg(kFirstBoxLabel + (taon - 1) * int(std::size(kSheetBoxes)) + int(b)));
    ApplyLook(label, b < std::size(parameter_looks) ? parameter_looks[b] : kPlain);
    label->move(box.label.left, box.label.top);
    label->resize(label->sizeHint().width(), kBoxLabelHeight);
    auto* edit = new QLineEdit(sheet);
    edit->setObjectName(QString::fromUtf8(box.edit_name) + n);
    SetPlace(edit, box.edit);
    MakeValueBox(edit, QLocale::system().decimalPoint());
    out.boxes[b][taon - 1] = edit;
  }
}

QButtonGroup* GroupFor(Group g, PanelWidgets& out) {
  switch (g) {
    case Group::Structure: return out.structure;
    case Group::Law: return out.law;
    case Group::Scale: return out.scale;
    case Group::Brake: return out.brake;
    case Group::None: break;
  }
  return nullptr;
}

// The panel's reading order; the boxes of every sheet follow the page control, and Qt
// passes over those of the sheets behind.
void SetTabOrder(const QHash<QString, QWidget*>& by_name, const PanelWidgets& out) {
  QList<QWidget*> order;
  for (const char* name : kTabOrder) {
    order.append(by_name.value(QString::fromUtf8(name)));
    if (QString::fromUtf8(name) != QString::fromUtf8(kBoxesAfter)) continue;
    for (int taon = 1; taon <= kTaonCount; ++taon)
      for (const Box box : kSheetReadingOrder) order.append(out.box(box, taon));
  }
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

}  // namespace

QFont WindowFont() { return FaceFont(Face::Sans); }

PanelWidgets BuildPanel(QWidget* client) {
  PanelWidgets out;
  auto* panel1 = new CaptionPanel(QString(), client);
  panel1->setObjectName("Panel1");
  out.panel1 = panel1;
  // Qt's exclusivity by parent fails where a widget holds radios and a child panel with
  // radios, so each group has its own.
  for (QButtonGroup** g : {&out.structure, &out.law, &out.scale, &out.brake}) {
    *g = new QButtonGroup(client);
    (*g)->setExclusive(true);
  }

  QHash<QString, QWidget*> by_name{{"Panel1", panel1}};
  for (const ControlDesign& design : kPanelControls) {
    QWidget* parent = by_name.value(QString::fromUtf8(design.parent));
    QWidget* w = MakeControl(design, parent);
    w->setObjectName(QString::fromUtf8(design.name));
    by_name.insert(w->objectName(), w);
    ApplyLook(w, design.look);
    SetPlace(w, design.place);
    if (design.kind == Kind::SizedLabel) w->resize(w->sizeHint());
    if (QButtonGroup* group = GroupFor(design.group, out)) {
      auto* radio = static_cast<QRadioButton*>(w);
      group->addButton(radio, design.id);
      radio->setChecked(design.checked);
    }
  }

  auto* pages = static_cast<QTabWidget*>(by_name.value("PageControl1"));
  for (int taon = 1; taon <= kTaonCount; ++taon) BuildSheet(pages, taon, out);
  pages->setCurrentIndex(kFrontSheet);
  for (QButtonGroup* group : {out.structure, out.law, out.scale, out.brake}) KeepTabStopOnChecked(group);
  SetTabOrder(by_name, out);

  out.edit_different = static_cast<QLineEdit*>(by_name.value("EditDifferent"));
  MakeValueBox(out.edit_different, QLocale::system().decimalPoint());
  out.time = static_cast<QLabel*>(by_name.value("LTime"));
  out.show_time = static_cast<QCheckBox*>(by_name.value("ShowTime"));
  out.go = static_cast<QPushButton*>(by_name.value("Go"));
  out.refresh = static_cast<QToolButton*>(by_name.value("Refresh"));
  out.shape_red = static_cast<CircleShape*>(by_name.value("ShapeRed"));
  out.shape_lime = static_cast<CircleShape*>(by_name.value("ShapeLime"));
  out.go->setIconSize(QSize(18, 18));
  return out;
}

}  // namespace quondel::ui
