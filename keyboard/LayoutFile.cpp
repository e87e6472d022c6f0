/*
 * Reads an XML keyboard layout with tinyxml2 and turns it into key entries and dead-key
 * composition tables whose characters are single bytes of a target code page. Load parses the
 * document with entities left as written, then reads the file's first bytes again to find a UTF-8
 * byte-order mark or an XML declaration. From these it chooses how to decode attribute text, which
 * ConvertAttribute re-encodes into the target. Entries come from children of "buttons" that have
 * "sc", and tables from children of "deadkeys" that have "char". Both are built in locals and
 * moved into the members only when every element passes, so a failed load leaves both lists empty
 * and sets LastError.
 */
#include "keyboard/LayoutFile.h"

#include "common/CodePage.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

namespace {

// A key's character is the first byte of its converted attribute, and any later bytes are dropped;
// a missing or empty attribute gives 0, which means the key has no character at that level.
std::uint8_t FirstByte(const std::string& text)
{
    return text.empty() ? 0 : static_cast<std::uint8_t>(text[0]);
}

// Lowers only ASCII letters and ignores the locale, so encoding names compare the same on every
// system.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The encoding named by the XML declaration at the start of the file, in
// small letters; empty without one.
std::string DeclaredEncoding(std::string_view text)
{
    // Only a declaration at the very start counts; the caller skips a byte-order mark first.
    if (text.substr(0, 5) != "<?xml")
        return {};
    // Without "?>" in the head, end is npos and the search runs over the whole head.
    const std::size_t end = text.find("?>");
    const std::string_view declaration = text.substr(0, end);
    const std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos)
        return {};
    // 8 is the length of "encoding"; blanks and '=' in any mix are skipped before the quote.
    std::size_t i = at + 8;
    while (i < declaration.size() &&
           (declaration[i] == ' ' || declaration[i] == '=' || declaration[i] == '\t' ||
            declaration[i] == '\r' || declaration[i] == '\n'))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    const char quote = declaration[i++];
    // An unclosed quote gives no encoding.
    const std::size_t close = declaration.find(quote, i);
    if (close == std::string_view::npos)
        return {};
    std::string name(declaration.substr(i, close - i));
    for (char& c : name)
        c = LowerAscii(c);
    return name;
}

// The Windows code page a declared encoding names ("windows-1251", "cp1251"),
// or 0.
int DeclaredCodePage(const std::string& encoding)
{
    // Example: "x-cp1251" fails "windows-", fails "cp" on its second letter and then matches
    // "x-cp", leaving "1251"; "utf-8" matches no prefix and gives 0.
    for (const char* prefix : {"windows-", "cp", "x-cp"}) {
        const std::size_t n = std::strlen(prefix);
        if (encoding.compare(0, n, prefix) != 0)
            continue;
        int number = 0;
        const char* first = encoding.data() + n;
        const char* last = encoding.data() + encoding.size();
        const auto [end, error] = std::from_chars(first, last, number);
        // The rest must be digits only, and the number must be one that TCodePage knows; otherwise
        // the file counts as declaring no code page.
        if (error == std::errc() && end == last && TCodePage::Get(number))
            return number;
    }
    return 0;
}

// A character reference or one of the five named entities at text[i] ('&').
// Returns its length, or 0 when there is none (the '&' then stands for itself).
std::size_t ParseReference(std::string_view text, std::size_t i, char32_t& ch)
{
    const std::size_t semicolon = text.find(';', i);
    // The ';' must lie within 12 characters of the '&', so that a stray '&' does not swallow the
    // text after it.
    if (semicolon == std::string_view::npos || semicolon - i > 12)
        return 0;
    const std::string_view name = text.substr(i + 1, semicolon - i - 1);
    static constexpr std::pair<std::string_view, char32_t> named[] = {
        {"amp", U'&'}, {"lt", U'<'}, {"gt", U'>'}, {"quot", U'"'}, {"apos", U'\''}};
    for (const auto& [entity, value] : named) {
        if (name == entity) {
            ch = value;
            return semicolon - i + 1;
        }
    }
    // A numeric form needs '#' and at least one more character.
    if (name.size() < 2 || name[0] != '#')
        return 0;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    std::uint32_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
    // Empty or partly parsed digits, values past U+10FFFF and surrogates all leave the '&'
    // literal. Example: "&#xE9;" gives the digits "E9", the value 233 and the length 6.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    ch = value;
    return semicolon - i + 1;
}

