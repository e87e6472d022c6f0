/*
 * Small drawing helpers for borderless windows: a mouse-transparent outline frame, a progress bar
 * filled with a gradient that repaints only the strip its fill gained or lost, a converter from
 * red-low packed colours to Qt colours, and a function that centres a window on its screen. The
 * progress bar keeps its value in Value; SetPosition asks for the changed strip, and paintEvent
 * fills only the parts of the bar and background that fall inside the exposed rectangle.
 */
#include "shell/StartWidgets.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

QColor ColorFromBgr(unsigned value)
{
    // The low byte is red and the third byte is blue: 0x0000FF gives pure red and 0xFF0000 gives
    // pure blue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

TShape::TShape(QWidget* parent, const QColor& colour, int radius)
    : QWidget(parent), Colour(colour), Radius(radius)
{
    // Clicks and hovers go to the widgets underneath, so the frame can be laid over controls.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Only rounded corners are antialiased; straight one-pixel edges stay sharp.
    painter.setRenderHint(QPainter::Antialiasing, Radius > 0);
    painter.setPen(QPen(Colour, 1));
    painter.setBrush(Qt::NoBrush);
    // Insetting by half a pixel centres the one-pixel pen on pixel centres, so the whole outline
    // stays inside the widget: a 100-pixel-wide widget draws from 0.5 to 99.5.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (Radius > 0)
        painter.drawRoundedRect(frame, Radius, Radius);
    else
        painter.drawRect(frame);
}

TGradientProgress::TGradientProgress(QWidget* parent, const QColor& from, const QColor& to,
                                     const QColor& background)
    : QWidget(parent), From(from), To(to), Background(background)
{
    // paintEvent fills every exposed pixel, with the gradient or the background, so Qt need not
    // clear the area first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int TGradientProgress::FilledWidth(int percent) const
{
    // Integer division truncates: a width of 250 at 33 percent fills 82 pixels.
    return width() * percent / 100;
}

void TGradientProgress::SetPosition(int percent)
{
    percent = std::clamp(percent, 0, 100);
    if (percent == Value)
        return;
    const int before = FilledWidth(Value);
    const int after = FilledWidth(percent);
    Value = percent;
    // For a width of 200 going from 10 to 25 percent, before is 20 and after is 50, so the strip
    // from x 20, 30 pixels wide, is repainted; if both percentages round to the same pixel count,
    // nothing is repainted.
    if (before != after)
        update(std::min(before, after), 0, std::abs(after - before), height());
}

void TGradientProgress::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const int filled = FilledWidth(Value);
    const QRect bar(0, 0, filled, height());
    const QRect rest(filled, 0, width() - filled, height());
    if (bar.intersects(event->rect())) {
        // The gradient spans the whole bar, so a growing fill keeps its colours.
        QLinearGradient gradient(0, 0, width(), 0);
        gradient.setColorAt(0, From);
        gradient.setColorAt(1, To);
        painter.fillRect(bar & event->rect(), gradient);
    }
    if (rest.intersects(event->rect()))
        painter.fillRect(rest & event->rect(), Background);
}

void CentreOnScreen(QWidget* window)
{
    // If the window has no screen yet and there is no primary screen either, the window keeps its
    // position.
    const QScreen* display = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!display)
        return;
    QRect frame(QPoint(), window->size());
    frame.moveCenter(display->availableGeometry().center());
    window->move(frame.topLeft());
}
