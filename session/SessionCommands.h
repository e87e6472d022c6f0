#pragma once

#include <cstddef>

// The commands of a training session and the keys that give them. One
// function tells what a key means to the session, so the meaning of every
// key can be checked without a window; the session window runs the command.
enum class TSessionCommand {
    Exit,             // Esc
    ShowIntroduction, // F1, a mouse click
    OnOffMetronome,   // F2
    ShowHideKeyboard, // F3
    ShowStatistic,    // F4
    ChangeWorkspace,  // F5
    StatusBarTurn,    // F6
    HintMode,         // F7
    ShowSettings,     // F8
    ShowAbout,        // F10
    NewTask,          // F11
    MetronomeUp,      // Page Up
    MetronomeDown,    // Page Down
    MonitorUp,        // Up
    MonitorDown,      // Down
    ToTray,           // left Ctrl, left Super
    StatusBarUpdate,  // no key: the clock of the status bar, once a second
};

constexpr std::size_t SessionCommandCount =
    static_cast<std::size_t>(TSessionCommand::StatusBarUpdate) + 1;

// What the session does with a key event.
enum class TKeyUse {
    Pass,    // not the session's: other receivers get it
    Type,    // goes to the task
    Swallow, // the session's, but does nothing (Enter, Left, Right)
    Command, // runs the command
};

struct TKeyAction {
    TKeyUse Use = TKeyUse::Pass;
    TSessionCommand Command = TSessionCommand::Exit; // with TKeyUse::Command only

    bool operator==(const TKeyAction&) const = default;
};

// A key event as the session sees it.
struct TSessionKey {
    int VirtualKey = 0;
    bool Down = true;   // a press, not a release
    bool Types = false; // the key types a character under the layout (with
                        // Shift or AltGr as they are held), or a dead key
                        // waits for its next key
    bool Active = true; // the session window is the active window
};

// The one place that turns a key into what the session does: only presses
// in the active session count; a key that types goes to the task, whatever
// its virtual-key code; a command key runs its command; every other key
// passes on.
TKeyAction SessionKeyAction(const TSessionKey& key);

// The command's name ("Exit", "ShowIntroduction", ...), for tests and traces.
const char* SessionCommandName(TSessionCommand command);