std::string DescribeCharacter(char32_t ch)
{
    char text[16];
    // 16 bytes hold "U+" and up to eight hex digits, so any char32_t fits.
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(ch));
    return text;
}

// Converts raw attribute text (entities not yet replaced) to bytes of the
// target code page. source is the file's code page, nullptr for UTF-8; when
// source is the target the bytes pass unchanged. False with a problem text
// when a character has no byte in the target.
bool ConvertAttribute(std::string_view raw, const TCodePage* source, bool utf8,
                      const TCodePage& target, std::string& out, std::string& problem)
{
    out.clear();
    // An ASCII character is kept as itself only when the target maps that byte back to the same
    // code point; any other character needs a byte from FromUnicode.
    const auto put = [&](char32_t ch) {
        unsigned char byte = 0;
        if (ch < 0x80 && target.ToUnicode(static_cast<unsigned char>(ch)) == ch)
            byte = static_cast<unsigned char>(ch);
        else if (!target.FromUnicode(ch, byte)) {
            problem = "the character " + DescribeCharacter(ch) + " is not in code page " +
                      std::to_string(target.Number());
            return false;
        }
        out.push_back(static_cast<char>(byte));
        return true;
    };
    std::size_t i = 0;
    while (i < raw.size()) {
        const auto c = static_cast<unsigned char>(raw[i]);
        char32_t ch = 0;
        // A '&' that is not a reference drops through and is copied as an ASCII byte.
        if (c == '&') {
            if (const std::size_t length = ParseReference(raw, i, ch)) {
                if (!put(ch))
                    return false;
                i += length;
                continue;
            }
        }
        // Raw ASCII bytes are copied without any lookup. When the file is not UTF-8 and its code
        // page is the target, every byte is copied, including bytes above 0x7F.
        if (c < 0x80 || (!utf8 && source == &target)) {
            out.push_back(static_cast<char>(c));
            ++i;
        } else if (utf8) {
            // Takes the lead byte and up to three continuation bytes. A result that is not exactly
            // one character, or that is the Placeholder, counts as invalid. Example: C3 A9 decodes
            // to U+00E9, which put maps to 0xE9 in code page 1252.
            std::size_t length = 1;
            while (length < 4 && i + length < raw.size() &&
                   (static_cast<unsigned char>(raw[i + length]) & 0xC0) == 0x80)
                ++length;
            const std::u32string decoded = Utf8ToUtf32(std::string(raw.substr(i, length)));
            if (decoded.size() != 1 || decoded[0] == TCodePage::Placeholder) {
                problem = "the text is not valid UTF-8";
                return false;
            }
            if (!put(decoded[0]))
                return false;
            i += length;
        } else {
            // A byte that the declared code page leaves undefined refuses the attribute instead of
            // being guessed.
            if (!source->IsDefined(c)) {
                problem = "the byte " + std::to_string(c) + " is not a character of code page " +
                          std::to_string(source->Number());
                return false;
            }
            if (!put(source->ToUnicode(c)))
                return false;
            ++i;
        }
    }
    return true;
}

// The levels named in a "dead" attribute; each must have a character.
bool ParseDeadLevels(const char* text, TLayoutEntry& entry, std::string& problem)
{
    // Maps level names to TKeyLevel values; chars below is indexed by those values, so its order
    // must follow TKeyLevel.
    static constexpr std::pair<std::string_view, int> levels[] = {
        {"value", klBase},
        {"shiftvalue", klShift},
        {"altgrvalue", klAltGr},
        {"altgrshiftvalue", klAltGrShift}};
    const std::uint8_t chars[4] = {entry.Value, entry.ShiftValue, entry.AltGrValue,
                                   entry.AltGrShiftValue};
    // A missing attribute means no dead levels.
    std::string_view rest(text ? text : "");
    while (!rest.empty()) {
        // Words may be separated by any run of blanks and commas, so "altgrvalue, shiftvalue"
        // names two levels.
        const std::size_t start = rest.find_first_not_of(" \t\r\n,");
        if (start == std::string_view::npos)
            break;
        rest.remove_prefix(start);
        const std::size_t length = std::min(rest.find_first_of(" \t\r\n,"), rest.size());
        const std::string_view word = rest.substr(0, length);
        rest.remove_prefix(length);
        const auto found = std::find_if(std::begin(levels), std::end(levels),
                                        [&](const auto& level) { return level.first == word; });
        if (found == std::end(levels)) {
            problem = "\"" + std::string(word) + "\" is not a level of the key";
            return false;
        }
        // A dead level needs a character, because that byte is the key its composition table is
        // found under.
        if (chars[found->second] == 0) {
            problem = "the key has no character at the level " + std::string(word);
            return false;
        }
        // Naming a level twice sets the same bit again and does nothing more.
        entry.DeadLevels |= LevelBit(found->second);
    }
    return true;
}

