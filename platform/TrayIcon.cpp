/*
 * Wraps a Qt system tray icon. The constructor connects its activation signal to OnClick, and the
 * Active flag set by Activate and Deactivate gates that call.
 */
#include "platform/TrayIcon.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>

TTrayIcon::TTrayIcon() : TrayIcon(std::make_unique<QSystemTrayIcon>())
{
    TrayIcon->setIcon(QGuiApplication::windowIcon());
    // The connection lives as long as the Qt icon, which this object owns, so the captured this
    // never outlives it.
    QObject::connect(TrayIcon.get(), &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (!Active || !OnClick)
                             return;
                         // Other activations, such as a context-menu request or a middle click,
                         // are ignored.
                         if (reason == QSystemTrayIcon::Trigger ||
                             reason == QSystemTrayIcon::DoubleClick)
                             OnClick();
                     });
}

TTrayIcon::~TTrayIcon() = default;

bool TTrayIcon::IsAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::SetHint(const QString& hint)
{
    TrayIcon->setToolTip(hint);
}

QString TTrayIcon::Hint() const
{
    return TrayIcon->toolTip();
}

void TTrayIcon::SetIcon(const QIcon& icon)
{
    TrayIcon->setIcon(icon);
}

void TTrayIcon::Activate()
{
    Active = true;
    TrayIcon->show();
}

void TTrayIcon::Deactivate()
{
    Active = false;
    TrayIcon->hide();
}
