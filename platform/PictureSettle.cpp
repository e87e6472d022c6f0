#include "platform/PictureSettle.h"

#include "platform/X11KeyState.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <QWindow>

namespace {

// Settles the picture of the last widget that asked, once the events posted
// before (the paint's flush among them) have been handled.
class TSettler final : public QObject {
public:
    void Ask(QWidget* widget, const QPoint& pixel)
    {
        Widget = widget;
        Pixel = pixel;
        if (Pending)
            return;
        Pending = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority);
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        Pending = false;
        if (Widget)
            Settle(Widget, Pixel);
        return true;
    }

private:
    static void Settle(QWidget* widget, const QPoint& pixel)
    {
        QWidget* top = widget->window();
        QBackingStore* store = top->backingStore();
        const QWindow* window = top->windowHandle();
        // A window with alpha has each painted part cleared first: not here.
        if (!store || !window || !window->isExposed() || window->format().hasAlpha() ||
            top->testAttribute(Qt::WA_TranslucentBackground))
            return;
        const QPoint at = widget->mapTo(top, pixel);
        if (!top->rect().contains(at))
            return;
        // An empty paint of one pixel: the store waits for the server when
        // what it sent is still being read, and forgets it; the pixel is left
        // as it is.
        store->beginPaint(QRegion(at.x(), at.y(), 1, 1));
        store->endPaint();
    }

    QPointer<QWidget> Widget;
    QPoint Pixel;
    bool Pending = false;
};

} // namespace

void SettleAfterPaint(QWidget* widget, const QPoint& pixel)
{
    if (!widget || !IsX11Platform() || !QCoreApplication::instance())
        return;
    // Lives as long as the program, on the interface thread.
    static auto* settler = new TSettler;
    settler->Ask(widget, pixel);
}
