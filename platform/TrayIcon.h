#pragma once

#include <QIcon>
#include <QString>

#include <functional>
#include <memory>

class QSystemTrayIcon;

// An icon in the desktop's notification area. Inactive (not shown) until
// Activate; a click on the active icon calls OnClick. Interface thread only.
//
// Not every desktop has a notification area (a bare X server, the offscreen
// platform of the tests): IsAvailable tells, and a window that would hide
// itself in the tray should minimise instead where there is none, or it could
// never be brought back.
class TTrayIcon {
public:
    TTrayIcon();
    ~TTrayIcon();
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;

    // Whether the desktop shows notification-area icons. Needs a
    // QGuiApplication.
    static bool IsAvailable();

    void SetHint(const QString& hint);
    QString Hint() const;
    // The icon shown; the application's window icon unless set.
    void SetIcon(const QIcon& icon);

    void Activate();
    void Deactivate();
    bool IsActive() const { return Active; }

    // Called on a click (or a double click) on the icon while it is active.
    std::function<void()> OnClick;

    // The underlying icon object, for tests that play the desktop's part.
    QSystemTrayIcon* Icon() const { return TrayIcon.get(); }

private:
    std::unique_ptr<QSystemTrayIcon> TrayIcon;
    bool Active = false;
};
