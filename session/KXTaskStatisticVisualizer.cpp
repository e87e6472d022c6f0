/*
 * Paints a fixed-width rounded panel of four caption and value rows for a finished task's figures.
 * ShowFigures stores the figures, expands the value patterns into Values and shows the panel;
 * UpdateAndShow reaches it with the attached task's statistic. Conceal only stops the painting
 * until the next figures. The caption and pattern setters all go through SetText, which recomputes
 * the geometry and the value texts, so paintEvent only draws prepared strings at prepared places.
 * LoadState and SaveState keep the two panel colours under the object's name.
 */
#include "session/KXTaskStatisticVisualizer.h"

#include "model/Task.h"
#include "persistence/IniOptions.h"
#include "platform/Fonts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

QColor ToQColor(TColor c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

const QString Separator = QStringLiteral(" : ");

// The rounded rectangle covering [l, r) x [t, b), the outline inside it, with
// corner ellipses of corner x corner pixels.
void RoundRect(QPainter& p, int l, int t, int r, int b, int corner)
{
    // Offsetting by half a pixel and shrinking by one keeps a one-pixel pen's outline inside [l,
    // r) x [t, b); radii are half the corner, 8 for Corner 16.
    p.drawRoundedRect(QRectF(l + 0.5, t + 0.5, r - l - 1, b - t - 1), corner / 2.0, corner / 2.0);
}

QString Number(int value)
{
    return QString::number(value);
}

} // namespace

TKXTaskStatisticVisualizer::TKXTaskStatisticVisualizer(QWidget* owner) : QWidget(owner)
{
    setVisible(false);
    setObjectName(QStringLiteral("Stataistic"));
    SetFont(ArialFontName, 24);
    // Expands the patterns with the default figures of -1, so the rows have text before any
    // figures arrive.
    UpdateValues();
}

TKXTaskStatisticVisualizer::~TKXTaskStatisticVisualizer() = default;

void TKXTaskStatisticVisualizer::UpdateAndShow()
{
    TTaskFigures figures;
    if (AttachedTask) {
        const TTaskStatistic& statistic = AttachedTask->Statistic();
        figures.Proficiency = statistic.GetProficiency();
        figures.Tempo = statistic.GetTempo();
        figures.Stability = statistic.GetStability();
        figures.ErrorCount = statistic.GetErrorCount();
        figures.ErrorBase = statistic.GetRightCount() - statistic.GetErrorCount();
    }
    ShowFigures(figures);
}

void TKXTaskStatisticVisualizer::ShowFigures(const TTaskFigures& figures)
{
    Shown = figures;
    UpdateValues();
    // Clearing the flag ends a Conceal; show is needed only while the widget is hidden, since
    // Conceal leaves it visible.
    Concealed = false;
    update();
    if (!isVisible())
        show();
}

void TKXTaskStatisticVisualizer::Conceal()
{
    if (Concealed)
        return;
    Concealed = true;
    update();
}

double TKXTaskStatisticVisualizer::UsableWordLength(double length)
{
    // Dividing by zero, a negative or a non-number would make no sense of the
    // words per minute, and a length far from any language's (a hand-edited
    // 1e-300) would show absurd figures.
    if (!std::isfinite(length) || length <= 0)
        return 1.0;
    // Example: 0.5 becomes 1.0 and 25 becomes 20; NaN or -3 has already returned 1.0.
    return std::clamp(length, MinWordLength, MaxWordLength);
}

int TKXTaskStatisticVisualizer::WordsPerMinute(int charactersPerMinute) const
{
    const double length = UsableWordLength(AverageWordLength);
    // Example: 250 characters per minute at 6 characters per word give 41.67, shown as 41; the
    // unset figure -1 at length 5 gives -0.2, truncated to 0.
    const double words = std::trunc(charactersPerMinute / length);
    return static_cast<int>(std::clamp(words, double(INT_MIN), double(INT_MAX)));
}

