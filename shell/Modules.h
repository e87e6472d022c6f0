#pragma once

// The windows the program loads from its modules when first opened
// (platform/Modules.h); a module that cannot be loaded is reported in a
// message and the window stays closed.

class QString;
class QTextEdit;
class QWidget;
class TUser;
struct TStatisticLanguage;

// The statistics window of the user's current language, modal (the
// session's F4).
void ShowStatisticWindow(QWidget* owner, TUser& user, const TStatisticLanguage& language);

// Asks for a printer over `owner` and prints the text view's document.
void PrintText(QWidget* owner, QTextEdit* text, const QString& title);
