#pragma once

#include <QApplication>

#include <functional>
#include <string>

// The program's application object. An exception that escapes an event
// handler is caught here and its text handed to the error reporter (the
// program's shows it in a message box; without one it goes to standard
// error), and the run goes on.
class TApplication : public QApplication {
    Q_OBJECT

public:
    using TErrorReporter = std::function<void(const std::string& text)>;

    TApplication(int& argc, char** argv);
    ~TApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Hands an error text to the reporter in place, as an escaped error is.
    static void ReportError(const std::string& text);
    // Replaces the reporter (an empty one restores standard error) and
    // returns the one in place before.
    static TErrorReporter SetErrorReporter(TErrorReporter reporter);
};

// The toolkit ends the run with an abort when the application object cannot
// reach a display, and its message then speaks of reinstalling. While a guard
// lives (around the making of the application object), such a failure prints
// that the program needs a graphical display, naming the display it was given,
// and ends the run with exit code 1. The toolkit's warnings pass as before.
class TDisplayGuard {
public:
    // The display is the one named by "-display" among the arguments, else $DISPLAY.
    TDisplayGuard(int argc, char** argv);
    ~TDisplayGuard();

    TDisplayGuard(const TDisplayGuard&) = delete;
    TDisplayGuard& operator=(const TDisplayGuard&) = delete;

    // The text printed for the display (empty: none was named).
    static std::string MissingDisplayText(const std::string& display);
};