void TKXTaskStatisticVisualizer::SetAverageWordLength(double length)
{
    AverageWordLength = UsableWordLength(length);
    UpdateValues();
    update();
}

void TKXTaskStatisticVisualizer::UpdateValues()
{
    const TTaskFigures& f = Shown;
    QString proficiency = ProQUnit;
    proficiency.replace(QStringLiteral("[PROQ_CPM]"), Number(f.Proficiency));
    proficiency.replace(QStringLiteral("[PROQ_WPM]"), Number(WordsPerMinute(f.Proficiency)));
    QString tempo = TempoUnit;
    tempo.replace(QStringLiteral("[TEMPO_BPM]"), Number(f.Tempo));
    QString stability = StabilityUnit;
    // Truncated, not rounded: a stability of 0.987 shows as 98.
    stability.replace(QStringLiteral("[STAB_PCNT]"), Number(static_cast<int>(f.Stability * 100)));
    QString errors = ErrorsUnit;
    errors.replace(QStringLiteral("[ERR_COUNT]"), Number(f.ErrorCount));
    // Example: 3 errors over a base of 297 give 300 / 297 = 1. The product is taken in long long
    // so a large count times 100 does not overflow int; a base of 0 or less, as with the unset -1,
    // shows "-" instead of dividing.
    errors.replace(QStringLiteral("[ERR_PCNT]"),
                   f.ErrorBase > 0 ? Number(static_cast<int>(static_cast<long long>(f.ErrorCount) *
                                                             100 / f.ErrorBase))
                                   : QStringLiteral("-"));
    // Row order: proficiency, tempo, stability, errors.
    Values = {proficiency, tempo, stability, errors};
}

const QString& TKXTaskStatisticVisualizer::Caption(int row) const
{
    // Any row other than 0 to 2, out-of-range ones included, gives the errors caption.
    switch (row) {
    case 0:
        return ProQuotientCaption;
    case 1:
        return TempoCaption;
    case 2:
        return StabilityCaption;
    default:
        return ErrorsCaption;
    }
}

QString TKXTaskStatisticVisualizer::CaptionText(int row) const
{
    return Caption(row) + Separator;
}

void TKXTaskStatisticVisualizer::SetText(QString& member, const QString& text)
{
    member = text;
    // Geometry comes first because a caption's width decides where it starts; the values are
    // expanded again because the text may be a value pattern.
    UpdateGeometry();
    UpdateValues();
    update();
}

void TKXTaskStatisticVisualizer::SetProQuotientCaption(const QString& text)
{
    SetText(ProQuotientCaption, text);
}
void TKXTaskStatisticVisualizer::SetTempoCaption(const QString& text)
{
    SetText(TempoCaption, text);
}
void TKXTaskStatisticVisualizer::SetStabilityCaption(const QString& text)
{
    SetText(StabilityCaption, text);
}
void TKXTaskStatisticVisualizer::SetErrorsCaption(const QString& text)
{
    SetText(ErrorsCaption, text);
}
void TKXTaskStatisticVisualizer::SetProQUnit(const QString& text)
{
    SetText(ProQUnit, text);
}
void TKXTaskStatisticVisualizer::SetTempoUnit(const QString& text)
{
    SetText(TempoUnit, text);
}
void TKXTaskStatisticVisualizer::SetStabilityUnit(const QString& text)
{
    SetText(StabilityUnit, text);
}
void TKXTaskStatisticVisualizer::SetErrorsUnit(const QString& text)
{
    SetText(ErrorsUnit, text);
}

void TKXTaskStatisticVisualizer::SetFont(const std::string& name, int height)
{
    FontFace = name;
    FontHeightValue = height;
    setFont(WindowsFont(QString::fromStdString(name), height));
    UpdateGeometry();
}

void TKXTaskStatisticVisualizer::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Fonts set directly through QWidget::setFont also land here, so the geometry follows them.
    if (event->type() == QEvent::FontChange)
        UpdateGeometry();
}

