/*
 * Shapes a text once into glyph runs, with each position moved up by the line's ascent so it is
 * relative to the baseline's start, and Draw paints those runs at the given baseline. A text with
 * any format, control or surrogate character keeps its string and font instead and is drawn with
 * drawText.
 */
#include "platform/ShapedText.h"

#include <QPainter>
#include <QTextLayout>

TShapedText::TShapedText(const QString& text, const QFont& font)
{
    if (text.isEmpty())
        return;
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        // Any surrogate, even one half of a valid pair, takes the plain path.
        if (category == QChar::Other_Format || category == QChar::Other_Control ||
            c.isSurrogate()) {
            Plain = text;
            PlainFont = font;
            return;
        }
    }
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // Without a line, Runs and Plain both stay empty, so IsEmpty is true and Draw paints nothing.
    if (!line.isValid())
        return;
    // The layout puts the baseline at the line's ascent; the glyphs are kept
    // relative to the baseline's start.
    const qreal ascent = line.ascent();
    Runs = layout.glyphRuns();
    for (QGlyphRun& run : Runs) {
        QList<QPointF> positions = run.positions();
        for (QPointF& position : positions)
            position.ry() -= ascent;
        run.setPositions(positions);
    }
}

void TShapedText::Draw(QPainter& painter, const QPointF& baseline) const
{
    if (!Plain.isEmpty()) {
        // Save and restore keep the caller's font on the painter.
        painter.save();
        painter.setFont(PlainFont);
        painter.drawText(baseline, Plain);
        painter.restore();
        return;
    }
    for (const QGlyphRun& run : Runs)
        painter.drawGlyphRun(baseline, run);
}
