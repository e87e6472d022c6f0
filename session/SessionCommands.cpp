/*
 * Turns a session key event into its action with a fixed table of virtual-key codes, and names
 * commands from a table kept in TSessionCommand's order. SessionKeyAction checks activity and
 * press first, then typing, then the command table.
 */
#include "session/SessionCommands.h"

#include "platform/KeyCodes.h"

#include <array>

namespace {

struct TCommandKey {
    int VirtualKey;
    TKeyAction Action;
};

constexpr TKeyAction Command(TSessionCommand command)
{
    return {TKeyUse::Command, command};
}

// Its Command stays at the default Exit, which is read only with TKeyUse::Command.
constexpr TKeyAction Swallowed{TKeyUse::Swallow};

using C = TSessionCommand;
namespace VK = VirtualKey;
// F2 to F8 follow F1.
constexpr int F2 = VK::F1 + 1, F3 = VK::F1 + 2, F4 = VK::F1 + 3, F5 = VK::F1 + 4, F6 = VK::F1 + 5,
              F7 = VK::F1 + 6, F8 = VK::F1 + 7;

// Every key the session keeps for itself.
constexpr std::array<TCommandKey, 20> CommandKeys{{
    {VK::Escape, Command(C::Exit)},
    {VK::F1, Command(C::ShowIntroduction)},
    {F2, Command(C::OnOffMetronome)},
    {F3, Command(C::ShowHideKeyboard)},
    {F4, Command(C::ShowStatistic)},
    {F5, Command(C::ChangeWorkspace)},
    {F6, Command(C::StatusBarTurn)},
    {F7, Command(C::HintMode)},
    {F8, Command(C::ShowSettings)},
    {VK::F10, Command(C::ShowAbout)},
    {VK::F11, Command(C::NewTask)},
    {VK::Prior, Command(C::MetronomeUp)},
    {VK::Next, Command(C::MetronomeDown)},
    {VK::Up, Command(C::MonitorUp)},
    {VK::Down, Command(C::MonitorDown)},
    {VK::LControl, Command(C::ToTray)},
    {VK::LWin, Command(C::ToTray)},
    {VK::Return, Swallowed},
    {VK::Left, Swallowed},
    {VK::Right, Swallowed},
}};

// Indexed by the command's value, so the order must match TSessionCommand exactly.
constexpr std::array<const char*, SessionCommandCount> Names{
    "Exit",
    "ShowIntroduction",
    "OnOffMetronome",
    "ShowHideKeyboard",
    "ShowStatistic",
    "ChangeWorkspace",
    "StatusBarTurn",
    "HintMode",
    "ShowSettings",
    "ShowAbout",
    "NewTask",
    "MetronomeUp",
    "MetronomeDown",
    "MonitorUp",
    "MonitorDown",
    "ToTray",
    "StatusBarUpdate",
};

} // namespace

TKeyAction SessionKeyAction(const TSessionKey& key)
{
    if (!key.Active || !key.Down)
        return {};
    // Typing is tested before the table, so a key that types a character goes to the task even
    // when its code is a command key's, such as Return.
    if (key.Types)
        return {TKeyUse::Type};
    for (const TCommandKey& entry : CommandKeys)
        if (entry.VirtualKey == key.VirtualKey)
            return entry.Action;
    return {};
}

const char* SessionCommandName(TSessionCommand command)
{
    const auto index = static_cast<std::size_t>(command);
    // A value outside the enumeration gives the empty string.
    return index < Names.size() ? Names[index] : "";
}
