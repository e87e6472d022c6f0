/*
 * Geometry of the session window without a window: the monitor the window fills, where the work
 * area sits in the client area, how the three controls are arranged in the work panel, and how the
 * stored position and layout values cycle. No function keeps state between calls.
 */
#include "session/SessionLayout.h"

#include <algorithm>

namespace SessionLayout {

QRect FitToMonitor(const QRect& window, const std::vector<QRect>& monitors)
{
    // Each monitor whose area holds the corner replaces bounds, so when several do, the last of
    // them in the list is returned. The right and bottom edges count as outside.
    QRect bounds = window;
    for (const QRect& monitor : monitors) {
        const bool inside =
            monitor.left() <= bounds.left() && bounds.left() < monitor.left() + monitor.width() &&
            monitor.top() <= bounds.top() && bounds.top() < monitor.top() + monitor.height();
        if (inside)
            bounds = monitor;
    }
    return bounds;
}

std::optional<int> WorkAreaTop(int windowPosition, int clientHeight)
{
    switch (windowPosition) {
    case -1:
        return 0;
    case 0:
        // Example: a client height of 1080 gives 156 centred and 312 at the bottom. Integer
        // division rounds an odd remainder toward zero.
        return (clientHeight - WorkAreaHeight) / 2;
    case 1:
        return clientHeight - WorkAreaHeight;
    default:
        return std::nullopt;
    }
}

int WorkAreaLeft(int clientWidth)
{
    return (clientWidth - WorkAreaWidth) / 2;
}

void ArrangeWorkspace0(TControls& c)
{
    c.Task.moveTo(0, 256 - c.Task.height() / 2);
    c.Task.setWidth(WorkPanelWidth);
    // The order matters. The keyboard's left is set before the statistics panel is right-aligned
    // to it. The keyboard's top uses the panel's top, so the gap below the task line equals the
    // gap above the panel. Example: task height 40 and panel height 100 give task top 236, panel
    // top 68 and keyboard top 344.
    c.Keyboard.moveLeft((WorkPanelWidth - c.Keyboard.width()) / 2);
    c.Statistic.moveLeft(c.Keyboard.left() + c.Keyboard.width() - c.Statistic.width());
    c.Statistic.moveTop((c.Task.top() - c.Statistic.height()) / 2);
    c.Keyboard.moveTop(c.Task.top() + c.Task.height() + c.Statistic.top());
}

void ArrangeWorkspace1(TControls& c)
{
    c.Task.moveTo(0, 0);
    c.Task.setWidth(WorkPanelWidth);
    c.Keyboard.moveTo((WorkPanelWidth - c.Keyboard.width()) / 2,
                      (WorkPanelHeight - c.Keyboard.height()) / 2);
    c.Statistic.moveLeft(c.Keyboard.left() + c.Keyboard.width() - c.Statistic.width());
    // Needs the keyboard's top set above, because the panel goes midway between the task line's
    // bottom and the keyboard.
    c.Statistic.moveTop(c.Task.height() +
                        (c.Keyboard.top() - c.Task.height() - c.Statistic.height()) / 2);
}

void PlaceUnderKeyboard(const QRect& keyboard, int statusTop, QRect& fingerHint, QRect& figures)
{
    constexpr int gap = 6;
    const int top = keyboard.top() + keyboard.height() + gap;
    const int bottom = top + fingerHint.height() + gap / 2 + figures.height();
    // Example: keyboard top 400 and height 300, hint 20, figures 30: top 706, bottom 759. With
    // statusTop 740 both strips move up 19, and the hint lands at 687. The strips never move down.
    const int up = std::max(0, bottom - statusTop);
    fingerHint = QRect(keyboard.left(), top - up, keyboard.width(), fingerHint.height());
    figures.moveTopLeft(QPoint(keyboard.left() + keyboard.width() - figures.width(),
                               fingerHint.top() + fingerHint.height() + gap / 2));
}

// The sign of position - 1 and of position + 1, worked out by comparison so
// that no stored value, however large, overflows.
int MonitorUp(int windowPosition)
{
    return windowPosition > 1 ? 1 : windowPosition == 1 ? 0 : -1;
}

int MonitorDown(int windowPosition)
{
    return windowPosition > -1 ? 1 : windowPosition == -1 ? 0 : -1;
}

int ChangeWorkspace(int workspaceType)
{
    // Widened to long long so that INT_MAX + 1 does not overflow; INT_MAX gives 0.
    return static_cast<int>((static_cast<long long>(workspaceType) + 1) % 2);
}

} // namespace SessionLayout
