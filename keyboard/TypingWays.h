#pragma once

#include "keyboard/DeadKeys.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// How each character of a layout is typed in a session, worked out without a
// keyboard control (for the tools and the checks of the shipped languages).

// One key as a layout leaves it: its characters at the four levels and the
// levels at which it is a dead key.
struct TTypingKey {
    int ScanCode = 0;
    bool Letter = false;
    std::array<std::uint8_t, 4> Chars{}; // by TKeyLevel; 0: nothing
    std::uint8_t DeadLevels = 0;         // LevelBit of the dead levels
    std::string Caption;                 // drawn instead of the character when not empty
};

// One press of a key at a level: Shift and right Alt held as the level says.
struct TKeyPress {
    int ScanCode = 0; // 0: no press
    int Level = klBase;

    bool operator==(const TKeyPress&) const = default;
};

// How a character is typed: one press, after the press of a dead key when
// Dead is given. Without a press the character cannot be typed.
struct TTypingWay {
    TKeyPress Dead;
    TKeyPress Key;

    bool Typeable() const { return Key.ScanCode != 0; }
    bool ThroughDeadKey() const { return Dead.ScanCode != 0; }
    bool operator==(const TTypingWay&) const = default;
};

// The keys of the built-in keyboard with a layout file laid over them, the
// way a session loads it: keys the file leaves out keep the built-in US
// layout, the key left of Z is there only when the file gives it, and
// entries for keys the keyboard lacks change nothing.
//
// Caps Lock only swaps the Shift levels of the letter keys, so it reaches no
// character that the four levels do not; the ways are given without it.
class TTypingWays {
public:
    // The built-in layout.
    TTypingWays();

    // Lays the file over the built-in layout; codePage is the language's.
    // False, with the reader's message, when the file cannot be used (the
    // built-in layout then stays, as in a session).
    bool Load(const std::string& layoutFile, int codePage, std::string* error = nullptr);

    const std::vector<TTypingKey>& Keys() const { return KeyList; }
    const TDeadKeys& DeadKeys() const { return Tables; }
    // The key with the scan code, or nullptr.
    const TTypingKey* FindKey(int scanCode) const;

    // The simplest way to type the character: a key alone, with Shift, with
    // AltGr, with AltGr and Shift (in that order of preference, the first key
    // of the keyboard among equals); else a dead key and then such a press,
    // the character the dead key composes with it (or the space after the
    // dead key for its own character).
    const TTypingWay& WayOf(std::uint8_t ch) const { return Ways[ch]; }

private:
    void Work();

    std::vector<TTypingKey> KeyList;
    TDeadKeys Tables;
    std::array<TTypingWay, 256> Ways{};
};
