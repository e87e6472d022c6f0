/*
 * Reads status-line mark-up. Substitute fills in the placeholders, and Cut splits the line into
 * tags and text. LayOut then walks the pieces: it switches font and colour on tags, measures the
 * text runs and notes the split point. ParseColor serves the colour tags.
 */
#include "session/StatusMarkup.h"

#include <QFontMetrics>
#include <QRegularExpression>

namespace StatusMarkup {

namespace {

// Inserted before each "<" and after each ">" to cut the line; a line that
// holds it already is cut there too.
const QString CutMark = QStringLiteral("89j2iwcf82876emod02ikwmw0b029s");

} // namespace

QString Substitute(QString text, const TPlaceholders& placeholders)
{
    // Later entries also replace names that earlier values brought in. With (a, "[b]") then (b,
    // "x"), "[a]" becomes "x"; in the other order it stays "[b]".
    for (const auto& [name, value] : placeholders)
        text.replace(QLatin1Char('[') + name + QLatin1Char(']'), value, Qt::CaseSensitive);
    return text;
}

QStringList Cut(const QString& line)
{
    QString marked = line;
    marked.replace(QLatin1String("<"), CutMark + QLatin1String("<"));
    marked.replace(QLatin1String(">"), QLatin1String(">") + CutMark);
    // Example: "<b><i>x" gives "", "<b>", "", "<i>", "x".
    return marked.split(CutMark, Qt::KeepEmptyParts);
}

bool ParseColor(const QString& tag, TColor& color)
{
    static const QRegularExpression expression(QStringLiteral("value\\s*=\\s*\"?#([\\dABCDEF]+)"));
    const QRegularExpressionMatch match = expression.match(tag);
    if (!match.hasMatch())
        return false;
    // Digits other than 0-9 (\d takes every decimal digit) and numbers of
    // more than 32 bits are no colour.
    bool ok = false;
    const qulonglong value = match.captured(1).toULongLong(&ok, 16);
    // Too many digits make ok false. A 32-bit value keeps only its low 24 bits, so "#120000FF"
    // gives 0x0000FF. On false, color is left unchanged, which keeps LayOut's current colour.
    if (!ok || value > 0xFFFFFFFFull)
        return false;
    color = static_cast<TColor>(value & 0xFFFFFF);
    return true;
}

TLine LayOut(const QString& line, const QFont& font, TColor color, int margin, int width)
{
    TLine result;
    QFont current = font;
    TColor currentColor = color;
    int x = margin;
    for (const QString& piece : Cut(line)) {
        if (piece.startsWith(QLatin1Char('<'))) {
            // When a line has several split tags, the last one sets the split point: the margin
            // plus the width of the text before it.
            if (piece.startsWith(QLatin1String("<space")))
                result.SplitPoint = x;
            else if (piece == QLatin1String("<b>") || piece == QLatin1String("</b>"))
                current.setBold(piece.at(1) != QLatin1Char('/'));
            else if (piece == QLatin1String("<i>") || piece == QLatin1String("</i>"))
                current.setItalic(piece.at(1) != QLatin1Char('/'));
            else if (piece == QLatin1String("<u>") || piece == QLatin1String("</u>"))
                current.setUnderline(piece.at(1) != QLatin1Char('/'));
            else if (piece == QLatin1String("<s>") || piece == QLatin1String("</s>"))
                current.setStrikeOut(piece.at(1) != QLatin1Char('/'));
            else if (piece.startsWith(QLatin1String("<color")))
                ParseColor(piece, currentColor);
            else if (piece == QLatin1String("</color>"))
                currentColor = color;
            continue;
        }
        const int runWidth = QFontMetrics(current).horizontalAdvance(piece);
        if (!piece.isEmpty())
            result.Runs.push_back({piece, current, currentColor, x, runWidth});
        result.TotalWidth += runWidth;
        // Empty pieces add no width, so each run's X is the margin plus the widths of the runs
        // before it.
        x = result.TotalWidth + margin;
    }
    if (result.SplitPoint >= 0)
        result.Shift = width - 2 * margin - result.TotalWidth;
    return result;
}

} // namespace StatusMarkup
