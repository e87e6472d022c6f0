#pragma once

#include "common/Colors.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The mark-up of a status line: text runs and tags. "<b>", "<i>", "<u>",
// "<s>" and their closing tags switch bold, italic, underline and strike-out;
// "<color value=#BBGGRR>" sets the text colour (hexadecimal digits in the
// order 0x00BBGGRR, upper-case letters only) and "</color>" restores the
// line's colour; a tag beginning with "<space" splits the line into a part
// drawn from the left and a part that ends at the right. Other tags are
// dropped. Styles and colours do not nest.
//
// Values are put in place of "[name]" before the mark-up is read, so a value
// may carry mark-up of its own.
namespace StatusMarkup {

// Ordered name=value entries; names are matched case-sensitively when
// substituted.
using TPlaceholders = std::vector<std::pair<QString, QString>>;

// One drawn text run: its text, font, colour and left edge, with the width it
// takes in its font.
struct TRun {
    QString Text;
    QFont Font;
    TColor Color = 0;
    int X = 0;
    int Width = 0;
};

// A laid-out line. SplitPoint is -1 without a split mark; Shift is how far the
// part after the split mark moves right (negative: left) when drawn on a bar
// of the given width.
struct TLine {
    std::vector<TRun> Runs;
    int TotalWidth = 0;
    int SplitPoint = -1;
    int Shift = 0;
};

// Every "[name]" replaced by its value, entry by entry in list order.
QString Substitute(QString text, const TPlaceholders& placeholders);

// The line cut before every "<" and after every ">": tags (pieces that begin
// with "<") and text runs, empty ones included, in order.
QStringList Cut(const QString& line);

// The colour of a colour tag, when the tag carries one: true and color set.
bool ParseColor(const QString& tag, TColor& color);

// Lays out a line (after substitution) in the font and colour of the bar, the
// first run margin pixels from the left, for a bar width pixels wide.
TLine LayOut(const QString& line, const QFont& font, TColor color, int margin, int width);

} // namespace StatusMarkup
