#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// The four levels of a key: without and with Shift, and the same with right
// Alt (AltGr) held.
enum TKeyLevel : std::uint8_t { klBase = 0, klShift = 1, klAltGr = 2, klAltGrShift = 3 };

constexpr std::uint8_t LevelBit(int level)
{
    return static_cast<std::uint8_t>(1u << level);
}

// The composition tables of a layout's dead keys, each named by the dead
// key's own character (a byte of the language's code page). A dead key types
// nothing by itself; the character of the next key composes with it.
class TDeadKeys {
public:
    using TPairs = std::vector<std::pair<std::uint8_t, std::uint8_t>>; // base, composed

    // Gives the dead key's character its table, replacing one given before.
    void Set(std::uint8_t deadChar, TPairs pairs) { Tables[deadChar] = std::move(pairs); }
    void Clear() { Tables.clear(); }
    bool Empty() const { return Tables.empty(); }
    const std::map<std::uint8_t, TPairs>& All() const { return Tables; }

    // What the dead key and the next character make: the composed character
    // of the table, the dead key's own character before a space, or 0 when
    // they do not compose (the dead key's character and the next one are
    // then typed one after the other).
    std::uint8_t Compose(std::uint8_t deadChar, std::uint8_t next) const
    {
        if (next == ' ')
            return deadChar;
        const auto table = Tables.find(deadChar);
        if (table != Tables.end())
            for (const auto& [base, composed] : table->second)
                if (base == next)
                    return composed;
        return 0;
    }

    // The character that completes the composed one after the dead key: its
    // base in the table, the space for the dead key's own character; 0 when
    // the dead key does not make it.
    std::uint8_t BaseFor(std::uint8_t deadChar, std::uint8_t composed) const
    {
        if (composed == deadChar)
            return ' ';
        const auto table = Tables.find(deadChar);
        if (table != Tables.end())
            for (const auto& [base, result] : table->second)
                if (result == composed)
                    return base;
        return 0;
    }

private:
    std::map<std::uint8_t, TPairs> Tables;
};
