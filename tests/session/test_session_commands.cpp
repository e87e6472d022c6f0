#include "platform/KeyCodes.h"
#include "session/SessionCommands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

namespace VK = VirtualKey;
using C = TSessionCommand;

constexpr TKeyAction Command(TSessionCommand command)
{
    return {TKeyUse::Command, command};
}
constexpr TKeyAction Pass{TKeyUse::Pass};
constexpr TKeyAction Type{TKeyUse::Type};
constexpr TKeyAction Swallow{TKeyUse::Swallow};

std::string Describe(const TKeyAction& action)
{
    switch (action.Use) {
    case TKeyUse::Pass:
        return "pass";
    case TKeyUse::Type:
        return "type";
    case TKeyUse::Swallow:
        return "swallow";
    case TKeyUse::Command:
        return SessionCommandName(action.Command);
    }
    return "?";
}

TEST(SessionCommands, WhatEachKeyDoesInTheSession)
{
    struct TCase {
        const char* Name;
        TSessionKey Key;
        TKeyAction Expected;
    };
    const int F2 = VK::F1 + 1, F7 = VK::F1 + 6, F8 = VK::F1 + 7, F9 = VK::F1 + 8;
    const TCase cases[] = {
        // Every command key, pressed in the active session.
        {"Esc", {VK::Escape}, Command(C::Exit)},
        {"F1", {VK::F1}, Command(C::ShowIntroduction)},
        {"F2", {F2}, Command(C::OnOffMetronome)},
        {"F3", {VK::F1 + 2}, Command(C::ShowHideKeyboard)},
        {"F4", {VK::F1 + 3}, Command(C::ShowStatistic)},
        {"F5", {VK::F1 + 4}, Command(C::ChangeWorkspace)},
        {"F6", {VK::F1 + 5}, Command(C::StatusBarTurn)},
        {"F7", {F7}, Command(C::HintMode)},
        {"F8", {F8}, Command(C::ShowSettings)},
        {"F10", {VK::F10}, Command(C::ShowAbout)},
        {"F11", {VK::F11}, Command(C::NewTask)},
        {"Page Up", {VK::Prior}, Command(C::MetronomeUp)},
        {"Page Down", {VK::Next}, Command(C::MetronomeDown)},
        {"Up", {VK::Up}, Command(C::MonitorUp)},
        {"Down", {VK::Down}, Command(C::MonitorDown)},
        {"left Ctrl", {VK::LControl}, Command(C::ToTray)},
        {"left Super", {VK::LWin}, Command(C::ToTray)},
        // The session's keys that do nothing: they never reach another window.
        {"Enter", {VK::Return}, Swallow},
        {"Left", {VK::Left}, Swallow},
        {"Right", {VK::Right}, Swallow},
        // Keys that are no command pass on: the right-hand twins of the
        // command modifiers, Alt, Shift and the function keys without one.
        {"right Ctrl", {VK::RControl}, Pass},
        {"right Super", {VK::RWin}, Pass},
        {"left Alt", {VK::LMenu}, Pass},
        {"right Alt (AltGr)", {VK::RMenu}, Pass},
        {"left Shift", {VK::LShift}, Pass},
        {"Caps Lock", {VK::Capital}, Pass},
        {"F9", {F9}, Pass},
        {"F12", {VK::F12}, Pass},
        {"Home", {VK::Home}, Pass},
        {"Tab", {VK::Tab}, Pass},
        {"a letter without a character in the layout", {'A'}, Pass},
        {"an unknown key", {0}, Pass},
        // A key that types goes to the task, whatever its code: a letter, a
        // letter with AltGr held, Enter or a function key that completes a
        // waiting dead key.
        {"a letter", {'A', true, true}, Type},
        {"AltGr and a letter", {'E', true, true}, Type},
        {"the space bar", {VK::Space, true, true}, Type},
        {"Esc after a dead key", {VK::Escape, true, true}, Type},
        {"F1 after a dead key", {VK::F1, true, true}, Type},
        {"left Ctrl after a dead key", {VK::LControl, true, true}, Type},
        // Releases mean nothing, typing keys and command keys alike.
        {"Esc released", {VK::Escape, false}, Pass},
        {"F4 released", {VK::F1 + 3, false}, Pass},
        {"a letter released", {'A', false, true}, Pass},
        {"Enter released", {VK::Return, false}, Pass},
        // While another window is active nothing is the session's.
        {"Esc elsewhere", {VK::Escape, true, false, false}, Pass},
        {"a letter elsewhere", {'A', true, true, false}, Pass},
        {"Enter elsewhere", {VK::Return, true, false, false}, Pass},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Describe(SessionKeyAction(c.Key)), Describe(c.Expected)) << c.Name;
}

// Every command but the clock's has a key, and each has a name of its own.
TEST(SessionCommands, EveryCommandButTheClocksHasAKeyAndANameOfItsOwn)
{
    std::set<TSessionCommand> reached;
    for (int key = 0; key < 256; ++key) {
        const TKeyAction action = SessionKeyAction({key});
        if (action.Use == TKeyUse::Command)
            reached.insert(action.Command);
    }
    std::set<std::string> names;
    for (std::size_t i = 0; i < SessionCommandCount; ++i) {
        const auto command = static_cast<TSessionCommand>(i);
        names.insert(SessionCommandName(command));
        EXPECT_EQ(reached.count(command), command == C::StatusBarUpdate ? 0u : 1u)
            << SessionCommandName(command);
    }
    EXPECT_EQ(names.size(), SessionCommandCount);
    EXPECT_EQ(names.count(""), 0u);
}

} // namespace
