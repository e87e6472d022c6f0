#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QString>

class QPainter;

// A short text shaped once in a font and drawn many times: the glyphs and
// their places from the start of the baseline. Draw puts the same pixels as
// QPainter::drawText at that point with the painter's pen, without shaping
// the text again, so a repaint on a keystroke costs no text layout.
class TShapedText {
public:
    TShapedText() = default;
    TShapedText(const QString& text, const QFont& font);

    bool IsEmpty() const { return Runs.isEmpty() && Plain.isEmpty(); }
    // Draws with the painter's pen; baseline is where the text's baseline
    // begins, as for QPainter::drawText.
    void Draw(QPainter& painter, const QPointF& baseline) const;

private:
    QList<QGlyphRun> Runs;
    // A text with format or control characters (a soft hyphen, say), which a
    // layout shows otherwise than drawText: drawn as drawText draws it.
    QString Plain;
    QFont PlainFont;
};
