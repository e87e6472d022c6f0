#pragma once

#include "keyboard/DeadKeys.h"
#include "keyboard/KXKeyboardButton.h"

#include <cstdint>
#include <string>
#include <vector>

class TCodePage;

// One entry of a layout file: what a key types and shows.
struct TLayoutEntry {
    int ScanCode = 0;
    TKeyType KeyType = ktSign;
    std::uint8_t Value = 0;
    std::uint8_t ShiftValue = 0;
    std::uint8_t AltGrValue = 0;      // with right Alt (AltGr)
    std::uint8_t AltGrShiftValue = 0; // with right Alt and Shift
    std::uint8_t DeadLevels = 0;      // TKeyLevel bits: the levels that are dead keys
    std::string Caption;
};

// A keyboard layout file: an XML document whose first element is "keyboard";
// its first child "buttons" holds the entries, one per child element with an
// "sc" attribute (scan code), whatever the element's name.
//
// Keys type bytes of the language's code page. Attribute text is read in the
// encoding the file declares and converted to that code page: a file in the
// language's code page (as the shipped layouts are, declared "windows-1251"
// and so on) or without a declaration arrives byte for byte; a file declared
// UTF-8 (or starting with its byte-order mark) is decoded; character
// references (&#1103; &#xE9;) and the five named ones stand for their
// characters. A character the code page lacks refuses the file, naming the
// entry and its line.
//
// Besides "value" and "shiftvalue" an entry may give "altgrvalue" and
// "altgrshiftvalue" (typed with right Alt, without and with Shift) and
// "dead": the names of those of the four levels that are dead keys,
// separated by blanks. A dead key types nothing by itself; the key after it
// composes with it through the table of the dead key's character, given in
// the optional element "deadkeys" beside "buttons": one child per dead key
// with "char" and "compose", pairs of a base character and the composed one
// separated by blanks ("a&#226; e&#234;").
class TLayoutFile {
public:
    enum TResult { lrOk, lrUnreadable, lrNotKeyboard, lrBadEntry };

    // Reads the whole file; on any failure no entries are kept. codePage is
    // the language's code page (1251, 1252, ...); 0 takes the code page the
    // file declares, or 1252 when it declares none.
    TResult Load(const std::string& fileName, int codePage = 0);

    const std::vector<TLayoutEntry>& Entries() const { return EntryList; }
    const TDeadKeys& DeadKeys() const { return DeadKeyTables; }
    const std::string& ErrorText() const { return LastError; }

    // "sign", "letter", "control"; anything else is a sign.
    static TKeyType ParseType(const char* text);
    // An optional sign and decimal digits, surrounding blanks allowed, within
    // the range of int.
    static bool ParseScanCode(const char* text, int& scanCode);

private:
    std::vector<TLayoutEntry> EntryList;
    TDeadKeys DeadKeyTables;
    std::string LastError;
};
