#include "platform/Pointer.h"

#include <QCursor>
#include <QGuiApplication>

// The pointer is hidden with a blank override cursor on top of the
// application's cursor stack. Other override cursors (a wait cursor pushed by
// a long operation) stay where they are below it.

bool IsPointerHidden()
{
    if (!qGuiApp)
        return false;
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::BlankCursor;
}

void ShowPointer()
{
    while (IsPointerHidden())
        QGuiApplication::restoreOverrideCursor();
}

void HidePointer()
{
    if (qGuiApp && !IsPointerHidden())
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
}
