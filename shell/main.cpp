#include "common/TimingTrace.h"
#include "platform/Application.h"
#include "platform/Heap.h"
#include "shell/MainForm.h"
#include "shell/ProgramInfo.h"
#include "ui/MessageBox.h"

#include <QIcon>
#include <QMessageBox>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv, argv + argc);
    if (const int answered = AnswerCommandLine(arguments, std::cout); answered >= 0)
        return answered;

    TraceTiming("main");
    KeepHeapLean();
    std::optional<TApplication> made;
    {
        const TDisplayGuard guard(argc, argv);
        made.emplace(argc, argv);
    }
    TApplication& application = *made;
    TraceTiming("application made");
    TApplication::setApplicationName(QStringLiteral("kexora"));
    TApplication::setApplicationDisplayName(QString::fromLatin1(ProgramTitle));
    TApplication::setApplicationVersion(ProgramVersion());
    // The windows of the run come and go one after another; the main window
    // says when the run is over.
    TApplication::setQuitOnLastWindowClosed(false);
    InstallMessageBoxHandler();

    try {
        TMainForm mainForm;
        TraceTiming("main window made");
        // Read while the start timer runs: only the windows shown after it
        // need the icon. The sizes a window manager shows by a title and in
        // a task switcher; the program holds each one decoded for good (a
        // 256-pixel one alone would be a quarter of a megabyte).
        QIcon icon;
        icon.addFile(QStringLiteral(":/icons/kexora-48.png"), QSize(48, 48));
        icon.addFile(QStringLiteral(":/icons/kexora-64.png"), QSize(64, 64));
        TApplication::setWindowIcon(icon);
        QObject::connect(&mainForm, &TMainForm::Finished, &application, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        return TApplication::exec();
    } catch (const EDataFolderError& error) {
        QMessageBox::critical(nullptr, QString::fromLatin1(ProgramTitle),
                              QString::fromStdString(error.Explanation()));
        return 1;
    } catch (const std::exception& error) {
        ShowErrorBox(error.what());
        return 1;
    }
}
