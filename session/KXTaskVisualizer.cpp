/*
 * Draws a typing task as two rows split by a one-pixel delimiter: the task text above and what has
 * been typed below, with the cell at the typing position framed and a blinking cursor under it.
 * AttachTask hooks the task's OnChange, and each change runs CALLBACK_TaskOnChange. That callback
 * pulls text, position, wrong text and distortion through TakeTaskState and, for a plain
 * keystroke, repaints only the cells around the old and new position. UpdateGeometry measures the
 * text's prefix widths and shares the leftover width out as equal gaps, from which LeftEdge and
 * RightEdge place each character. Glyphs are shaped once per byte and cached until the font or
 * character set changes, and two timers share timerEvent: one blinks the cursor, one shapes queued
 * glyphs while idle.
 */
#include "session/KXTaskVisualizer.h"

#include "common/TimingTrace.h"
#include "model/Task.h"
#include "persistence/IniOptions.h"
#include "platform/Fonts.h"
#include "platform/PictureSettle.h"
#include "platform/QtText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTimerEvent>

#include <algorithm>
#include <initializer_list>

namespace {

QColor ToQColor(TColor c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

int Trunc(double v)
{
    // Truncates toward zero: 3.9 gives 3 and -0.5 gives 0.
    return static_cast<int>(v);
}

// Fills [l, r) x [t, b); nothing when the rectangle is empty.
void Fill(QPainter& p, int l, int t, int r, int b, TColor color)
{
    if (r > l && b > t)
        p.fillRect(QRect(l, t, r - l, b - t), ToQColor(color));
}

// Glyphs may reach a little beyond their advance.
constexpr int GlyphOverhang = 3;

} // namespace

TKXTaskVisualizer::TKXTaskVisualizer(QWidget* owner) : QWidget(owner)
{
    setVisible(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetFont(TahomaFontName, 24);
    RestartCursorTimer(1000);
}

// The task may be deleted before or after the view; neither touches the other
// when it goes.
TKXTaskVisualizer::~TKXTaskVisualizer() = default;

void TKXTaskVisualizer::AttachTask(TTask* task)
{
    if (AttachedTask && AttachedTask != task)
        AttachedTask->OnChange = nullptr;
    AttachedTask = task;
    if (task) {
        // The callback holds a guarded pointer, so once the view is deleted the task's later
        // changes call nothing.
        task->OnChange = [view = QPointer<TKXTaskVisualizer>(this)] {
            if (view)
                view->CALLBACK_TaskOnChange();
        };
    }
    // Taking state now means a new task, or none, which reads as an empty text, is measured before
    // the next paint.
    TakeTaskState();
    update();
}

void TKXTaskVisualizer::SetFont(const std::string& name, int height)
{
    FontFace = name;
    FontHeightValue = height;
    setFont(WindowsFont(QString::fromStdString(name), height));
    UpdateGeometry();
}

void TKXTaskVisualizer::SetCharset(int charset)
{
    if (charset == TextCharset)
        return;
    TextCharset = charset;
    // Glyphs are cached by byte, and what a byte stands for depends on the charset.
    ForgetGlyphs();
    TextBytes.clear(); // the same bytes are other characters now
    WrongBytes.clear();
    Text.clear();
    WrongText.clear();
    // With the cached bytes cleared, TakeTaskState treats any non-empty task text as new and
    // converts and measures it again.
    TakeTaskState();
    update();
}

// Takes what changed since the last look at the task. A keystroke changes
// only the position and the wrong character: nothing is copied or measured
// for it unless the wrong character is a new one.
void TKXTaskVisualizer::TakeTaskState()
{
    // A static empty string gives the references below something to bind to without a task.
    static const std::string none;
    const std::string& bytes = AttachedTask ? AttachedTask->Text() : none;
    const std::string& wrong = AttachedTask ? AttachedTask->WrongText() : none;
    Position = AttachedTask ? AttachedTask->Position() : 0;
    Distorted = AttachedTask && AttachedTask->Distorted();
    if (wrong != WrongBytes) {
        WrongBytes = wrong;
        WrongText = BytesToQString(WrongBytes, TextCharset);
        // A single wrong byte reuses the cached glyph's advance; longer wrong texts are measured.
        WrongWidth = WrongBytes.size() == 1
                         ? GlyphOf(static_cast<std::uint8_t>(WrongBytes[0])).Advance
                         : QFontMetrics(font()).horizontalAdvance(WrongText);
    }
    if (bytes != TextBytes) {
        TextBytes = bytes;
        Text = BytesToQString(TextBytes, TextCharset);
        // Geometry first, so the prefix widths and CellGap follow the new text.
        UpdateGeometry();
        PrepareGlyphs(TextBytes);
    }
}

const TKXTaskVisualizer::TGlyph& TKXTaskVisualizer::GlyphOf(std::uint8_t byte)
{
    // Indexed by byte value, so each byte is shaped once until ForgetGlyphs; ShapedCount counts
    // the shapings since.
    TGlyph& glyph = Glyphs[byte];
    if (!glyph.Ready) {
        const QString text = BytesToQString(std::string(1, static_cast<char>(byte)), TextCharset);
        glyph.Shape = TShapedText(text, font());
        glyph.Advance = QFontMetrics(font()).horizontalAdvance(text);
        glyph.Ready = true;
        ++ShapedCount;
    }
    return glyph;
}

void TKXTaskVisualizer::PrepareGlyphs(const std::string& bytes)
{
    for (const char byte : bytes)
        GlyphOf(static_cast<std::uint8_t>(byte));
}

void TKXTaskVisualizer::ForgetGlyphs()
{
    for (TGlyph& glyph : Glyphs)
        glyph = TGlyph();
    ShapedCount = 0;
}

void TKXTaskVisualizer::PrepareGlyphsWhenIdle(std::string bytes)
{
    IdleGlyphs = std::move(bytes);
    // An empty queue starts no timer; the tick handler stops the timer when the queue runs out.
    if (!IdleGlyphs.empty())
        IdleTimer.start(0, this);
}

void TKXTaskVisualizer::UpdateGeometry()
{
    const QFontMetrics metrics(font());
    RowHeight = metrics.height();
    Ascent = metrics.ascent();
    const int n = static_cast<int>(Text.size());
    // The measurer is rebuilt only when the font differs from its own.
    if (Measure.Font() != font())
        Measure = TPrefixWidths(font());
    Widths = Measure.Of(Text);
    WrongWidth = metrics.horizontalAdvance(WrongText);
    // The leftover width becomes n + 1 equal gaps, one before each character and one after the
    // last. Example: width 600, text width 400 and 9 characters give a gap of 20; an empty text is
    // one gap the whole width.
    CellGap = static_cast<double>(width() - PrefixWidth(n)) / (n + 1);
    if (height() != 2 * RowHeight + 1)
        setFixedHeight(2 * RowHeight + 1);
}

int TKXTaskVisualizer::PrefixWidth(int k) const
{
    // Clamping lets callers ask for k below 0 or past the end; no widths at all read as 0.
    if (Widths.empty())
        return 0;
    const int n = static_cast<int>(Widths.size()) - 1;
    return Widths[static_cast<std::size_t>(std::clamp(k, 0, n))];
}

double TKXTaskVisualizer::LeftEdge(int i) const
{
    // Characters count from 1, with one gap before each. If PrefixWidth(k) is 40 x k and the gap
    // 20, character 1 spans 20 to 60 and character 2 spans 80 to 120.
    return PrefixWidth(i - 1) + i * CellGap;
}

double TKXTaskVisualizer::RightEdge(int i) const
{
    return PrefixWidth(i) + i * CellGap;
}

QRect TKXTaskVisualizer::CurrentCells() const
{
    // The union of what paintEvent draws that depends on the position: the framed current cell and
    // its character, the cursor, the previous cell and the centred wrong text, widened by
    // GlyphOverhang on each side and covering both rows. Taken before and after a keystroke, the
    // two rectangles clear the old highlight and draw the new one.
    const int n = static_cast<int>(Text.size());
    const int p = Position;
    const double gap = CellGap;
    const double b = RightEdge(p);
    const double e = p < n ? RightEdge(p + 1) : b;
    int left = Trunc(b + gap / 2);
    int right = std::max({Trunc(e + gap / 2), Trunc(e), Trunc(b + gap)});
    if (p > 0) {
        const double a = RightEdge(p - 1);
        left = std::min({left, Trunc(a), Trunc(a + gap)});
        right = std::max(
            {right, Trunc(b + gap / 2), Trunc(a + gap) + PrefixWidth(p) - PrefixWidth(p - 1)});
    }
    if (p < n)
        right = std::max(right, Trunc(b + gap) + PrefixWidth(p + 1) - PrefixWidth(p));
    if (!WrongText.isEmpty()) {
        const int x = Trunc(b + (e - b + gap - WrongWidth) / 2);
        left = std::min(left, x);
        right = std::max(right, x + WrongWidth);
    }
    // A QRect's bottom is inclusive, so 0 to 2 x RowHeight covers the full height of 2 x RowHeight
    // + 1.
    return QRect(QPoint(left - GlyphOverhang, 0), QPoint(right + GlyphOverhang - 1, 2 * RowHeight));
}

void TKXTaskVisualizer::PaintCurrentPosition()
{
    if (!isVisible())
        return;
    update(CurrentCells());
}

void TKXTaskVisualizer::CALLBACK_TaskOnChange()
{
    // Compared before TakeTaskState overwrites TextBytes; the old cells are taken before it for
    // the same reason.
    const bool newText = !AttachedTask || AttachedTask->Text() != TextBytes;
    const int oldPosition = Position;
    const bool oldDistorted = Distorted;
    const QRect oldCells = CurrentCells();
    TakeTaskState();
    // A keystroke shows the cursor and holds back the blink: the next tick sees KeystrokePending
    // and waits until two seconds after it.
    CursorVisible = true;
    CursorTimerInterval = 2000;
    SinceKeystroke.start();
    KeystrokePending = true;
    // A new text (or any step back) changes the whole strip; a keystroke only
    // the cells it left and the cells it reached.
    if (newText || Position < oldPosition || Distorted != oldDistorted) {
        // Distortion changes the colour of the whole upper row.
        update();
    } else if (isVisible()) {
        update(oldCells);
        update(CurrentCells());
    }
}

void TKXTaskVisualizer::RestartCursorTimer(int interval)
{
    CursorTimerInterval = interval;
    CursorTimer.start(interval, Qt::PreciseTimer, this);
}

void TKXTaskVisualizer::OnCursorUpdateTimer()
{
    if (KeystrokePending) {
        KeystrokePending = false;
        // Example: a tick 500 ms after the keystroke restarts the timer for the remaining 1500 ms
        // with the cursor still shown; another keystroke during that wait sets the flag again and
        // pushes the blink further.
        const qint64 left = 2000 - SinceKeystroke.elapsed();
        if (left > 0) {
            CursorTimer.start(static_cast<int>(left), Qt::PreciseTimer, this);
            return;
        }
    }
    CursorVisible = !CursorVisible;
    RestartCursorTimer(1000);
    PaintCurrentPosition();
}

void TKXTaskVisualizer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == CursorTimer.timerId()) {
        OnCursorUpdateTimer();
    } else if (event->timerId() == IdleTimer.timerId()) {
        // One glyph at a time: a key that comes meanwhile waits for one only.
        if (!IdleGlyphs.empty()) {
            GlyphOf(static_cast<std::uint8_t>(IdleGlyphs.back()));
            IdleGlyphs.pop_back();
        }
        if (IdleGlyphs.empty())
            IdleTimer.stop();
    } else
        QWidget::timerEvent(event);
}

