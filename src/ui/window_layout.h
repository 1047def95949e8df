// The main window's controls as data: the kind, parent, place, caption and look of each.
#pragma once

#include <cstdint>
#include <iterator>
#include <optional>

#include "common/controls.h"
#include "state/taon_table.h"

namespace quondel::ui {

struct Colour {
  std::uint8_t r, g, b;
};

inline constexpr Colour kBlack{0, 0, 0}, kWhite{255, 255, 255}, kMaroon{128, 0, 0}, kGreen{0, 128, 0},
    kPurple{128, 0, 128}, kBlue{0, 0, 255}, kFuchsia{255, 0, 255}, kRed{255, 0, 0}, kLime{0, 255, 0};

// The window's own face is MS Sans Serif; where a face is missing the nearest stands in.
enum class Face { Parent, Sans, Serif };

struct Look {
  Face face = Face::Parent;
  int pixels = 0;  // 0: the parent's size
  bool bold = false;
  std::optional<Colour> text;
  std::optional<Colour> back;
};

inline constexpr Look kPlain{};
inline constexpr Look kBold{Face::Parent, 0, true, std::nullopt, std::nullopt};
constexpr Look Sans(int pixels, std::optional<Colour> text = std::nullopt) {
  return {Face::Sans, pixels, true, text, std::nullopt};
}
constexpr Look Serif(int pixels, std::optional<Colour> text = std::nullopt) {
  return {Face::Serif, pixels, true, text, std::nullopt};
}

enum class Kind {
  Label,       // text at the top left of its place
  SizedLabel,  // a label sized to its text
  Edit,        // one-line edit box
  CheckBox,
  PushButton,
  GlyphButton,  // push button with a picture: Go
  SpeedButton,  // tool button that takes no focus: Refresh
  Panel,        // flat panel that holds a group, its caption hidden behind its contents
  Frame,        // captioned frame around radio buttons; holds none of them
  PageControl,  // the tab sheets of the table of data
  Radio,
  Shape,  // filled circle
};

// The four exclusive radio groups. Ids follow the core's enums; in the scale group
// the row of numbers has the id after Sc7.
enum class Group { None, Structure, Law, Scale, Brake };
inline constexpr int kNoScaleId = 7;

struct Place {
  int left, top, width, height;
};

struct ControlDesign {
  const char* name;
  const char* parent;
  Kind kind;
  Place place;
  const char* caption;
  Look look;
  Group group = Group::None;
  int id = 0;
  bool checked = false;
};

inline constexpr int kPanelWidth = 298;  // Panel1, at the right edge of the client area
inline constexpr int kClientWidth = 791;
inline constexpr int kClientHeight = 526;
inline constexpr int kWindowFontPixels = 11;

// In creation order: a later sibling lies above an earlier one, so the frames lie
// under the buttons they surround, and the hand-brake panel over the scale panel's top.
inline constexpr ControlDesign kPanelControls[] = {
    {"Label1", "Panel1", Kind::Label, {0, 0, 54, 27}, "Time", Sans(23, kFuchsia)},
    {"LTime", "Panel1", Kind::SizedLabel, {56, 0, 13, 27}, "0", Sans(23, kFuchsia)},
    {"Label2", "Panel1", Kind::Label, {16, 32, 59, 16}, "Different", Sans(13)},
    {"EditDifferent", "Panel1", Kind::Edit, {8, 48, 81, 21}, "0,001", kBold},
    {"ShowTime", "Panel1", Kind::CheckBox, {96, 32, 97, 17}, "ShowTime", Sans(13, kFuchsia)},
    {"NewDiff", "Panel1", Kind::PushButton, {96, 48, 97, 25}, "New Different", Sans(13)},
    {"Panel3", "Panel1", Kind::Panel, {0, 80, 297, 57}, "", kPlain},
    {"ScaleOfScreen", "Panel3", Kind::Frame, {0, 0, 297, 57}, "Scale of screen", Serif(13)},
    {"Sc1", "Panel3", Kind::Radio, {8, 16, 41, 17}, "Sc1", kPlain, Group::Scale, 0},
    {"Sc2", "Panel3", Kind::Radio, {48, 16, 41, 17}, "Sc2", kPlain, Group::Scale, 1},
    {"Sc3", "Panel3", Kind::Radio, {88, 16, 41, 17}, "Sc3", kPlain, Group::Scale, 2, true},
    {"Sc4", "Panel3", Kind::Radio, {128, 16, 41, 17}, "Sc4", kPlain, Group::Scale, 3},
    {"Sc5", "Panel3", Kind::Radio, {168, 16, 41, 17}, "Sc5", kPlain, Group::Scale, 4},
    {"Sc6", "Panel3", Kind::Radio, {208, 16, 41, 17}, "Sc6", kPlain, Group::Scale, 5},
    {"Sc7", "Panel3", Kind::Radio, {248, 16, 41, 17}, "Sc7", kPlain, Group::Scale, 6},
    // Its mark lies left of the panel's edge, so it reads as the row of half-widths.
    {"RadioButton1",
     "Panel3",
     Kind::Radio,
     {-16, 32, 313, 17},
     "          5          10         30         90        260      520   1300",
     kPlain,
     Group::Scale,
     kNoScaleId},
    {"Panel4", "Panel1", Kind::Panel, {200, 0, 89, 89}, "Hand-brake", kPlain},
    {"RadioGroup3", "Panel4", Kind::Frame, {-24, -40, 145, 41}, "RadioGroup3", kPlain},
    {"RadioGroup4", "Panel4", Kind::Frame, {0, 8, 89, 81}, "", kPlain},
    {"Brake1",
     "Panel4",
     Kind::Radio,
     {0, 8, 89, 17},
     "Brake-0%",
     {Face::Serif, 11, true, kWhite, kBlack},
     Group::Brake,
     0,
     true},
    {"Brake2",
     "Panel4",
     Kind::Radio,
     {0, 24, 89, 17},
     "Brake-0,01%",
     {Face::Serif, 11, true, kWhite, kBlack},
     Group::Brake,
     1},
    {"Brake3",
     "Panel4",
     Kind::Radio,
     {0, 40, 89, 17},
     "Brake-0,1%",
     {Face::Serif, 11, true, kWhite, kBlack},
     Group::Brake,
     2},
    {"Brake4",
     "Panel4",
     Kind::Radio,
     {0, 56, 89, 17},
     "Brake-1%",
     {Face::Serif, 11, true, kWhite, kBlack},
     Group::Brake,
     3},
    {"Brake5",
     "Panel4",
     Kind::Radio,
     {0, 72, 89, 17},
     "Brake-10%",
     {Face::Serif, 11, true, kWhite, kBlack},
     Group::Brake,
     4},
    {"Label59",
     "Panel1",
     Kind::Label,
     {24, 136, 242, 24},
     "T  a  b  l  e    of    d  a  t  a",
     Sans(19, kBlue)},
    {"PageControl1",
     "Panel1",
     Kind::PageControl,
     {0, 160, 298, 190},
     "",
     {Face::Parent, 0, false, kBlack, std::nullopt}},
    {"RadioGroup1", "Panel1", Kind::Frame, {8, 352, 281, 105}, "Name of electrostatic strukture", Serif(13)},
    {"TableOfData",
     "Panel1",
     Kind::Radio,
     {16, 368, 105, 17},
     "TableOfData [1]",
     Serif(13, kBlue),
     Group::Structure,
     0,
     true},
    {"System1",
     "Panel1",
     Kind::Radio,
     {16, 384, 97, 17},
     "System1[2/2]",
     Serif(13, kBlack),
     Group::Structure,
     1},
    {"System2",
     "Panel1",
     Kind::Radio,
     {16, 400, 97, 17},
     "System2[2/6]",
     Serif(13, kMaroon),
     Group::Structure,
     2},
    {"System3", "Panel1", Kind::Radio, {16, 416, 97, 17}, "System3[../.]", Serif(13), Group::Structure, 3},
    {"System4", "Panel1", Kind::Radio, {16, 432, 97, 17}, "System4[:./.]", Serif(13), Group::Structure, 4},
    {"System5", "Panel1", Kind::Radio, {128, 368, 105, 17}, "System5[:../.]", Serif(13), Group::Structure, 5},
    {"System6", "Panel1", Kind::Radio, {128, 384, 105, 17}, "System6[::./.]", Serif(13), Group::Structure, 6},
    {"System7",
     "Panel1",
     Kind::Radio,
     {128, 400, 105, 17},
     "System7[::./..]",
     Serif(13),
     Group::Structure,
     7},
    {"System8",
     "Panel1",
     Kind::Radio,
     {128, 416, 105, 17},
     "System8[2/10]",
     Serif(13, kMaroon),
     Group::Structure,
     8},
    {"System9",
     "Panel1",
     Kind::Radio,
     {128, 432, 105, 17},
     "System9[2/20]",
     Serif(13, kMaroon),
     Group::Structure,
     9},
    {"Panel2", "Panel1", Kind::Panel, {8, 456, 153, 65}, "", kPlain},
    {"RadioGroup2", "Panel2", Kind::Frame, {0, 0, 153, 57}, "FunctionForTOD", Sans(11)},
    {"E", "Panel2", Kind::Radio, {0, 16, 65, 17}, "E[2]", Serif(13, kBlue), Group::Law, 0},
    {"PE", "Panel2", Kind::Radio, {0, 32, 65, 17}, "PE[or2]", Serif(13, kBlue), Group::Law, 1},
    {"PES", "Panel2", Kind::Radio, {65, 16, 80, 17}, "PES[or2]", Serif(13, kBlue), Group::Law, 2, true},
    {"PESE", "Panel2", Kind::Radio, {65, 32, 80, 17}, "PESE[or2]", Serif(13, kBlue), Group::Law, 3},
    {"ShapeRed", "Panel1", Kind::Shape, {160, 456, 33, 33}, "", kPlain},
    {"ShapeLime", "Panel1", Kind::Shape, {160, 488, 33, 33}, "", kPlain},
    {"Refresh", "Panel1", Kind::SpeedButton, {192, 456, 97, 33}, "Refresh", Serif(27, kGreen)},
    {"Go", "Panel1", Kind::GlyphButton, {192, 488, 97, 33}, "Go", Serif(27, kBlack)},
};

// The tab sheets of PageControl1, taon n on sheet n; the looks of its A, B, C, D labels.
struct SheetDesign {
  const char* name;
  const char* caption;
  Look a, b, c, d;
};

inline constexpr Look BoldIn(Colour c) { return {Face::Parent, 0, true, c, std::nullopt}; }

inline constexpr SheetDesign kSheets[kTaonCount] = {
    {"MainTaon", "G1", BoldIn(kGreen), BoldIn(kGreen), BoldIn(kGreen), BoldIn(kGreen)},
    {"RedTaon", "R2", BoldIn(kMaroon), BoldIn(kMaroon), BoldIn(kMaroon), BoldIn(kPurple)},
    {"BlueTaon", "B3", BoldIn(kBlue), BoldIn(kBlue), BoldIn(kBlue), BoldIn(kBlue)},
    {"TabSheet1", "G4", BoldIn(kGreen), BoldIn(kGreen), BoldIn(kGreen), BoldIn(kGreen)},
    {"TabSheet2", "R5", BoldIn(kPurple), BoldIn(kPurple), BoldIn(kPurple), BoldIn(kPurple)},
    {"TabSheet3", "B6", BoldIn(kBlue), BoldIn(kBlue), BoldIn(kBlue), BoldIn(kBlue)},
    {"TabSheet4",
     "W7",
     {Face::Parent, 0, true, kWhite, kBlack},
     {Face::Parent, 0, true, kWhite, kBlack},
     {Face::Parent, 0, false, kBlack, std::nullopt},
     {Face::Parent, 0, false, kBlack, std::nullopt}},
};
inline constexpr int kFrontSheet = 6;  // "W7"

// The eight boxes of a sheet, in the order of Box. Each box's name and its label's
// caption end in the taon number; the labels are named Label3 to Label58, taon by taon.
struct BoxDesign {
  Box box;
  const char* edit_name;
  const char* label_caption;
  Place label;
  Place edit;
};

inline constexpr int kBoxLabelHeight = 13;
inline constexpr int kFirstBoxLabel = 3;

inline constexpr BoxDesign kSheetBoxes[] = {
    {Box::A, "EditA", "Parametr A", {0, 0, 97, 13}, {0, 16, 97, 21}},
    {Box::B, "EditB", "Parametr B", {0, 40, 97, 13}, {0, 56, 97, 21}},
    {Box::C, "EditC", "Parametr C", {0, 80, 97, 13}, {0, 96, 97, 21}},
    {Box::D, "EditD", "Parametr D", {0, 120, 97, 13}, {0, 136, 97, 21}},
    {Box::X, "EditX", "Koordinat X", {96, 0, 97, 13}, {96, 16, 97, 21}},
    {Box::Y, "EditY", "Koordinat Y", {96, 40, 97, 13}, {96, 56, 97, 21}},
    {Box::SpeedX, "EditSpeedX", "Speed X", {192, 0, 97, 13}, {192, 16, 97, 21}},
    {Box::SpeedY, "EditSpeedY", "Speed Y", {192, 40, 97, 13}, {192, 56, 97, 21}},
};
static_assert(std::size(kSheetBoxes) == std::size(kBoxes));

// The keyboard's way through the panel in reading order: the top band left to right, the
// scale, the table of data (its tabs, then the boxes of the sheet in front, row by row),
// the structure, the function, Go. In a radio group only the checked button is a stop.
inline constexpr const char* kTabOrder[] = {
    "EditDifferent", "ShowTime",    "NewDiff", "Brake1",  "Brake2",  "Brake3",  "Brake4",  "Brake5",
    "Sc1",           "Sc2",         "Sc3",     "Sc4",     "Sc5",     "Sc6",     "Sc7",     "RadioButton1",
    "PageControl1",  "TableOfData", "System1", "System2", "System3", "System4", "System5", "System6",
    "System7",       "System8",     "System9", "E",       "PE",      "PES",     "PESE",    "Go",
};
// The boxes of a sheet follow the page control, row by row.
inline constexpr const char* kBoxesAfter = "PageControl1";
inline constexpr Box kSheetReadingOrder[] = {Box::A, Box::X,      Box::SpeedX, Box::B,
                                             Box::Y, Box::SpeedY, Box::C,      Box::D};
static_assert(std::size(kSheetReadingOrder) == std::size(kBoxes));

}  // namespace quondel::ui
