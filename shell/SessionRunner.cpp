#include "shell/SessionRunner.h"

TStartForm::TSessionRunner SessionRunner(QWidget* startWindow)
{
    (void)startWindow;
    // The session window is not part of this build yet: starting loads the
    // base and comes back to the start window.
    return {};
}
