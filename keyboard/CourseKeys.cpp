#include "keyboard/CourseKeys.h"

#include "keyboard/DefaultKeyboard.h"
#include "keyboard/KXKeyboard.h"
#include "keyboard/LayoutFile.h"

#include <cstring>

std::vector<TCourseKey> CourseKeys(const TKXKeyboard& keyboard)
{
    std::vector<TCourseKey> keys;
    for (const auto& button : keyboard.Buttons())
        keys.push_back({button->Value, button->ShiftValue, button->KeyType == ktLetter,
                        button->Home, button->Top});
    return keys;
}

std::vector<TCourseKey> LayoutCourseKeys(const std::string& layoutFile, int codePage,
                                         std::string* error)
{
    const std::size_t cells = std::strlen(DefaultLayoutTypes);
    std::vector<TCourseKey> keys;
    std::vector<int> scanCodes;
    for (const TDefaultKey& key : DefaultKeys()) {
        const std::size_t cell =
            static_cast<std::size_t>(key.Row * DefaultLayoutColumns + key.Column);
        const char type = cell < cells ? DefaultLayoutTypes[cell] : ' ';
        keys.push_back({key.Value, key.ShiftValue, type == 'l', key.Home, key.Row});
        scanCodes.push_back(key.ScanCode);
    }
    TLayoutFile file;
    if (file.Load(layoutFile, codePage) != TLayoutFile::lrOk) {
        if (error)
            *error = file.ErrorText();
        return keys;
    }
    for (const TLayoutEntry& entry : file.Entries())
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (scanCodes[i] == entry.ScanCode) {
                keys[i].Value = entry.Value;
                keys[i].ShiftValue = entry.ShiftValue;
                keys[i].Letter = entry.KeyType == ktLetter;
            }
    return keys;
}
