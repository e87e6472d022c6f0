#pragma once

#include <string>

// Routes ShowMessage (common/Messages.h) to a message box with the
// application's name as its title, AskRetry to one with the buttons Retry
// and Cancel, and the errors that escape an event handler (TApplication) to
// ShowErrorBox. The application calls it once after it has created its
// application object.
void InstallMessageBoxHandler();

// Shows an error text in a critical message box.
void ShowErrorBox(const std::string& text);