// "a\xE2 e\xEA": pairs of a base character and the composed one, separated by
// blanks.
bool ParseComposePairs(const std::string& text, TDeadKeys::TPairs& pairs, std::string& problem)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r' &&
               text[end] != '\n')
            ++end;
        // Each word is two bytes of the target code page (references are already converted), base
        // first. Example: "a\xE2" adds the pair ('a', 0xE2). A blank cannot be a base, because
        // blanks separate the words.
        if (end - i != 2) {
            problem = "\"" + text.substr(i, end - i) +
                      "\" is not a pair of a base character and the composed one";
            return false;
        }
        pairs.emplace_back(static_cast<std::uint8_t>(text[i]),
                           static_cast<std::uint8_t>(text[i + 1]));
        i = end;
    }
    return true;
}

} // namespace

TKeyType TLayoutFile::ParseType(const char* text)
{
    // A missing "type" attribute makes the key a sign.
    if (!text)
        return ktSign;
    if (std::strcmp(text, "letter") == 0)
        return ktLetter;
    if (std::strcmp(text, "control") == 0)
        return ktControl;
    return ktSign;
}

bool TLayoutFile::ParseScanCode(const char* text, int& scanCode)
{
    std::string_view s(text ? text : "");
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    // from_chars rejects '+', so it is removed, but only before a digit; "+", "+-5" and "+ 5"
    // fail.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (s.empty() || s.front() < '0' || s.front() > '9')
            return false;
    }
    int value = 0;
    // from_chars accepts a leading '-', so negative codes parse; a value out of range or empty
    // text fails, and scanCode is then left untouched.
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size())
        return false;
    scanCode = value;
    return true;
}

