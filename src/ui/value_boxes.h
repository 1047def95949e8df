// The number boxes: a face that shows the whole of every text the program writes into
// them, and their start once the program has written them or the focus has left them.
#pragma once

#include <QFont>
#include <QLineEdit>
#include <QString>

namespace quondel::ui {

// The widest text the program writes into a box in the font: the core's longest form of
// a value (a sign, fifteen digits, the separator, a negative four-digit exponent), drawn
// with the font's widest digit.
QString WidestValueText(const QFont& font, const QString& separator);

// The width in which the box shows its text, within its frame and margins.
int TextWidth(const QLineEdit* box);

// The box's font, drawn narrower as far as needed for the text to fit the width, and
// smaller where a face cannot be drawn narrower.
QFont FittingFont(QFont font, const QString& text, int width);

// Fits the box's font to each text it holds, no narrower than the widest text it is
// given needs, and has it show its start when the focus leaves it (not for a menu or
// another window, from which it comes back).
void MakeValueBox(QLineEdit* box, const QString& separator);

// Sets a text the program writes and shows its start.
void WriteValueBox(QLineEdit* box, const QString& text);

}  // namespace quondel::ui
