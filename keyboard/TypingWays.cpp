/*
 * Works out, for each byte of the code page, the simplest presses that type it on the built-in
 * keyboard with a layout file laid over it. Load starts again from the built-in keys, reads the
 * file through TLayoutFile, inserts the ISO key when the file gives it and overwrites the matching
 * keys. It then copies the dead-key tables. Work fills Ways in two passes: first single presses,
 * then a dead key followed by a single press. Every change to KeyList or Tables is followed by
 * Work, in the constructor and on both Load paths.
 */
#include "keyboard/TypingWays.h"

#include "keyboard/DefaultKeyboard.h"
#include "keyboard/LayoutFile.h"

#include <algorithm>
#include <cstring>

namespace {

// The built-in keys, in the keyboard's order.
std::vector<TTypingKey> BuiltInKeys()
{
    const std::size_t cells = std::strlen(DefaultLayoutTypes);
    std::vector<TTypingKey> keys;
    for (const TDefaultKey& key : DefaultKeys()) {
        // Cells are numbered row by row; a key whose cell lies past the end of DefaultLayoutTypes
        // is not a letter.
        const std::size_t cell =
            static_cast<std::size_t>(key.Row * DefaultLayoutColumns + key.Column);
        TTypingKey k;
        k.ScanCode = key.ScanCode;
        k.Letter = cell < cells && DefaultLayoutTypes[cell] == 'l';
        // Built-in keys have nothing at the AltGr levels.
        k.Chars = {key.Value, key.ShiftValue, 0, 0};
        k.Caption = key.Caption;
        keys.push_back(std::move(k));
    }
    return keys;
}

// The order of preference between levels: base, Shift, AltGr, AltGr with Shift.
constexpr int LevelOrder[] = {klBase, klShift, klAltGr, klAltGrShift};

} // namespace

TTypingWays::TTypingWays() : KeyList(BuiltInKeys())
{
    Work();
}

bool TTypingWays::Load(const std::string& layoutFile, int codePage, std::string* error)
{
    // Reset first, so the keys of an earlier load never survive; on failure Work runs over the
    // plain built-in keys.
    KeyList = BuiltInKeys();
    Tables.Clear();
    TLayoutFile file;
    if (file.Load(layoutFile, codePage) != TLayoutFile::lrOk) {
        if (error)
            *error = file.ErrorText();
        Work();
        return false;
    }
    const bool iso =
        std::any_of(file.Entries().begin(), file.Entries().end(),
                    [](const TLayoutEntry& e) { return e.ScanCode == IsoKeyScanCode; });
    if (iso) {
        // Right of the left Shift key, as the keyboard places it.
        const auto shift = std::find_if(KeyList.begin(), KeyList.end(), [](const TTypingKey& k) {
            return k.ScanCode == LeftShiftScanCode;
        });
        TTypingKey key;
        key.ScanCode = IsoKeyScanCode;
        // Without a left Shift key, the ISO key goes at the end.
        KeyList.insert(shift == KeyList.end() ? shift : shift + 1, key);
    }
    // An entry whose scan code matches no key changes nothing, and a later entry for the same key
    // overrides an earlier one.
    for (const TLayoutEntry& entry : file.Entries()) {
        for (TTypingKey& key : KeyList) {
            if (key.ScanCode != entry.ScanCode)
                continue;
            key.Letter = entry.KeyType == ktLetter;
            key.Chars = {entry.Value, entry.ShiftValue, entry.AltGrValue, entry.AltGrShiftValue};
            key.DeadLevels = entry.DeadLevels;
            key.Caption = entry.Caption;
        }
    }
    Tables = file.DeadKeys();
    Work();
    if (error)
        error->clear();
    return true;
}

const TTypingKey* TTypingWays::FindKey(int scanCode) const
{
    for (const TTypingKey& key : KeyList)
        if (key.ScanCode == scanCode)
            return &key;
    return nullptr;
}

void TTypingWays::Work()
{
    Ways.fill(TTypingWay{});
    // Presses that type their character at once.
    for (const int level : LevelOrder)
        for (const TTypingKey& key : KeyList) {
            const std::uint8_t ch = key.Chars[level];
            // The first match wins, and levels form the outer loop, so a base press on any key
            // beats a Shift press, with keys in keyboard order inside a level; byte 0 and dead
            // levels never count.
            if (ch != 0 && !(key.DeadLevels & LevelBit(level)) && !Ways[ch].Typeable())
                Ways[ch].Key = {key.ScanCode, level};
        }
    // A dead key, then a press of the character it composes with; the space
    // after it types its own character.
    const std::array<TTypingWay, 256> direct = Ways;
    // The snapshot of single presses is the only source of second presses, so no way ever needs
    // two dead keys.
    for (const int level : LevelOrder)
        for (const TTypingKey& key : KeyList) {
            if (!(key.DeadLevels & LevelBit(level)))
                continue;
            const std::uint8_t dead = key.Chars[level];
            const TKeyPress deadPress{key.ScanCode, level};
            // The space comes first, so a dead key's own character is typed as the dead key
            // followed by the space.
            TDeadKeys::TPairs pairs{{' ', dead}};
            const auto table = Tables.All().find(dead);
            if (table != Tables.All().end())
                pairs.insert(pairs.end(), table->second.begin(), table->second.end());
            for (const auto& [base, composed] : pairs) {
                // What the session makes of the two presses.
                if (Tables.Compose(dead, base) != composed)
                    continue;
                // A composed byte keeps any earlier way. Example: dead 0xB4 with the pair ('e',
                // 0xE9), when 0xE9 has no direct press, gets the dead press followed by the press
                // of 'e'.
                if (!Ways[composed].Typeable() && direct[base].Typeable())
                    Ways[composed] = {deadPress, direct[base].Key};
            }
        }
}
