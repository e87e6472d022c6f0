#pragma once

#include <QRect>

#include <optional>
#include <vector>

// The arithmetic of the session window's layout: the window fills the monitor
// that holds its top left corner; a work area of 1024 x 768 sits in it,
// centred horizontally and at the top, in the middle or at the bottom; inside
// the work area's panel the task view, the statistics panel and the keyboard
// are arranged in one of two workspace layouts. Plain functions of sizes and
// positions, so every case can be checked without a window.
namespace SessionLayout {

constexpr int WorkAreaWidth = 1024;
constexpr int WorkAreaHeight = 768;
constexpr int WorkPanelWidth = 1022; // inside a one-pixel grey frame
constexpr int WorkPanelHeight = 766;
// Where a session window starts before its first layout: on the monitor
// holding this point.
constexpr int InitialLeft = 278;
constexpr int InitialTop = 302;

// The bounds of the first monitor (in the given order) whose area holds the
// window's top left corner; the window's own bounds when none does.
QRect FitToMonitor(const QRect& window, const std::vector<QRect>& monitors);

// The work area's top for a vertical position (-1 top, 0 centre, 1 bottom) in
// a client area of the given height; nothing for any other position.
std::optional<int> WorkAreaTop(int windowPosition, int clientHeight);
// The work area's left: centred, negative on a screen narrower than it.
int WorkAreaLeft(int clientWidth);

// The three controls, each with its current place and size, in work-panel
// coordinates. Arrange changes left and top (and the task view's width).
struct TControls {
    QRect Task;
    QRect Statistic;
    QRect Keyboard;
};
// Layout 0: the task line centred on y = 256, the keyboard below it, the
// statistics panel centred above the task line and right-aligned with the
// keyboard.
void ArrangeWorkspace0(TControls& c);
// Layout 1: the task line at the top, the keyboard in the middle of the
// panel, the statistics panel centred between them.
void ArrangeWorkspace1(TControls& c);

// The strips under the keyboard, given with their sizes: the finger hint
// just under it and as wide as it, the task's figures under the finger hint,
// right-aligned with the keyboard. So they cover neither the task line nor the
// statistics panel (both above the keyboard in either layout); they move up
// over the keyboard's bottom edge rather than into the status bar, which
// starts at statusTop.
void PlaceUnderKeyboard(const QRect& keyboard, int statusTop, QRect& fingerHint, QRect& figures);

// The arrow keys and F5: -1 <- 0 <- 1 moving up, -1 -> 0 -> 1 moving down;
// any stored value is brought back into range by either.
int MonitorUp(int windowPosition);
int MonitorDown(int windowPosition);
// 0 <-> 1; the remainder keeps the dividend's sign, so an even negative
// value gives -1 and stays out of range.
int ChangeWorkspace(int workspaceType);

} // namespace SessionLayout