void TKXTaskVisualizer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int n = static_cast<int>(Text.size());
    // The prefix widths do not depend on the width, so only the gap is recomputed.
    CellGap = static_cast<double>(width() - PrefixWidth(n)) / (n + 1);
}

void TKXTaskVisualizer::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Glyphs were shaped with the old font, so they are dropped before the text's glyphs are
        // shaped again; in the other order the old shapes would stay.
        ForgetGlyphs();
        UpdateGeometry();
        PrepareGlyphs(TextBytes);
    }
}

void TKXTaskVisualizer::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect area = event->rect();
    SettleAfterPaint(this, area.center());
    const int w = width();
    const int h = RowHeight;
    const int n = static_cast<int>(Text.size());
    const int pos = std::clamp(Position, 0, n);
    const double gap = CellGap;

    // The widget is marked opaque, so Qt does not clear it; the exposed area is filled here first.
    Fill(p, area.left(), area.top(), area.right() + 1, area.bottom() + 1, BackgroundColor);
    if (!AttachedTask) {
        Fill(p, 0, h, w, h + 1, DelimiterColor);
        return;
    }

    // The band over the typed part, the delimiter, then the text.
    const int f = pos <= 1 ? 0 : Trunc(RightEdge(pos - 1));
    Fill(p, 0, 0, Trunc(f + gap / 2), 2 * h + 1, FillerColor);
    Fill(p, 0, h, w, h + 1, DelimiterColor);

    const TColor tc = Distorted ? DistortedTaskColor : PureTaskColor;
    // Each character alone, from its glyphs shaped in advance (one character
    // per byte, as every code page gives).
    const bool byBytes = TextBytes.size() == static_cast<std::size_t>(n);
    const auto drawChar = [&](int i, int x, int y, TColor color) {
        p.setPen(ToQColor(color));
        if (byBytes)
            GlyphOf(static_cast<std::uint8_t>(TextBytes[static_cast<std::size_t>(i - 1)]))
                .Shape.Draw(p, QPointF(x, y + Ascent));
        else
            p.drawText(QPoint(x, y + Ascent), Text.mid(i - 1, 1));
    };
    for (int i = 1; i <= n; ++i) {
        const int x = Trunc(LeftEdge(i));
        const int cw = PrefixWidth(i) - PrefixWidth(i - 1);
        // Characters wholly outside the exposed area, allowing for GlyphOverhang, are skipped, so
        // a keystroke's small repaints draw few characters.
        if (x + cw + GlyphOverhang < area.left() || x - GlyphOverhang > area.right())
            continue;
        drawChar(i, x, 0, tc);
        // Character pos is left out of the lower row here and drawn with the previous cell below.
        if (i < pos)
            drawChar(i, x, h + 1, UserStringColor);
    }

    // The cells around the typing position.
    const double b = RightEdge(pos);
    const double e = pos < n ? RightEdge(pos + 1) : b;
    // The current cell is character pos + 1: a one-pixel SightBorderColor frame around SightColor,
    // with the character in a lighter shade; b + gap is its LeftEdge.
    if (pos < n) {
        const int l = Trunc(b + gap / 2);
        const int r = Trunc(e + gap / 2);
        Fill(p, l, 0, r, h, SightBorderColor);
        Fill(p, l + 1, 1, r - 1, h - 1, SightColor);
        drawChar(pos + 1, Trunc(b + gap), 0, LighterColor(tc, 30));
    }
    if (pos > 0) {
        const double a = RightEdge(pos - 1);
        // The band is stretched over character pos in both rows; that covers its upper-row copy
        // from the loop, and the loop skipped its lower one, so both are drawn here.
        Fill(p, Trunc(a), 0, Trunc(b + gap / 2), h, FillerColor);
        drawChar(pos, Trunc(a + gap), 0, tc);
        Fill(p, Trunc(a), h + 1, Trunc(b + gap / 2), 2 * h + 1, FillerColor);
        drawChar(pos, Trunc(a + gap), h + 1, UserStringColor);
    }
    // The lower row of the current cell is cleared, then any wrong text centred in it. Example: b
    // 60, e 100, gap 20 and a wrong text 30 wide: the cell spans 70 to 110 and the text starts at
    // 75.
    Fill(p, Trunc(b + gap / 2), h + 1, Trunc(e + gap / 2), 2 * h + 1, BackgroundColor);
    if (!WrongText.isEmpty()) {
        p.setPen(ToQColor(ErrorColor));
        const QPoint at(Trunc(b + (e - b + gap - WrongWidth) / 2), h + 1 + Ascent);
        if (WrongBytes.size() == 1)
            GlyphOf(static_cast<std::uint8_t>(WrongBytes[0])).Shape.Draw(p, at);
        else
            p.drawText(at, WrongText);
    }
    if (pos < n && CursorVisible)
        Fill(p, Trunc(b + gap), 2 * h - 2, Trunc(e), 2 * h, CursorColor);
    if (!TaskDrawn && n > 0) {
        TaskDrawn = true;
        TraceTiming("first task drawn");
    }
}

