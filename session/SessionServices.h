#pragma once

#include <functional>
#include <string>

class QWidget;
class TKXBase;
class TUser;

// What a session may open and where its messages go, handed to the session
// window by whoever opens it: the program's shell, or a test with its own.
// The windows live in folders built after the session (the manual and the
// about box with the shell, the statistics window on its own). An empty
// window entry does nothing; empty message entries fall back to the
// program's messages (common/Messages.h).
struct TSessionServices {
    // F1, a mouse click, and the automatic opening when the session window
    // becomes active (automatic = true: only if the user's setting says so).
    std::function<void(QWidget* owner, TUser& user, bool automatic)> ShowIntroduction;
    // F10.
    std::function<void(QWidget* owner)> ShowAbout;
    // F4: the user's statistics in the language of the base.
    std::function<void(QWidget* owner, TUser& user, const TKXBase& base)> ShowStatistic;
    // F8: the settings window; returns true when the user saved changes.
    std::function<bool(QWidget* owner, TUser& user)> ShowSettings;

    // A message to the user, already in the window's language.
    std::function<void(const std::string& text)> ShowMessage;
    // A question whose answer is "try again" (true) or "give up".
    std::function<bool(const std::string& text)> AskRetry;

    // Where the sounds are looked for: "Environment/Sounds/" under this
    // folder; empty: the program folder.
    std::string SoundFolder;

    // The entries above, with the message fallbacks applied.
    void Message(const std::string& text) const;
    bool Retry(const std::string& text) const;
};
