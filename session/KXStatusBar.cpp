/*
 * Draws the bar's mark-up line into one cached image that each paint copies out. Text,
 * placeholder, colour, font and size changes mark the cache dirty and schedule a repaint through
 * Invalidate, and Render rebuilds the image the first time Picture or LaidOutLine is asked for it.
 * Render substitutes the placeholder values and lays the line out with StatusMarkup. When the
 * layout has a split point, Render slides the part after it to the right. The bar's height follows
 * its font through UpdateHeight.
 */
#include "session/KXStatusBar.h"

#include "platform/Fonts.h"
#include "platform/QtText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

QColor ToQColor(TColor c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// A rectangle over [l, r) x [t, b) in the colour, outlined in one black pixel.
void FramedRect(QPainter& p, int l, int t, int r, int b, TColor color)
{
    // Empty rectangles draw nothing; one only 1 or 2 pixels across in either direction stays solid
    // black, with no room for the colour.
    if (r <= l || b <= t)
        return;
    p.fillRect(QRect(l, t, r - l, b - t), Qt::black);
    if (r - l > 2 && b - t > 2)
        p.fillRect(QRect(l + 1, t + 1, r - l - 2, b - t - 2), ToQColor(color));
}

} // namespace

TKXStatusBar::TKXStatusBar(QWidget* owner) : QWidget(owner)
{
    setVisible(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    SetFont(TahomaFontName, -11);
}

TKXStatusBar::~TKXStatusBar() = default;

void TKXStatusBar::setText(const QString& text)
{
    Line = text;
    Invalidate();
}

void TKXStatusBar::setPlaceholder(const QString& name, const QString& value)
{
    auto entry = std::find_if(Values.begin(), Values.end(), [&name](const auto& e) {
        return e.first.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (value.isEmpty()) {
        if (entry != Values.end())
            Values.erase(entry);
    } else if (entry != Values.end()) {
        *entry = {name, value};
    } else {
        Values.emplace_back(name, value);
    }
    Invalidate();
}

void TKXStatusBar::setPlaceholderBytes(const QString& name, const std::string& value)
{
    setPlaceholder(name, BytesToQString(value, TextCharset));
}

QString TKXStatusBar::getPlaceholder(const QString& name) const
{
    for (const auto& [entryName, value] : Values)
        if (entryName.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

void TKXStatusBar::SetColor(TColor color)
{
    Background = color;
    Invalidate();
}

void TKXStatusBar::SetFontColor(TColor color)
{
    TextColor = color;
    Invalidate();
}

void TKXStatusBar::SetFont(const std::string& name, int height)
{
    FontFace = name;
    FontHeightValue = height;
    // The flag tells changeEvent that the FontChange caused by this setFont must keep the height
    // given here, which may be negative, instead of the measured cell height.
    SettingFont = true;
    setFont(WindowsFont(QString::fromStdString(name), height));
    SettingFont = false;
    UpdateHeight();
}

void TKXStatusBar::UpdateHeight()
{
    // Example: the default height -11 gives 11 + 2 x 1 = 13 pixels.
    const int h = std::abs(FontHeightValue) + 2 * VerticalMargin;
    if (height() != h || minimumHeight() != h || maximumHeight() != h)
        setFixedHeight(h);
}

void TKXStatusBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // A font set directly through Qt is measured by its cell.
        if (!SettingFont)
            FontHeightValue = QFontMetrics(font()).height();
        UpdateHeight();
        Invalidate();
    }
}

void TKXStatusBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout and the picture are made for the bar's width, so a resize rebuilds them.
    Invalidate();
}

void TKXStatusBar::Invalidate()
{
    Dirty = true;
    update();
}

QString TKXStatusBar::SubstitutedText() const
{
    return StatusMarkup::Substitute(Line, Values);
}

const StatusMarkup::TLine& TKXStatusBar::LaidOutLine() const
{
    // Render is const but fills the mutable members, so these const getters return results
    // matching the current inputs.
    if (Dirty)
        Render();
    return LaidOut;
}

const QImage& TKXStatusBar::Picture() const
{
    if (Dirty)
        Render();
    return Cache;
}

void TKXStatusBar::Render() const
{
    const int w = width();
    const int h = height();
    LaidOut = StatusMarkup::LayOut(SubstitutedText(), font(), TextColor, HorizontalMargin, w);
    Dirty = false;

    // The picture holds the whole line, also when it is wider than the bar,
    // so that a right part moved left still has its text to move.
    const qreal ratio = devicePixelRatioF();
    const int pictureWidth = std::max({w, LaidOut.TotalWidth + 2 * HorizontalMargin, 1});
    Cache = QImage(QSize(pictureWidth, std::max(h, 1)) * ratio, QImage::Format_RGB32);
    Cache.setDevicePixelRatio(ratio);
    QPainter p(&Cache);
    if (pictureWidth > w)
        p.fillRect(QRect(w, 0, pictureWidth - w, h), ToQColor(Background));
    FramedRect(p, 0, 0, w, h, Background);
    // In opaque mode drawText fills the box behind each run with the background colour.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(ToQColor(Background));
    for (const StatusMarkup::TRun& run : LaidOut.Runs) {
        p.setFont(run.Font);
        p.setPen(ToQColor(run.Color));
        p.drawText(QPoint(run.X, VerticalMargin + QFontMetrics(run.Font).ascent()), run.Text);
    }
    if (LaidOut.SplitPoint >= 0) {
        // The part after the split mark moves so that it ends one margin
        // away from the right edge; what it leaves behind is cleared.
        const int split = LaidOut.SplitPoint;
        const int shift = LaidOut.Shift;
        // Example: TotalWidth 120, split 80, margin 3 and shift 74 copy pixels 80 to 122 onto 154
        // to 196 and clear 80 to 153; a shift of 0 or less clears nothing.
        const QRect source(split, 0, LaidOut.TotalWidth + HorizontalMargin - split, h);
        if (!source.isEmpty()) {
            // The copy is taken in device pixels, so the logical rectangle is scaled first.
            QImage part = Cache.copy(
                QRectF(QRectF(source).topLeft() * ratio, QRectF(source).size() * ratio).toRect());
            part.setDevicePixelRatio(ratio);
            p.drawImage(QPoint(split + shift, 0), part);
        }
        FramedRect(p, split, 0, split + shift, h, Background);
    }
    p.end();
    if (pictureWidth > w)
        Cache = Cache.copy(QRect(QPoint(0, 0), QSize(std::max(w, 1), std::max(h, 1)) * ratio));
    Cache.setDevicePixelRatio(ratio);
}

void TKXStatusBar::paintEvent(QPaintEvent* event)
{
    const QImage& picture = Picture();
    QPainter painter(this);
    const QRect area = event->rect();
    const qreal ratio = picture.devicePixelRatio();
    // Only the exposed rectangle is copied, its source scaled into the image's device pixels.
    painter.drawImage(area, picture,
                      QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}