void TKXTaskStatisticVisualizer::UpdateGeometry()
{
    const QFontMetrics metrics(font());
    RowHeight = metrics.height();
    Ascent = metrics.ascent();
    const int w = PanelWidth;
    const int separator = metrics.horizontalAdvance(Separator);
    // The separator is centred on the panel: captions end at its left side and values start at its
    // right. Example: width 380 and a separator 20 wide put values at 200 and the caption edge at
    // 180, so a caption 130 wide starts at 50.
    ValueLeft = (w + separator) / 2;
    const int captionEdge = (w - separator) / 2;
    int y = VerticalMargin;
    for (int row = 0; row < 4; ++row) {
        const auto k = static_cast<std::size_t>(row);
        CaptionX[k] = captionEdge - metrics.horizontalAdvance(Caption(row));
        CaptionY[k] = y;
        y += metrics.height();
    }
    // Example: rows 28 high give 4 x 28 + 2 x 10 = 132 pixels.
    setFixedSize(w, 4 * RowHeight + 2 * VerticalMargin);
}

void TKXTaskStatisticVisualizer::PrintText(QPainter& painter, int x, int y,
                                           const QString& text) const
{
    // Both corners of a QRect built from points lie inside it, hence the -1: the clip ends
    // RightMargin pixels short of the right edge and VerticalMargin above the bottom.
    const QRect clip(QPoint(x, y),
                     QPoint(width() - RightMargin - 1, height() - VerticalMargin - 1));
    if (clip.isEmpty())
        return;
    painter.save();
    painter.setClipRect(clip, Qt::IntersectClip);
    const QFontMetrics metrics(font());
    painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), RowHeight),
                     ToQColor(BackgroundColor));
    painter.setPen(ToQColor(FontColor));
    painter.drawText(QPoint(x, y + Ascent), text);
    painter.restore();
}

void TKXTaskStatisticVisualizer::paintEvent(QPaintEvent* event)
{
    if (Concealed)
        return;
    QPainter painter(this);
    const QRect area = event->rect();
    const int w = width();
    const int h = height();

    // The border colour fills the whole rounded shape and the background a second one inset by 2
    // with a corner 2 smaller, leaving a 2-pixel antialiased border; the fills behind the texts
    // are then drawn without antialiasing.
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(ToQColor(BorderColor));
    painter.setBrush(ToQColor(BorderColor));
    RoundRect(painter, 0, 0, w, h, Corner);
    painter.setPen(ToQColor(BackgroundColor));
    painter.setBrush(ToQColor(BackgroundColor));
    RoundRect(painter, 2, 2, w - 2, h - 2, Corner - 2);
    painter.setRenderHint(QPainter::Antialiasing, false);

    for (int row = 0; row < 4; ++row) {
        const auto k = static_cast<std::size_t>(row);
        const QRect band(0, CaptionY[k], w, RowHeight);
        if (!band.intersects(area))
            continue;
        PrintText(painter, CaptionX[k], CaptionY[k], CaptionText(row));
        // VerticalMargin + row x RowHeight equals CaptionY of the row, so caption and value share
        // a top.
        PrintText(painter, ValueLeft, VerticalMargin + row * RowHeight, Values[k]);
    }
}

void TKXTaskStatisticVisualizer::LoadState(TIniOptions& options, const std::string& section)
{
    const std::string name = Name();
    // Keys are the object name plus the suffix, e.g. Stataistic.BorderColor with the constructor's
    // name.
    for (auto [key, color] : {std::pair{".BorderColor", &BorderColor},
                              std::pair{".BackgroundColor", &BackgroundColor}}) {
        // A value that is not a colour keeps the current one.
        *color = options.ReadColor(section, name + key, *color);
    }
    update();
}

void TKXTaskStatisticVisualizer::SaveState(TIniOptions& options, const std::string& section)
{
    const std::string name = Name();
    options.WriteColor(section, name + ".BorderColor", BorderColor);
    options.WriteColor(section, name + ".BackgroundColor", BackgroundColor);
}
