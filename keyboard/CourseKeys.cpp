/*
 * Builds the list of keys a typing course works from, either from a keyboard control or from the
 * built-in keys with a layout file laid over them. Both paths fill a TCourseKey per key and, at
 * the same index, a TKeyChars with its four level characters and dead levels. They then pass both
 * vectors to AddIndirectLetters, which appends the Indirect letters after the real keys.
 */
#include "keyboard/CourseKeys.h"

#include "common/CodePage.h"
#include "keyboard/DeadKeys.h"
#include "keyboard/DefaultKeyboard.h"
#include "keyboard/KXKeyboard.h"
#include "keyboard/LayoutFile.h"

#include <QChar>

#include <array>
#include <cstring>

namespace {

// What a key types at its four levels, for finding the letters it types
// besides its two plain levels.
struct TKeyChars {
    // Indexed by TKeyLevel (base, Shift, AltGr, AltGr+Shift); 0 means the level types nothing.
    std::array<std::uint8_t, 4> Chars{}; // by TKeyLevel
    // One LevelBit per level; a character on a dead level is not typed by itself, so it is skipped
    // below.
    std::uint8_t DeadLevels = 0;
    bool Letter = false;
};

// Adds a key marked Indirect for each letter typed otherwise than on the
// plain levels of a letter key: with AltGr, through a dead key, or on a key
// of signs. Whether a byte is a letter, and a small one or a capital, is the
// code page's character's.
void AddIndirectLetters(std::vector<TCourseKey>& keys, const std::vector<TKeyChars>& levels,
                        const TDeadKeys& deadKeys, const TCodePage& codePage)
{
    // Letter keys are scanned from klAltGr, because their two plain levels are the course's own
    // keys; other keys are scanned from klBase, so a sign key's letter counts too.
    std::array<bool, 256> typed{};
    for (const TKeyChars& key : levels)
        for (int level = key.Letter ? klAltGr : klBase; level <= klAltGrShift; ++level)
            if ((key.DeadLevels & LevelBit(level)) == 0)
                typed[key.Chars[static_cast<std::size_t>(level)]] = true;
    // Every character a dead key composes counts as typed, whatever the key's own levels hold.
    for (const auto& [deadChar, pairs] : deadKeys.All())
        for (const auto& [base, composed] : pairs)
            typed[composed] = true;
    // Byte 0 is never scanned and the space is skipped. Each byte is looked at once, so a letter
    // reached on several keys gives one entry. A lower-case letter goes into Value and a capital
    // into ShiftValue; bytes that are neither add nothing.
    for (int ch = 1; ch < 256; ++ch) {
        if (!typed[static_cast<std::size_t>(ch)] || ch == ' ')
            continue;
        const char32_t unicode = codePage.ToUnicode(static_cast<unsigned char>(ch));
        const auto byte = static_cast<std::uint8_t>(ch);
        if (QChar::isLower(unicode))
            keys.push_back({byte, 0, true, false, 0, true});
        else if (QChar::isUpper(unicode))
            keys.push_back({0, byte, true, false, 0, true});
    }
}

} // namespace

std::vector<TCourseKey> CourseKeys(const TKXKeyboard& keyboard)
{
    std::vector<TCourseKey> keys;
    std::vector<TKeyChars> levels;
    // Buttons are taken in the control's order, and the levels vector stays index-aligned with
    // keys.
    for (const auto& button : keyboard.Buttons()) {
        keys.push_back({button->Value, button->ShiftValue, button->KeyType == ktLetter,
                        button->Home, button->Top});
        levels.push_back(
            {{button->Value, button->ShiftValue, button->AltGrValue, button->AltGrShiftValue},
             button->DeadLevels,
             button->KeyType == ktLetter});
    }
    AddIndirectLetters(keys, levels, keyboard.DeadKeys(),
                       TCodePage::ForCharset(keyboard.Charset()));
    return keys;
}

std::vector<TCourseKey> LayoutCourseKeys(const std::string& layoutFile, int codePage,
                                         std::string* error)
{
    // A grid cell past the end of the type string counts as blank, so its key is not a letter.
    const std::size_t cells = std::strlen(DefaultLayoutTypes);
    std::vector<TCourseKey> keys;
    std::vector<TKeyChars> levels;
    std::vector<int> scanCodes;
    for (const TDefaultKey& key : DefaultKeys()) {
        // For example, Row 2 and Column 3 give cell 2*14+3 = 31.
        const std::size_t cell =
            static_cast<std::size_t>(key.Row * DefaultLayoutColumns + key.Column);
        const char type = cell < cells ? DefaultLayoutTypes[cell] : ' ';
        keys.push_back({key.Value, key.ShiftValue, type == 'l', key.Home, key.Row});
        levels.push_back({{key.Value, key.ShiftValue, 0, 0}, 0, type == 'l'});
        scanCodes.push_back(key.ScanCode);
    }
    // On a failed load, the built-in keys come back without any Indirect letters.
    TLayoutFile file;
    if (file.Load(layoutFile, codePage) != TLayoutFile::lrOk) {
        if (error)
            *error = file.ErrorText();
        return keys;
    }
    // An entry overwrites every built-in key with its scan code, keeping that key's Home and row.
    // An entry whose scan code matches no built-in key is dropped.
    for (const TLayoutEntry& entry : file.Entries())
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (scanCodes[i] == entry.ScanCode) {
                keys[i].Value = entry.Value;
                keys[i].ShiftValue = entry.ShiftValue;
                keys[i].Letter = entry.KeyType == ktLetter;
                levels[i] = {
                    {entry.Value, entry.ShiftValue, entry.AltGrValue, entry.AltGrShiftValue},
                    entry.DeadLevels,
                    entry.KeyType == ktLetter};
            }
    // When Get finds no page for the number, the letters are judged by the code page of character
    // set 0.
    const TCodePage* page = TCodePage::Get(codePage);
    AddIndirectLetters(keys, levels, file.DeadKeys(), page ? *page : TCodePage::ForCharset(0));
    return keys;
}
