#include "ui/MessageBox.h"

#include "common/Messages.h"
#include "platform/Application.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QString>
#include <QThread>

namespace {

void ShowBox(const QString& text)
{
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                             text);
}

} // namespace

void ShowErrorBox(const std::string& text)
{
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                          QString::fromStdString(text));
}

void InstallMessageBoxHandler()
{
    TApplication::SetErrorReporter(ShowErrorBox);
    SetMessageHandler([](const std::string& text) {
        const QString message = QString::fromStdString(text);
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        // A message from the metronome's or the wallpaper loader's thread is
        // shown by the interface thread; the calling thread does not wait for
        // it, so it can never block on a window the interface thread holds.
        if (QThread::currentThread() != application->thread()) {
            QMetaObject::invokeMethod(
                application, [message] { ShowBox(message); }, Qt::QueuedConnection);
            return;
        }
        ShowBox(message);
    });
    SetRetryHandler([](const std::string& text) {
        if (!QCoreApplication::instance())
            return false;
        return QMessageBox::warning(
                   QApplication::activeWindow(), QApplication::applicationDisplayName(),
                   QString::fromStdString(text), QMessageBox::Retry | QMessageBox::Cancel,
                   QMessageBox::Retry) == QMessageBox::Retry;
    });
}
