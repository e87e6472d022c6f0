/*
 * Catches exceptions that escape event handlers and routes error texts to a replaceable reporter.
 * While a TDisplayGuard lives, it also swaps in a message handler that turns the toolkit's fatal
 * start-up message into a short note about the display. The guard records the display name in a
 * file-level variable that the handler reads, and its destructor puts the earlier handler back.
 */
#include "platform/Application.h"

#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <utility>

namespace {
TApplication::TErrorReporter& Reporter()
{
    // A function-local static is made on first use, so it exists whenever SetErrorReporter or
    // Report first runs, whatever the order of static initialisation.
    static TApplication::TErrorReporter reporter;
    return reporter;
}

QtMessageHandler PreviousHandler = nullptr;
std::string GuardedDisplay;

void StartUpMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        const std::string line = TDisplayGuard::MissingDisplayText(GuardedDisplay) + "\n";
        // _Exit runs no exit handlers and does not flush streams, so the line is flushed here
        // first.
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        // Nothing of the half-made application is worth tearing down.
        std::_Exit(1);
    }
    // The loader's word that the plugin "could not be loaded even though it
    // was found" means that it could not reach the display, which the message
    // at the end says plainly; other words of the loader pass.
    if (context.category && std::strcmp(context.category, "qt.qpa.plugin") == 0 &&
        text.contains(QLatin1String("even though it was found")))
        return;
    if (PreviousHandler)
        PreviousHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

void Report(const std::string& text)
{
    if (const auto& reporter = Reporter())
        reporter(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}
} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

TApplication::~TApplication() = default;

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        Report(error.what());
    } catch (...) {
        Report("Unknown error");
    }
    // Reached only after a caught exception; the event counts as not handled.
    return false;
}

void TApplication::ReportError(const std::string& text)
{
    Report(text);
}

TApplication::TErrorReporter TApplication::SetErrorReporter(TErrorReporter reporter)
{
    return std::exchange(Reporter(), std::move(reporter));
}

TDisplayGuard::TDisplayGuard(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    GuardedDisplay = display ? display : "";
    // The test i + 1 < argc makes sure a value follows the flag; when the flag is given several
    // times, the last one wins.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-display") == 0 || std::strcmp(argv[i], "--display") == 0)
            GuardedDisplay = argv[i + 1];
    }
    PreviousHandler = qInstallMessageHandler(StartUpMessage);
}

TDisplayGuard::~TDisplayGuard()
{
    // Restores whatever was installed before, or the toolkit's default when that was null, and
    // clears the saved one.
    qInstallMessageHandler(PreviousHandler);
    PreviousHandler = nullptr;
}

std::string TDisplayGuard::MissingDisplayText(const std::string& display)
{
    if (display.empty())
        return "kexora needs a graphical display, and none is set (DISPLAY is empty); "
               "start it inside a desktop session or name one with -display.";
    return "kexora needs a graphical display, and the display \"" + display +
           "\" cannot be opened; check that it is running and that you may use it.";
}
