#pragma once

#include <functional>

class QWidget;
class TKXBase;
class TUser;

// The windows a session opens live in folders built after it (the manual and
// the about box with the program's shell, the statistics window on its own).
// They install their entry points here at start-up; an empty entry does
// nothing.
struct TSessionHooks {
    // F1, a mouse click, and the automatic opening when the session window
    // becomes active (automatic = true: only if the user's setting says so).
    std::function<void(QWidget* owner, TUser& user, bool automatic)> ShowIntroduction;
    // F10.
    std::function<void(QWidget* owner)> ShowAbout;
    // F4: the user's statistics in the language of the base.
    std::function<void(QWidget* owner, TUser& user, const TKXBase& base)> ShowStatistic;
    // F8: the settings window; returns true when the user saved changes.
    std::function<bool(QWidget* owner, TUser& user)> ShowSettings;
};

TSessionHooks& SessionHooks();
