#include "keyboard/KXKeyboardButton.h"

#include "keyboard/KXKeyboard.h"
#include "platform/Fonts.h"
#include "platform/QtText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

namespace {

QColor ToQColor(TColor c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// Point sizes are meant at 96 dots per inch, whatever the screen reports, so
// the text keeps its size relative to the keys, which are laid out in pixels.
int PointsToPixels(int points)
{
    return (points * 96 + 36) / 72;
}

constexpr int HintOutlineWidth = 3;

// The rounded rectangle covering [l, r) x [t, b), the outline inside it, with
// corner ellipses of w x h.
void RoundRect(QPainter& p, int l, int t, int r, int b, int w, int h)
{
    p.drawRoundedRect(QRectF(l + 0.5, t + 0.5, r - l - 1, b - t - 1), w / 2.0, h / 2.0);
}

// The AltGr caption: small, in the bottom right corner.
constexpr int CornerFontSize = 9;
constexpr int CornerInset = 4;

} // namespace

TKXKeyboardButton::TKXKeyboardButton(TKXKeyboard* keyboard) : Keyboard(keyboard) {}

std::string TKXKeyboardButton::GetText() const
{
    if (!Caption.empty())
        return Caption;
    return std::string(1, static_cast<char>(GetChar()));
}

void TKXKeyboardButton::UpdateState()
{
    bool shift = TKXKeyboard::IsShiftPressed();
    const bool ctrl = TKXKeyboard::IsCtrlPressed();
    const bool alt = TKXKeyboard::IsAltPressed();
    const bool altGr = Keyboard && Keyboard->HasAltGr() && TKXKeyboard::IsAltGrPressed();
    if (KeyType == ktLetter)
        shift = shift != TKXKeyboard::IsCapsLockOn();
    const bool down = Pressed || DeadWaiting;
    PressedChanged = DrawnPressed != Pressed;
    LookChanged = DrawnDown() != down || shift != DrawnShift || altGr != DrawnAltGr;
    Changed = LookChanged || PressedChanged || ctrl != DrawnCtrl || alt != DrawnAlt;
    DrawnPressed = Pressed;
    DrawnDeadWaiting = DeadWaiting;
    DrawnShift = shift;
    DrawnAltGr = altGr;
    DrawnCtrl = ctrl;
    DrawnAlt = alt;
}

void TKXKeyboardButton::Refresh()
{
    UpdateState();
    if (LookChanged && Keyboard && Keyboard->isVisible())
        Keyboard->InvalidateKey(Rect());
}

void TKXKeyboardButton::PrepareText()
{
    const int charset = Keyboard ? Keyboard->Charset() : Font.Charset;
    TextFont = QFont(FontFamily(QString::fromStdString(Font.Name)));
    TextFont.setPixelSize(PointsToPixels(Font.Size));
    CornerFont = TextFont;
    CornerFont.setPixelSize(PointsToPixels(CornerFontSize));
    const QFontMetrics metrics(TextFont);
    const QFontMetrics cornerMetrics(CornerFont);
    for (int level = 0; level < 4; ++level) {
        TTextLook& look = Looks[level];
        const std::uint8_t ch = CharAt(level);
        const std::string bytes = Caption.empty() ? std::string(1, static_cast<char>(ch)) : Caption;
        if (bytes.empty() || bytes[0] == '\0') {
            look = TTextLook(); // neither a caption nor a character: the key shows nothing
            continue;
        }
        look.Text = BytesToQString(bytes, charset);
        look.Shape = TShapedText(look.Text, TextFont);
        const int tw = metrics.horizontalAdvance(look.Text);
        const int th = metrics.height();
        look.Cell = QRect((Width - tw) / 2, (Height - th) / 2, tw, th);
        look.Ascent = metrics.ascent();
    }
    for (int shift = 0; shift < 2; ++shift) {
        TTextLook& corner = Corners[shift];
        const std::uint8_t ch = CharAt(klAltGr | shift);
        corner = TTextLook();
        if (!Caption.empty() || ch == 0)
            continue;
        corner.Text = BytesToQString(std::string(1, static_cast<char>(ch)), charset);
        corner.Shape = TShapedText(corner.Text, CornerFont);
        const int tw = cornerMetrics.horizontalAdvance(corner.Text);
        const int th = cornerMetrics.height();
        corner.Cell = QRect(Width - CornerInset - tw, Height - CornerInset - th, tw, th);
        corner.Ascent = cornerMetrics.ascent();
    }
}

QRect TKXKeyboardButton::Rect() const
{
    const int marginX = Keyboard ? Keyboard->MarginX : 0;
    const int marginY = Keyboard ? Keyboard->MarginY : 0;
    return QRect(Left + marginX, Top + marginY, Width, Height);
}

void TKXKeyboardButton::Draw(QPainter& painter) const
{
    const QRect rect = Rect();
    const int l = rect.left(), t = rect.top();
    const int r = l + Width, b = t + Height;
    painter.save();
    painter.setClipRect(rect);
    painter.setRenderHint(QPainter::Antialiasing, true);

    // A key lit by the hint has a stronger face of its finger's colour and a
    // thick outline; pressed (or a dead key waiting), it is lighter like any
    // other key.
    const TColor base = Hinted ? TKXKeyboard::HintColor(HintZone) : Color;
    TColor face = base;
    const bool down = DrawnDown();
    if (down) {
        face = LighterColor(base, 60);
        painter.setBrush(ToQColor(face));
        painter.setPen(ToQColor(0x000000));
        RoundRect(painter, l, t, r, b, Radius, Radius);
    } else {
        painter.setBrush(ToQColor(face));
        painter.setPen(ToQColor(BorderColor));
        RoundRect(painter, l, t, r, b, Radius, Radius);
        if (Home) {
            // A white ring: the white square shows at the corners of a
            // rounded square of the key's colour laid over it.
            const QRect inner(l + 10, t + 10, Width - 20, Height - 20);
            painter.fillRect(inner, ToQColor(0xFFFFFF));
            painter.setBrush(ToQColor(face));
            painter.setPen(ToQColor(face));
            RoundRect(painter, l + 10, t + 10, r - 10, b - 10, 12, 12);
            painter.fillRect(QRect(l + 11, t + 11, Width - 22, Height - 22), ToQColor(face));
        }
    }
    if (Hinted) {
        QPen outline(ToQColor(TKXKeyboard::HintBorderColor(HintZone)));
        outline.setWidth(HintOutlineWidth);
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        const double inset = HintOutlineWidth / 2.0;
        painter.drawRoundedRect(
            QRectF(l + inset, t + inset, Width - HintOutlineWidth, Height - HintOutlineWidth),
            Radius / 2.0, Radius / 2.0);
    }
    const int shift = down ? 1 : 0; // a pressed key's texts move one pixel down and right
    const TTextLook& look = Looks[Level()];
    if (!look.Text.isEmpty()) {
        // The text cell is opaque, in the key's face colour.
        const QRect cell = look.Cell.translated(l + shift, t + shift);
        painter.fillRect(cell, ToQColor(face));
        painter.setPen(ToQColor(Font.Color));
        look.Shape.Draw(painter, QPointF(cell.left(), cell.top() + look.Ascent));
    }
    // The AltGr character, drawn last so that no cell hides it; while AltGr
    // is held it is the key's main text instead.
    const TTextLook& corner = Corners[DrawnShift ? 1 : 0];
    if (!DrawnAltGr && !corner.Text.isEmpty()) {
        const QRect cell = corner.Cell.translated(l + shift, t + shift);
        painter.setPen(ToQColor(Font.Color));
        corner.Shape.Draw(painter, QPointF(cell.left(), cell.top() + corner.Ascent));
    }
    painter.restore();
}