TLayoutFile::TResult TLayoutFile::Load(const std::string& fileName, int codePage)
{
    // Cleared first, so every failure return below leaves no entries, no tables and only the new
    // error.
    EntryList.clear();
    DeadKeyTables.Clear();
    LastError.clear();

    // Entities are left in the text, so that a reference can be told from
    // the bytes it would otherwise become.
    tinyxml2::XMLDocument document(false);
    if (document.LoadFile(fileName.c_str()) != tinyxml2::XML_SUCCESS) {
        LastError = "Keyboard layout \"" + fileName + "\" cannot be read: " +
                    (document.ErrorStr() ? document.ErrorStr() : "unknown error");
        return lrUnreadable;
    }
    // Only the first element is checked; any elements after it are ignored.
    const tinyxml2::XMLElement* keyboard = document.FirstChildElement();
    if (!keyboard || std::strcmp(keyboard->Name(), "keyboard") != 0) {
        LastError = "Keyboard layout \"" + fileName + "\" is not a keyboard layout.";
        return lrNotKeyboard;
    }

    // The encoding of the file: its byte-order mark or its declaration.
    std::string head(256, '\0');
    // Reads up to 256 raw bytes, because tinyxml2 does not report the encoding. If the file cannot
    // be opened, the head stays empty and the file counts as UTF-8-free and undeclared.
    if (std::FILE* file = std::fopen(fileName.c_str(), "rb")) {
        head.resize(std::fread(head.data(), 1, head.size(), file));
        std::fclose(file);
    } else {
        head.clear();
    }
    const bool bom = head.compare(0, 3, "\xEF\xBB\xBF") == 0;
    const std::string encoding = DeclaredEncoding(std::string_view(head).substr(bom ? 3 : 0));
    const bool utf8 = bom || encoding == "utf-8" || encoding == "utf8";
    const int declared = DeclaredCodePage(encoding);
    // The caller's code page wins, then the declared one, then 1252, and an unknown number also
    // falls back to 1252. Example: codePage 1252 with a file declared "windows-1251" decodes from
    // 1251, so Cyrillic letters refuse the file unless 1252 has them.
    const TCodePage* target = TCodePage::Get(codePage ? codePage : declared ? declared : 1252);
    if (!target)
        target = TCodePage::Get(1252);
    // Bytes of an undeclared (or unknown) single-byte encoding are taken to
    // be in the language's code page already.
    const TCodePage* source = declared ? TCodePage::Get(declared) : target;

    // Attribute text as bytes of the language's code page; false when a
    // character is not in it.
    const auto convert = [&](const tinyxml2::XMLElement* e, const char* name, std::string& out,
                             std::string& problem) {
        // A missing attribute converts to an empty string, which gives the character 0.
        out.clear();
        const char* raw = e->Attribute(name);
        if (raw && !ConvertAttribute(raw, source, utf8, *target, out, problem)) {
            problem = std::string(name) + ": " + problem;
            return false;
        }
        return true;
    };
    const auto refuse = [&](const std::string& what, int number, const tinyxml2::XMLElement* e,
                            const std::string& problem) {
        // Builds the message from the element's kind, its number and its source line.
        LastError = "Keyboard layout \"" + fileName + "\", " + what + " " + std::to_string(number) +
                    " (line " + std::to_string(e->GetLineNum()) + "): " + problem +
                    ". The layout was not loaded.";
        return lrBadEntry;
    };

    // A keyboard without buttons has no entries: every key keeps the built-in layout.
    const tinyxml2::XMLElement* buttons = keyboard->FirstChildElement("buttons");
    std::vector<TLayoutEntry> entries;
    // Counts only elements that have "sc", so "entry 3" in a message is the third entry, not the
    // third child.
    int number = 0;
    // Any element name is accepted under "buttons".
    for (const tinyxml2::XMLElement* e = buttons ? buttons->FirstChildElement() : nullptr; e;
         e = e->NextSiblingElement()) {
        const char* sc = e->Attribute("sc");
        if (!sc)
            continue;
        ++number;
        TLayoutEntry entry;
        if (!ParseScanCode(sc, entry.ScanCode))
            return refuse("entry", number, e,
                          std::string("the scan code \"") + sc + "\" is not an integer");
        static constexpr const char* names[] = {"value", "shiftvalue", "altgrvalue",
                                                "altgrshiftvalue", "caption"};
        std::string texts[5];
        std::string problem;
        // The attributes are converted in the order of names, and the first failure stops the
        // load.
        for (int k = 0; k < 5; ++k)
            if (!convert(e, names[k], texts[k], problem))
                return refuse("entry", number, e, problem);
        entry.KeyType = ParseType(e->Attribute("type"));
        entry.Value = FirstByte(texts[0]);
        entry.ShiftValue = FirstByte(texts[1]);
        entry.AltGrValue = FirstByte(texts[2]);
        entry.AltGrShiftValue = FirstByte(texts[3]);
        entry.Caption = texts[4];
        // Runs after the values are set, because every level it names must already have a
        // character.
        if (!ParseDeadLevels(e->Attribute("dead"), entry, problem))
            return refuse("entry", number, e, "dead: " + problem);
        entries.push_back(std::move(entry));
    }

    // The composition tables of the dead keys, each named by its character.
    TDeadKeys deadKeys;
    const tinyxml2::XMLElement* tables = keyboard->FirstChildElement("deadkeys");
    // Dead-key tables are numbered from 1 again in their own messages.
    number = 0;
    for (const tinyxml2::XMLElement* e = tables ? tables->FirstChildElement() : nullptr; e;
         e = e->NextSiblingElement()) {
        if (!e->Attribute("char"))
            continue;
        ++number;
        std::string deadChar, compose, problem;
        // A missing "compose" converts to empty and gives a table without pairs.
        if (!convert(e, "char", deadChar, problem) || !convert(e, "compose", compose, problem))
            return refuse("dead key", number, e, problem);
        // Example: "&#180;" converts to one byte in code page 1252, whereas a UTF-8 letter outside
        // the code page has already refused the file.
        if (deadChar.size() != 1)
            return refuse("dead key", number, e, "char: not one character");
        TDeadKeys::TPairs pairs;
        if (!ParseComposePairs(compose, pairs, problem))
            return refuse("dead key", number, e, "compose: " + problem);
        deadKeys.Set(FirstByte(deadChar), std::move(pairs));
    }
    // Reached only when every entry and table has passed, so a load never keeps part of a file.
    DeadKeyTables = std::move(deadKeys);
    EntryList = std::move(entries);
    return lrOk;
}
