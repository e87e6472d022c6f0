#pragma once

#include <QPoint>

class QWidget;

// Under X a window's picture is shared with the display server, and before
// Qt paints over a part that it has sent, it waits for the server to have
// read it (a round trip). A part repainted at every keystroke would wait so
// at every key. A widget that paints at every key calls SettleAfterPaint from
// its paintEvent with a pixel of what it paints: once the paint has gone out
// and the program is idle, the wait is done then, and the next key's paint
// goes ahead at once. Does nothing on other platforms or for a window with an
// alpha channel.
void SettleAfterPaint(QWidget* widget, const QPoint& pixel);
