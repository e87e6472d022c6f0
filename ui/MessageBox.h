#pragma once

// Routes ShowMessage (common/Messages.h) to a message box with the
// application's name as its title, and AskRetry to one with the buttons Retry
// and Cancel. The application calls it once after it
// has created its application object.
void InstallMessageBoxHandler();
