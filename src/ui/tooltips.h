// The tooltips of the panel's controls and of the menu items, in one table: what each
// does and the value behind it. A new control or menu item gets its row here.
#pragma once

#include <QWidget>

namespace quondel::ui {

// Holds the tooltip texts as constant data and declares the one call that hands them out.
// ApplyTooltips walks kTooltips from top to bottom, turns both strings of a row from UTF-8 into
// QString and looks the name up below the given window: a menu first, then an action, then any
// other widget. The controls, menus and actions must therefore exist and carry their object names
// before the call, and one made later gets no tooltip from it. A name that finds nothing leaves a
// warning in the log, and the remaining rows are still applied.
struct Tooltip {
  // The lookup compares the whole name, case included, so renaming a control elsewhere means
  // renaming it here too. A name with '#' is applied once for each taon: "EditB#" reaches EditB1,
  // EditB2 and so on up to EditB7. A name without it is applied once, just as written. The pointer
  // refers to a string literal, which lives as long as the program, so nobody frees it.
  const char* name;  // the object name; '#' stands for the taon number 1 to 7, in the text too
  // Shown to the user as it stands, except that under a name with '#' every '#' in it becomes the
  // number: for EditA3 the text begins "Parameter A of taon 3". Under a name without '#' the sign
  // would stay in the text as typed. Qt treats a tooltip that looks like rich text as such, so
  // tags in a row would be formatted, not shown.
  const char* text;
};

// The figures in the texts are typed in, not computed from the core's constants, so a changed
// factor, scale or preset must be changed here by hand. The scale rows can be checked against each
// other: 52 x 5, 26 x 10, 1 x 260 and 0.2 x 1300 all give 260 pixels from centre to edge. The tab
// sheets need a row each, because their names do not follow the taon number: TabSheet1 is taon 4.
// If two rows had the same name, the later one would win.
inline constexpr Tooltip kTooltips[] = {
    {"LTime", "Time steps made since the last Refresh, counted here while ShowTime is ticked"},
    {"EditDifferent",
     "The time step: 0.0005 after start-up and every Refresh, or that of an opened file; "
     "a value typed here is not used"},
    {"ShowTime", "Counts the steps next to \"Time\" at every step of a run"},
    {"NewDiff", "Does nothing: the time step comes from start-up, Refresh and Open"},

    {"Brake1", "Hand-brake \"Brake-0%\": the speeds are kept (factor 1)"},
    {"Brake2",
     "Hand-brake \"Brake-0,01%\": every step multiplies the speeds by 0.99994999875, about 0.005 % "
     "less (under a preset only the x speeds)"},
    {"Brake3",
     "Hand-brake \"Brake-0,1%\": every step multiplies the speeds by 0.999499875, about 0.05 % less "
     "(under a preset only the x speeds)"},
    {"Brake4",
     "Hand-brake \"Brake-1%\": every step multiplies the speeds by 0.995, about 0.5 % less (under a "
     "preset only the x speeds)"},
    {"Brake5",
     "Hand-brake \"Brake-10%\": every step multiplies the speeds by 0.949, about 5.1 % less (under a "
     "preset only the x speeds)"},

    {"Sc1", "Scale 52 pixels per position unit: 5 units from the field's centre to its edge"},
    {"Sc2", "Scale 26 pixels per position unit: 10 units from the field's centre to its edge"},
    {"Sc3", "Scale 8.6667 pixels per position unit: 30 units from the field's centre to its edge"},
    {"Sc4", "Scale 2.8889 pixels per position unit: 90 units from the field's centre to its edge"},
    {"Sc5", "Scale 1 pixel per position unit: 260 units from the field's centre to its edge"},
    {"Sc6", "Scale 0.5 pixels per position unit: 520 units from the field's centre to its edge"},
    {"Sc7", "Scale 0.2 pixels per position unit: 1300 units from the field's centre to its edge"},
    {"RadioButton1",
     "No scale: the taons stay drawn where they are. Each number is the distance from the "
     "field's centre to its edge, in position units, at the scale above it"},

    {"MainTaon", "Taon 1, drawn lime"},
    {"RedTaon", "Taon 2, drawn red"},
    {"BlueTaon", "Taon 3, drawn aqua"},
    {"TabSheet1", "Taon 4, drawn lime"},
    {"TabSheet2", "Taon 5, drawn red"},
    {"TabSheet3", "Taon 6, drawn aqua"},
    {"TabSheet4", "Taon 7, drawn white"},
    {"EditA#",
     "Parameter A of taon #, its strength: read at every drawing, even during a run; "
     "0 draws the taon black"},
    {"EditB#",
     "Parameter B of taon #: its first shell, the length of the laws E and PE, the ring at 4 B "
     "under PESE; taken by Refresh of the table of data"},
    {"EditC#", "Parameter C of taon #: its second shell; taken by Refresh of the table of data"},
    {"EditD#", "Parameter D of taon #: its third shell (law PES); taken by Refresh of the table of data"},
    {"EditX#", "Position x of taon #, in position units; taken by Refresh of the table of data"},
    {"EditY#",
     "Position y of taon #, in position units (down is positive); taken by Refresh of the table "
     "of data"},
    {"EditSpeedX#", "Speed x of taon #; taken by Refresh of the table of data"},
    {"EditSpeedY#", "Speed y of taon #; taken by Refresh of the table of data"},

    {"TableOfData",
     "The table of data: all seven taons move, under the law chosen in FunctionForTOD; the "
     "hand-brake damps x and y speeds. Refresh takes the typed table"},
    {"System1",
     "Preset: taons 1 and 2 move (A 2 and 2), law PES, the pairs with taon 7 by PE; the "
     "hand-brake damps x speeds only. Refresh loads it"},
    {"System2",
     "Preset: taons 1 and 2 move (A 2 and 6), law PES; the hand-brake damps x speeds only. "
     "Refresh loads it"},
    {"System3", "Preset: taons 1 to 3 move, law PES; the hand-brake damps x speeds only. Refresh loads it"},
    {"System4", "Preset: taons 1 to 4 move, law PES; the hand-brake damps x speeds only. Refresh loads it"},
    {"System5",
     "Preset: taons 1 to 6 move, law PES, the pairs with taon 7 by PE; the hand-brake damps x "
     "speeds only. Refresh loads it"},
    {"System6", "Preset: taons 1 to 6 move, law PES; the hand-brake damps x speeds only. Refresh loads it"},
    {"System7",
     "Preset: all seven taons move, law PES; the hand-brake damps x speeds only. Refresh loads it"},
    {"System8",
     "Preset: taons 1 and 2 move (A 2 and 10), law PES; the hand-brake damps x speeds only. "
     "Refresh loads it"},
    {"System9",
     "Preset: taons 1 and 2 move (A 2 and 20), law PES; the hand-brake damps x speeds only. "
     "Refresh loads it"},

    {"E", "Law E for the table of data: one term in B, exp(-B/d) of the distance d"},
    {"PE",
     "Law PE for the table of data: one term in B, d^(B/d) of the distance d; it pushes away "
     "nearer than d = e and pulls in beyond"},
    {"PES", "Law PES for the table of data: a core term and shells at B, C and D (the presets' law)"},
    {"PESE", "Law PESE for the table of data: a core term, shells at B and C and a ring at 4 B"},

    {"ShapeRed", "Lit while a run lasts"},
    {"ShapeLime", "Lit once a run has stopped"},
    {"Refresh",
     "Loads the checked structure (a preset, or the typed table of data), sets the count to 0 "
     "and clears the field (F5); not during a run"},
    {"Go", "Go starts a run (Enter); during a run the button reads Stop and ends it (Esc)"},

    {"File1", "Open, save and exit (Alt+F or F10)"},
    {"New1", "Does nothing (F2)"},
    {"Open1", "Opens a scenario file (.elec) into the table of data and the field (F3); not during a run"},
    {"Save1", "Saves the scenario last loaded by Refresh or Open to a .elec file"},
    {"SavePicture1", "Saves the field as it is shown, trails included, as a PNG picture (F4)"},
    {"Exit1", "Ends Quondel, also during a run (Alt+X)"},
};

// Gives every control and menu item of the window its tooltip from the table.
void ApplyTooltips(QWidget* window);

}  // namespace quondel::ui
