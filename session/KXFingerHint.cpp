/*
 * A mouse-transparent widget that names, on a rounded plate, the finger for the next key and, when
 * a modifier is needed, the finger for that as well. SetTexts supplies translated finger names and
 * templates with %1 and %2, and SetKeys supplies the zones. Text builds the string, PlateRect
 * sizes the plate around it, and paintEvent draws it in the keyboard's colours for the key's zone.
 * An empty text draws nothing.
 */
#include "session/KXFingerHint.h"

#include "keyboard/KXKeyboard.h"
#include "platform/Fonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

QColor ToQColor(TColor c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// Font size, inner margins of the text and pen width of the plate's border.
constexpr int FontCellHeight = 22;
constexpr int PaddingX = 14;
constexpr int PaddingY = 3;
constexpr int FrameWidth = 2;

} // namespace

// Zone 0 has no name, so a key in that zone gets no hint.
const std::array<const char*, TKXFingerHint::FingerZones> TKXFingerHint::DefaultNames = {
    nullptr,
    "left little finger",
    "left ring finger",
    "left middle finger",
    "left index finger",
    "right index finger",
    "right middle finger",
    "right ring finger",
    "right little finger",
    "thumb"};

TKXFingerHint::TKXFingerHint(QWidget* owner) : QWidget(owner)
{
    setFont(WindowsFont(QString::fromLatin1(TahomaFontName), FontCellHeight));
    // Drawn over the wallpaper: only the plate is opaque.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    for (std::size_t zone = 0; zone < Names.size(); ++zone)
        if (DefaultNames[zone])
            Names[zone] = QString::fromLatin1(DefaultNames[zone]);
    // Only the height is fitted to the font; the owner keeps control of the width.
    resize(width(), PreferredHeight());
}

void TKXFingerHint::SetTexts(const std::array<QString, FingerZones>& names,
                             const QString& withShift, const QString& withAltGr)
{
    Names = names;
    WithShift = withShift;
    WithAltGr = withAltGr;
    update();
}

void TKXFingerHint::SetKeys(const THintKeys& keys)
{
    // The text depends only on the fingers; a new key of the same finger
    // looks the same.
    const bool same = keys.Empty() == Shown.Empty() && keys.Zone == Shown.Zone &&
                      keys.Shift == Shown.Shift && keys.ShiftZone == Shown.ShiftZone;
    // The keys are stored even when nothing redraws, so later comparisons use the latest ones.
    Shown = keys;
    if (!same)
        update();
}

QString TKXFingerHint::Text() const
{
    if (Shown.Empty())
        return {};
    // A zone outside the table gives an empty name rather than an out-of-range index.
    const auto name = [this](int zone) {
        return zone >= 0 && zone < FingerZones ? Names[static_cast<std::size_t>(zone)] : QString();
    };
    const QString finger = name(Shown.Zone);
    if (finger.isEmpty())
        return {};
    if (Shown.Shift == 0)
        return finger;
    // The hint names right Alt (scan code -56) in the place of Shift.
    QString text = Shown.Shift == -56 ? WithAltGr : WithShift;
    // The template is filled on a copy: with WithShift "%1 + %2", zone 4 and shift zone 8 give
    // "left index finger + right little finger".
    return text.replace(QLatin1String("%1"), finger)
        .replace(QLatin1String("%2"), name(Shown.ShiftZone));
}

int TKXFingerHint::PreferredHeight() const
{
    return QFontMetrics(font()).height() + 2 * PaddingY + 2 * FrameWidth;
}

QRect TKXFingerHint::PlateRect() const
{
    const QString text = Text();
    if (text.isEmpty())
        return {};
    // The plate is centred horizontally, spans the full height and is never wider than the widget.
    const int w =
        std::min(width(), QFontMetrics(font()).horizontalAdvance(text) + 2 * PaddingX + 2);
    return QRect((width() - w) / 2, 0, w, height());
}

void TKXFingerHint::paintEvent(QPaintEvent* /*event*/)
{
    const QRect plate = PlateRect();
    if (plate.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const TColor ink = TKXKeyboard::HintBorderColor(Shown.Zone);
    QPen frame(ToQColor(ink));
    frame.setWidth(FrameWidth);
    painter.setPen(frame);
    painter.setBrush(ToQColor(TKXKeyboard::HintColor(Shown.Zone)));
    // Insetting by half the pen width keeps the border stroke inside the plate.
    const double half = FrameWidth / 2.0;
    const QRectF body = QRectF(plate).adjusted(half, half, -half, -half);
    // A radius of half the height gives the plate round ends.
    painter.drawRoundedRect(body, body.height() / 2, body.height() / 2);
    painter.setFont(font());
    // The text uses a darker shade of the border colour of the same zone.
    painter.setPen(ToQColor(DarkerColor(ink, 40)));
    painter.drawText(plate, Qt::AlignCenter, Text());
}
