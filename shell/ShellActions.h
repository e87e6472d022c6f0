#pragma once

class QWidget;
class TUser;

// The manual and the about box as the session opens them (F1, F10, a mouse
// button, and the automatic opening before the first task). The session
// cannot see the shell; the program hands it these at start-up.

// Shows the manual window modally for the user. With automatic set, only when
// the user's "AutoShow" (section "IntroductionForm") is on; the window's check
// box turns that off. Returns whether the window was shown.
bool ShowIntroduction(QWidget* owner, TUser& user, bool automatic);
// Shows the about box modally.
void ShowAbout(QWidget* owner, TUser* user = nullptr);