void TKXTaskVisualizer::LoadState(TIniOptions& options, const std::string& section)
{
    const std::string name = Name();
    // A value that is not a number keeps the current one (the store reads
    // it as the default given).
    const auto readInteger = [&](const std::string& key, int value) {
        return options.ReadInteger(section, name + key, value);
    };
    const auto readColor = [&](const std::string& key, TColor& color) {
        color = options.ReadColor(section, name + key, color);
    };
    const int length =
        readInteger(".Length", AttachedTask ? AttachedTask->Length() : TTask::DefaultLength);
    // The length goes only to an attached task.
    if (AttachedTask)
        AttachedTask->SetLength(length);
    std::string face = options.ReadString(section, name + ".Font.Name", FontFace);
    int fontHeight = readInteger(".Font.Height", FontHeightValue);
    // An empty name or a height that no screen shows keeps the current font.
    if (face.empty())
        face = FontFace;
    if (fontHeight == 0 || fontHeight < -MaxFontHeight || fontHeight > MaxFontHeight)
        fontHeight = FontHeightValue;
    readColor(".PureTaskColor", PureTaskColor);
    readColor(".DistortedTaskColor", DistortedTaskColor);
    readColor(".UserStringColor", UserStringColor);
    readColor(".ErrorColor", ErrorColor);
    readColor(".BackgroundColor", BackgroundColor);
    readColor(".FillerColor", FillerColor);
    readColor(".SightColor", SightColor);
    readColor(".SightBorderColor", SightBorderColor);
    readColor(".DelimiterColor", DelimiterColor);
    readColor(".CursorColor", CursorColor);
    // The font is applied after every read, through SetFont, so the geometry follows the final
    // face and height.
    SetFont(face, fontHeight);
    update();
}

void TKXTaskVisualizer::SaveState(TIniOptions& options, const std::string& section)
{
    const std::string name = Name();
    // The same keys as LoadState, so saved settings read back unchanged.
    options.WriteInteger(section, name + ".Length",
                         AttachedTask ? AttachedTask->Length() : TTask::DefaultLength);
    options.WriteString(section, name + ".Font.Name", FontFace);
    options.WriteInteger(section, name + ".Font.Height", FontHeightValue);
    options.WriteColor(section, name + ".PureTaskColor", PureTaskColor);
    options.WriteColor(section, name + ".DistortedTaskColor", DistortedTaskColor);
    options.WriteColor(section, name + ".UserStringColor", UserStringColor);
    options.WriteColor(section, name + ".ErrorColor", ErrorColor);
    options.WriteColor(section, name + ".BackgroundColor", BackgroundColor);
    options.WriteColor(section, name + ".FillerColor", FillerColor);
    options.WriteColor(section, name + ".SightColor", SightColor);
    options.WriteColor(section, name + ".SightBorderColor", SightBorderColor);
    options.WriteColor(section, name + ".DelimiterColor", DelimiterColor);
    options.WriteColor(section, name + ".CursorColor", CursorColor);
}
