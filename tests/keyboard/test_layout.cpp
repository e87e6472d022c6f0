/*
 * Checks the on-screen keyboard's built-in layout (keys, geometry, home keys, zones, colours) and
 * the layout files that replace parts of it. Files are read both by TKXKeyboard::LoadLayout and
 * directly by TLayoutFile::Load. The LayoutTest fixture gives each test a fresh keyboard and a
 * temporary folder; Write and Layout put files there, and their paths go to the loaders. Tests
 * that expect a load to fail first load a known layout, then check that the failing load left it
 * in place and reported through the message handler. The last tests read the shipped language
 * layouts from the source tree, including their AltGr levels, dead keys, the extra key left of Z
 * and the course keys derived from them.
 */
#include "keyboard/CourseKeys.h"
#include "keyboard/KXKeyboard.h"
#include "keyboard/LayoutFile.h"

#include "common/CodePage.h"
#include "common/Messages.h"
#include "platform/KeyCodes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Throws instead of returning null, so a scan code the keyboard lacks fails the test with that
// code named rather than dereferencing a null pointer.
const TKXKeyboardButton& Key(const TKXKeyboard& keyboard, int scanCode)
{
    const TKXKeyboardButton* button = keyboard.FindButton(scanCode);
    if (!button)
        throw std::runtime_error("no key " + std::to_string(scanCode));
    return *button;
}

// What a key types and shows.
struct TLooks {
    // Scan code in the keyboard's own numbering; the tests also use negative codes, such as -56 in
    // the "extended key" case.
    int ScanCode;
    TKeyType Type;
    int Value;
    // The character typed with Shift; 0 when the entry gives none, even if Value is set.
    int ShiftValue;
    // Empty when the key shows its character; a word such as "Space" otherwise.
    std::string Caption;
};

// Compares all four visible properties of one key. The trace labels each failure with the scan
// code, since many calls share one loop.
void ExpectLooks(const TKXKeyboard& keyboard, const TLooks& looks)
{
    SCOPED_TRACE("key " + std::to_string(looks.ScanCode));
    const TKXKeyboardButton& key = Key(keyboard, looks.ScanCode);
    EXPECT_EQ(key.KeyType, looks.Type);
    EXPECT_EQ(key.Value, looks.Value);
    EXPECT_EQ(key.ShiftValue, looks.ShiftValue);
    EXPECT_EQ(key.Caption, looks.Caption);
}

// Reference looks of three built-in keys. Cases that must leave a key unchanged compare against
// these: 30 and 31 are letters without a caption, and 57 is a sign key that types a blank on both
// levels and is captioned "Space".
const TLooks BuiltInA{30, ktLetter, 'a', 'A', ""};
const TLooks BuiltInS{31, ktLetter, 's', 'S', ""};
const TLooks BuiltInSpace{57, ktSign, ' ', ' ', "Space"};

class LayoutTest : public ::testing::Test {
protected:
    // The stream is opened in binary mode so the bytes reach the file exactly, with no newline
    // translation. The temporary stream is closed at the end of its statement, so the file is
    // complete before the path is returned. An existing file of the same name is overwritten.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = Folder.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Always writes the same file name, so each call replaces the layout written by the call
    // before.
    std::string Layout(const std::string& buttons)
    {
        return Write("test.Layout", "<keyboard><buttons>" + buttons + "</buttons></keyboard>");
    }

    // Declared before Keyboard, so it is destroyed after it. The folder and every file written
    // into it are removed when the test ends.
    QTemporaryDir Folder;
    TKXKeyboard Keyboard;
};

// --- The built-in keyboard ---

TEST_F(LayoutTest, BuiltInKeyboardHasSixtyOneKnownKeys)
{
    // Exact pixel sizes, so any change to key sizes or spacing shows up here as well as in
    // BuiltInGeometry.
    ASSERT_EQ(Keyboard.Buttons().size(), 61u);
    EXPECT_EQ(Keyboard.width(), 903);
    EXPECT_EQ(Keyboard.height(), 281);
    std::set<int> scanCodes;
    int letters = 0, controls = 0;
    for (const auto& key : Keyboard.Buttons()) {
        SCOPED_TRACE(key->ScanCode);
        // insert reports false for a code already seen, so each scan code must occur exactly once.
        EXPECT_TRUE(scanCodes.insert(key->ScanCode).second);
        // The key source can report every key the keyboard shows.
        EXPECT_NE(FindKeyCode(key->ScanCode), nullptr);
        // A key whose scan code has no native equivalent could be drawn but never reported as
        // pressed.
        EXPECT_NE(ScanCodeToNativeScanCode(key->ScanCode), 0u);
        EXPECT_EQ(key->Radius, 10);
        EXPECT_EQ(key->Height, 47);
        // Rows start at 0, 51, 102, 153 and 204. With keys 47 high, this leaves the same 4-pixel
        // gap between rows as between neighbouring keys.
        EXPECT_EQ(key->Top % 51, 0);
        // The comparison adds 1 for a match and 0 otherwise.
        letters += key->KeyType == ktLetter;
        controls += key->KeyType == ktControl;
        // Control keys type nothing; the session acts on their virtual-key codes.
        if (key->KeyType == ktControl) {
            EXPECT_EQ(key->Value, 0);
            EXPECT_EQ(key->ShiftValue, 0);
            EXPECT_FALSE(key->Caption.empty());
        }
    }
    // Of the 61 keys, the remaining 22 are of other types.
    EXPECT_EQ(letters, 26);
    EXPECT_EQ(controls, 13);
}

TEST_F(LayoutTest, BuiltInGeometry)
{
    struct TRow {
        int ScanCode, Left, Top, Width;
    };
    // Left edges follow from the key before plus a 4-pixel gap. For example, key 15 spans 0 to 85,
    // so key 16 starts at 89; key 42 spans 0 to 135, so key 44 starts at 139.
    const TRow rows[] = {
        {41, 0, 0, 55},      {3, 118, 0, 55},     {14, 767, 0, 105},   {15, 0, 51, 85},
        {16, 89, 51, 55},    {43, 797, 51, 75},   {58, 0, 102, 105},   {30, 109, 102, 55},
        {28, 758, 102, 115}, {42, 0, 153, 135},   {44, 139, 153, 55},  {54, 729, 153, 144},
        {29, 0, 204, 65},    {-91, 69, 204, 65},  {57, 207, 204, 390}, {-56, 601, 204, 65},
        {-93, 739, 204, 65}, {-29, 808, 204, 65},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.ScanCode);
        const TKXKeyboardButton& key = Key(Keyboard, row.ScanCode);
        EXPECT_EQ(key.Left, row.Left);
        EXPECT_EQ(key.Top, row.Top);
        EXPECT_EQ(key.Width, row.Width);
    }
    // Each row ends at 872 or 873 pixels.
    for (int scanCode : {14, 43, 28, 54, -29}) {
        const TKXKeyboardButton& key = Key(Keyboard, scanCode);
        EXPECT_GE(key.Left + key.Width, 872);
        EXPECT_LE(key.Left + key.Width, 873);
    }
}

TEST_F(LayoutTest, HomeKeysAndZones)
{
    // Exactly these nine keys, including space, are home keys; every other key must have Home
    // false.
    const std::set<int> home{30, 31, 32, 33, 36, 37, 38, 39, 57};
    for (const auto& key : Keyboard.Buttons())
        EXPECT_EQ(key->Home, home.count(key->ScanCode) == 1) << key->ScanCode;
    // Digits 2, 3 and 4 sit one zone left of W, E and R.
    EXPECT_EQ(Key(Keyboard, 3).Zone, 1);
    EXPECT_EQ(Key(Keyboard, 4).Zone, 2);
    EXPECT_EQ(Key(Keyboard, 5).Zone, 3);
    EXPECT_EQ(Key(Keyboard, 17).Zone, 2);
    EXPECT_EQ(Key(Keyboard, 8).Zone, 5);
    EXPECT_EQ(Key(Keyboard, 57).Zone, 9);
    EXPECT_EQ(Key(Keyboard, 39).Zone, 8);
}

TEST_F(LayoutTest, PaletteColoursEachZone)
{
    struct TZone {
        TColor Border, Fill, Text, Pressed;
    };
    // One row per zone, in zone order. Zones 6, 7 and 8 repeat the colours of zones 1, 2 and 3,
    // zone 0 is grey, and zone 9 has colours of its own. The fourth column is what LighterColor
    // must return for the fill at 60.
    const TZone zones[10] = {
        {0x808080, 0xE2E2E2, 0x4D4D4D, 0xF3F3F3}, {0x3C3C80, 0xAFAFE2, 0x24244D, 0xDFDFF3},
        {0x3C8080, 0xAFE2E2, 0x244D4D, 0xDFF3F3}, {0x3C803C, 0xAFE2AF, 0x244D24, 0xDFF3DF},
        {0x80803C, 0xE2E2AF, 0x4D4D24, 0xF3F3DF}, {0x803C80, 0xE2AFE2, 0x4D244D, 0xF3DFF3},
        {0x3C3C80, 0xAFAFE2, 0x24244D, 0xDFDFF3}, {0x3C8080, 0xAFE2E2, 0x244D4D, 0xDFF3F3},
        {0x3C803C, 0xAFE2AF, 0x244D24, 0xDFF3DF}, {0x803C3C, 0xE2AFAF, 0x4D2424, 0xF3DFDF},
    };
    EXPECT_EQ(Keyboard.BorderColor, 0x808080u);
    EXPECT_EQ(Keyboard.BackgroundColor, 0xFFFFFFu);
    for (const auto& key : Keyboard.Buttons()) {
        SCOPED_TRACE(key->ScanCode);
        // The key's zone selects its row of expected colours.
        const TZone& zone = zones[key->Zone];
        EXPECT_EQ(key->BorderColor, zone.Border);
        EXPECT_EQ(key->Color, zone.Fill);
        EXPECT_EQ(key->Font.Color, zone.Text);
        EXPECT_EQ(LighterColor(key->Color, 60), zone.Pressed);
        EXPECT_EQ(key->Font.Name, "Tahoma");
        // Words get the small font, single characters the large one.
        EXPECT_EQ(key->Font.Size, key->Caption.empty() ? 20 : 12);
    }
}

// --- Layout files ---

struct TFileCase {
    const char* Name;
    // Button entries placed inside the wrapper by Layout.
    std::string Buttons; // inside <keyboard><buttons>
    // Keys to check after the load; any key not listed is checked only if it is space.
    std::vector<TLooks> Expected;
};

TEST_F(LayoutTest, LayoutFileEntries)
{
    // Rules for single entries. Only the first byte of a value counts; the type must be exactly
    // "letter" or "control", and anything else gives a sign key. A missing shiftvalue is 0 and is
    // not derived from value. When sc repeats, the later entry wins. Only direct children of
    // buttons that carry sc are entries. Scan codes the keyboard lacks, such as 200 or 0, are
    // ignored. Blanks and a leading plus are allowed in sc, and entities are decoded. Keys no
    // entry names keep their built-in looks.
    const TFileCase cases[] = {
        {"empty buttons: the built-in layout", "", {BuiltInA, BuiltInS, BuiltInSpace}},
        {"long value: its first byte",
         R"(<b sc="30" type="letter" value="xyz" shiftvalue="XYZ"/>)",
         {{30, ktLetter, 'x', 'X', ""}, BuiltInS}},
        {"sc only: a sign key typing nothing", R"(<b sc="30"/>)", {{30, ktSign, 0, 0, ""}}},
        {"missing type: a sign key",
         R"(<b sc="30" value="q" shiftvalue="Q"/>)",
         {{30, ktSign, 'q', 'Q', ""}}},
        {"type compared exactly",
         R"(<b sc="30" type="Letter" value="q"/>)",
         {{30, ktSign, 'q', 0, ""}}},
        {"control with caption",
         R"(<b sc="30" type="control" caption="Go"/>)",
         {{30, ktControl, 0, 0, "Go"}}},
        {"duplicates: the later wins",
         R"(<b sc="30" type="letter" value="x"/><b sc="30" type="letter" value="y"/>)",
         {{30, ktLetter, 'y', 0, ""}}},
        {"any element name; text, comments and entries without sc skipped",
         R"(text<!-- note --><key sc="31" type="letter" value="z" shiftvalue="Z"/><nosc value="w"/>)",
         {BuiltInA, {31, ktLetter, 'z', 'Z', ""}}},
        {"nested buttons are not entries",
         R"(<b sc="30" value="x"><b sc="31" value="y"/></b>)",
         {{30, ktSign, 'x', 0, ""}, BuiltInS}},
        {"unknown scan code changes nothing",
         R"(<b sc="200" value="x"/><b sc="0" value="x"/>)",
         {BuiltInA, BuiltInS, BuiltInSpace}},
        {"extended key", R"(<b sc="-56" type="letter" value="q"/>)", {{-56, ktLetter, 'q', 0, ""}}},
        {"blanks and plus sign around sc",
         R"(<b sc=" 30 " value="x"/><b sc="+31" value="y"/>)",
         {{30, ktSign, 'x', 0, ""}, {31, ktSign, 'y', 0, ""}}},
        {"entities and empty attributes",
         R"(<b sc="30" value="&amp;" shiftvalue="&lt;" caption=""/><b sc="31" value=""/>)",
         {{30, ktSign, '&', '<', ""}, {31, ktSign, 0, 0, ""}}},
    };
    for (const TFileCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each load starts from the built-in layout, whatever came before.
        ASSERT_TRUE(Keyboard.LoadLayout(Layout(R"(<b sc="57" value="x" caption="X"/>)")));
        ASSERT_TRUE(Keyboard.LoadLayout(Layout(c.Buttons)));
        // A successful load leaves no error text behind.
        EXPECT_EQ(Keyboard.ErrorText(), "");
        for (const TLooks& looks : c.Expected)
            ExpectLooks(Keyboard, looks);
        // A plain text search; no case mentions 57, so space is checked to be back to its built-in
        // looks after every case.
        if (c.Buttons.find("57") == std::string::npos)
            ExpectLooks(Keyboard, BuiltInSpace);
    }
}

TEST_F(LayoutTest, OnlyTheFirstButtonsDirectlyUnderKeyboardCounts)
{
    // Only the first buttons element directly under keyboard is read. The one nested in group (key
    // 30) and the second top-level one (key 32) are ignored, so 30 and 32 stay built-in and only
    // 31 changes.
    ASSERT_TRUE(Keyboard.LoadLayout(
        Write("a.Layout", R"(<keyboard><group><buttons><b sc="30" value="x"/></buttons></group>)"
                          R"(<buttons><b sc="31" value="y"/></buttons>)"
                          R"(<buttons><b sc="32" value="z"/></buttons></keyboard>)")));
    ExpectLooks(Keyboard, BuiltInA);
    ExpectLooks(Keyboard, {31, ktSign, 'y', 0, ""});
    ExpectLooks(Keyboard, {32, ktLetter, 'd', 'D', ""});

    // A keyboard without buttons is the built-in layout.
    ASSERT_TRUE(Keyboard.LoadLayout(Write("b.Layout", "<keyboard/>")));
    ExpectLooks(Keyboard, BuiltInS);
}

TEST_F(LayoutTest, FailingLoadKeepsTheLayoutBefore)
{
    // Collects every message the load shows. The handler that was installed before is put back at
    // the end.
    std::vector<std::string> messages;
    const TMessageHandler previous =
        SetMessageHandler([&](const std::string& text) { messages.push_back(text); });

    struct TFailure {
        const char* Name;
        std::string Bytes; // empty name: no file at all
        bool Reported;     // shown as a message
    };
    // The first four failures concern the whole file and show no message. The rest are bad scan
    // codes in an entry and show exactly one message. The "sc with a letter" case puts a valid
    // entry for 31 before the bad one, to show that a load is all or nothing.
    const TFailure failures[] = {
        {"missing file", "", false},
        {"not well-formed", R"(<keyboard><buttons><b sc="30" value="y"/></keyboard>)", false},
        {"empty document", "", false},
        {"first element not keyboard",
         R"(<layout><buttons><b sc="30" value="y"/></buttons></layout>)", false},
        {"sc with a letter",
         R"(<keyboard><buttons><b sc="31" value="y"/><b sc="3O" value="y"/></buttons></keyboard>)",
         true},
        {"empty sc", R"(<keyboard><buttons><b sc="" value="y"/></buttons></keyboard>)", true},
        {"hexadecimal sc", R"(<keyboard><buttons><b sc="0x1E" value="y"/></buttons></keyboard>)",
         true},
        {"fractional sc", R"(<keyboard><buttons><b sc="30.0" value="y"/></buttons></keyboard>)",
         true},
        {"sc out of range",
         R"(<keyboard><buttons><b sc="99999999999" value="y"/></buttons></keyboard>)", true},
        {"two signs", R"(<keyboard><buttons><b sc="+-30" value="y"/></buttons></keyboard>)", true},
    };
    for (const TFailure& f : failures) {
        SCOPED_TRACE(f.Name);
        // Known state before each failure: key 30 is a letter typing x with no Shift character.
        ASSERT_TRUE(Keyboard.LoadLayout(Layout(R"(<b sc="30" type="letter" value="x"/>)")));
        messages.clear();
        // Only the case named "missing file" uses a path that is never written. "empty document"
        // also has no bytes, but it writes an empty file.
        const std::string name = std::string(f.Name) == "missing file"
                                     ? Folder.filePath("none.Layout").toStdString()
                                     : Write("bad.Layout", f.Bytes);
        EXPECT_FALSE(Keyboard.LoadLayout(name));
        EXPECT_FALSE(Keyboard.ErrorText().empty());
        // The layout loaded before the failure is still in place.
        ExpectLooks(Keyboard, {30, ktLetter, 'x', 0, ""});
        ExpectLooks(Keyboard, BuiltInS); // entries before a bad one are not applied either
        ASSERT_EQ(messages.size(), f.Reported ? 1u : 0u);
        if (f.Reported) {
            // The message names the file's path and the entry, and it is the same text that
            // ErrorText returns.
            EXPECT_NE(messages[0].find(name), std::string::npos) << messages[0];
            EXPECT_NE(messages[0].find("entry "), std::string::npos) << messages[0];
            EXPECT_EQ(messages[0], Keyboard.ErrorText());
        }
    }
    SetMessageHandler(previous);
}

TEST_F(LayoutTest, BadScanCodeNamesTheEntryAndItsLine)
{
    TLayoutFile file;
    const std::string name =
        Write("bad.Layout", "<keyboard>\n<buttons>\n<b sc=\"2\"/>\n<x/>\n<b sc=\"x1\"/>\n"
                            "</buttons>\n</keyboard>\n");
    EXPECT_EQ(file.Load(name), TLayoutFile::lrBadEntry);
    EXPECT_EQ(file.ErrorText(), "Keyboard layout \"" + name +
                                    "\", entry 2 (line 5): the scan code \"x1\" is not an "
                                    "integer. The layout was not loaded.");
    // After a bad entry no entries are kept, not even entry 1, which was valid.
    EXPECT_TRUE(file.Entries().empty());
}

TEST_F(LayoutTest, AttributeBytesArriveAsTheyAre)
{
    // Windows-1251: й, Й and "Пробел"; the declaration is not acted on.
    const std::string bytes =
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
        "<keyboard><buttons>"
        "<b sc=\"16\" type=\"letter\" value=\"\xE9\" shiftvalue=\"\xC9\"/>"
        "<b sc=\"57\" value=\" \" shiftvalue=\" \" caption=\"\xCF\xF0\xEE\xE1\xE5\xEB\"/>"
        "</buttons></keyboard>";
    // The declaration names one code page, but the value, shiftvalue and caption bytes come out
    // unchanged.
    ASSERT_TRUE(Keyboard.LoadLayout(Write("ru.Layout", bytes)));
    ExpectLooks(Keyboard, {16, ktLetter, 0xE9, 0xC9, ""});
    ExpectLooks(Keyboard, {57, ktSign, ' ', ' ', "\xCF\xF0\xEE\xE1\xE5\xEB"});
}

// The keyboard converts a layout file to the code page of its character set.
TEST_F(LayoutTest, KeyboardReadsAUtf8LayoutForItsCharacterSet)
{
    const std::string file = Write(
        "ru8.Layout", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<keyboard><buttons>"
                      "<b sc=\"16\" type=\"letter\" value=\"\xD0\xB9\" shiftvalue=\"&#1049;\"/>"
                      "</buttons></keyboard>");
    // Both the UTF-8 form and the character reference turn into one byte each of the code page
    // used for charset 204.
    Keyboard.SetCharset(204);
    ASSERT_TRUE(Keyboard.LoadLayout(file)) << Keyboard.ErrorText();
    ExpectLooks(Keyboard, {16, ktLetter, 0xE9, 0xC9, ""});
    // For a Western European language the same file names letters it lacks.
    Keyboard.SetCharset(0);
    // Charset 0 leads to code page 1252, as the error text checked below shows; this file's
    // letters cannot be written in it, so the load fails.
    EXPECT_FALSE(Keyboard.LoadLayout(file));
    EXPECT_NE(Keyboard.ErrorText().find("1252"), std::string::npos) << Keyboard.ErrorText();
}

// Character references and UTF-8 files give the byte of the language's code
// page, never the first byte of a UTF-8 form.
TEST_F(LayoutTest, ReferencesAndUtf8BecomeCodePageBytes)
{
    const std::string cp1251 = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n";
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    struct Case {
        const char* name;
        std::string declaration;
        std::string attributes;
        // 0 means the caller names no code page. The first case still gives 1251 bytes, and there
        // only the declaration names 1251.
        int codePage; // what the caller passes
        int value, shiftValue;
        std::string caption;
    } cases[] = {
        {"decimal reference, declared 1251", cp1251, R"(value="&#1103;" shiftvalue="&#1071;")", 0,
         0xFF, 0xDF, ""},
        {"hex reference, language 1251", "", R"(value="&#x44F;" caption="&#x42F;&#x44F;")", 1251,
         0xFF, 0, "\xDF\xFF"},
        {"reference in a 1252 file", "", R"(value="&#233;" caption="&#233;t&#233;")", 0, 0xE9, 0,
         "\xE9t\xE9"},
        {"named entities", "", R"(value="&amp;" shiftvalue="&lt;" caption="&quot;&apos;&gt;")", 0,
         '&', '<', "\"'>"},
        {"UTF-8 file for a 1251 language", utf8, "value=\"\xD1\x8F\" caption=\"\xD0\xAF!\"", 1251,
         0xFF, 0, "\xDF!"},
        {"UTF-8 file with a byte-order mark", "\xEF\xBB\xBF", "value=\"\xC3\xA9\"", 1252, 0xE9, 0,
         ""},
        {"1251 file for a 1251 language", cp1251, "value=\"\xFF\"", 1251, 0xFF, 0, ""},
        {"1252 file read for a 1250 language", "<?xml version=\"1.0\" encoding=\"cp1252\"?>",
         "value=\"\xE9\"", 1250, 0xE9, 0, ""},
        {"undeclared bytes pass as they are", "", "value=\"\xFF\" caption=\"\xC0\xAF\"", 1251, 0xFF,
         0, "\xC0\xAF"},
        {"a lone ampersand stays", "", R"(caption="a & b &#; &#xZZ;")", 0, 0, 0,
         "a & b &#; &#xZZ;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLayoutFile file;
        const std::string name =
            Write("r.Layout", c.declaration + "<keyboard><buttons><b sc=\"30\" " + c.attributes +
                                  "/></buttons></keyboard>");
        // A successful load is required before the bytes are compared; on failure the error text
        // is printed.
        ASSERT_EQ(file.Load(name, c.codePage), TLayoutFile::lrOk) << file.ErrorText();
        ASSERT_EQ(file.Entries().size(), 1u);
        EXPECT_EQ(file.Entries()[0].Value, c.value);
        EXPECT_EQ(file.Entries()[0].ShiftValue, c.shiftValue);
        EXPECT_EQ(file.Entries()[0].Caption, c.caption);
    }
}

TEST_F(LayoutTest, CharacterOutsideTheCodePageRefusesTheFile)
{
    struct Case {
        const char* name;
        std::string bytes;
        int codePage;
        const char* problem;
    } cases[] = {
        {"Cyrillic reference for 1252", "<b sc=\"2\"/>\n<b sc=\"3\" value=\"&#1103;\"/>", 1252,
         "entry 2 (line 2): value: the character U+044F is not in code page 1252"},
        {"Greek caption for 1251", "<b sc=\"2\" caption=\"&#x3B1;\"/>", 1251,
         "entry 1 (line 1): caption: the character U+03B1 is not in code page 1251"},
        {"bad UTF-8", "<b sc=\"2\" shiftvalue=\"\xC0\xAF\"/>", -8,
         "entry 1 (line 1): shiftvalue: the text is not valid UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string declaration =
            c.codePage == -8 ? "<?xml version=\"1.0\" encoding=\"utf-8\"?>" : "";
        const std::string name = Write("x.Layout", declaration + "<keyboard><buttons>" + c.bytes +
                                                       "</buttons></keyboard>");
        TLayoutFile file;
        EXPECT_EQ(file.Load(name, c.codePage == -8 ? 1252 : c.codePage), TLayoutFile::lrBadEntry);
        EXPECT_EQ(file.ErrorText(), "Keyboard layout \"" + name + "\", " + c.problem +
                                        ". The layout was not loaded.");
        // As with a bad scan code, no entry survives the refusal.
        EXPECT_TRUE(file.Entries().empty());
    }
}

// --- AltGr characters, dead keys, the ISO key ---

TEST_F(LayoutTest, AltGrAndDeadKeyEntries)
{
    struct TKeyLevels {
        int ScanCode;
        int Value, ShiftValue, AltGrValue, AltGrShiftValue;
        // Bit mask built from LevelBit, one bit per level whose character acts as a dead key.
        int DeadLevels;
    };
    struct TCompose {
        // Compose must return 0 when the pair has no composition.
        int Dead, Next, Composed; // 0: they do not compose
    };
    struct TCase {
        const char* Name;
        std::string Body; // inside <keyboard>
        std::vector<TKeyLevels> Keys;
        std::vector<TCompose> Compose;
    };
    const int V = LevelBit(klBase), S = LevelBit(klShift), A = LevelBit(klAltGr),
              AS = LevelBit(klAltGrShift);
    // The dead attribute lists level names separated by blanks or commas. Compose is a run of base
    // and composed character pairs, where any whitespace, newlines included, separates pairs. A
    // dead character followed by space gives the dead character itself, even with no table or an
    // empty one. Deadkeys may come before buttons. Elements of any name count, but one without
    // char is skipped. A later table for the same character replaces the earlier one, so '^' with
    // 'a' no longer composes.
    const TCase cases[] = {
        {"a file of two levels: no AltGr, no dead keys",
         R"(<buttons><b sc="26" value="^" shiftvalue="x"/></buttons>)",
         {{26, '^', 'x', 0, 0, 0}, {30, 'a', 'A', 0, 0, 0}},
         {{'^', 'e', 0}}},
        {"AltGr levels, by reference and as bytes",
         "<buttons><b sc=\"18\" value=\"e\" altgrvalue=\"&#8364;\" "
         "altgrshiftvalue=\"\xA2\"/></buttons>",
         {{18, 'e', 0, 0x80, 0xA2, 0}},
         {}},
        {"dead levels, any blanks between them",
         R"(<buttons><b sc="26" value="^" shiftvalue="&#168;" altgrvalue="[" altgrshiftvalue="`" dead=" value  altgrshiftvalue,shiftvalue "/></buttons>)",
         {{26, '^', 0xA8, '[', '`', V | S | AS}},
         {}},
        {"compositions; space gives the accent; other keys do not compose",
         R"(<buttons><b sc="26" value="^" dead="value"/></buttons><deadkeys><d char="^" compose="a&#226;  e&#234;
E&#202;"/></deadkeys>)",
         {{26, '^', 0, 0, 0, V}},
         {{'^', 'a', 0xE2}, {'^', 'e', 0xEA}, {'^', 'E', 0xCA}, {'^', ' ', '^'}, {'^', 't', 0}}},
        {"a dead key without a table composes only with space",
         R"(<buttons><b sc="27" altgrvalue="&#175;" dead="altgrvalue"/></buttons>)",
         {{27, 0, 0, 0xAF, 0, A}},
         {{0xAF, ' ', 0xAF}, {0xAF, 'a', 0}}},
        {"tables before buttons; any element name; the later table of a character wins",
         R"(<deadkeys><x char="^" compose="aX"/><nochar compose="eY"/><y char="^" compose="o&#244;"/></deadkeys><buttons/>)",
         {},
         {{'^', 'a', 0}, {'^', 'o', 0xF4}}},
        {"an empty compose",
         R"(<deadkeys><d char="^" compose=""/><d char="`"/></deadkeys>)",
         {},
         {{'^', ' ', '^'}, {'`', 'a', 0}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string name = Write("d.Layout", "<keyboard>" + c.Body + "</keyboard>");
        TLayoutFile file;
        // The file alone must load at 1252 before the keyboard reads it at its own character set.
        // This keeps the two readers' results about the same file comparable.
        ASSERT_EQ(file.Load(name, 1252), TLayoutFile::lrOk) << file.ErrorText();
        ASSERT_TRUE(Keyboard.LoadLayout(name)) << Keyboard.ErrorText();
        for (const TKeyLevels& k : c.Keys) {
            SCOPED_TRACE("key " + std::to_string(k.ScanCode));
            const TKXKeyboardButton& key = Key(Keyboard, k.ScanCode);
            EXPECT_EQ(key.Value, k.Value);
            EXPECT_EQ(key.ShiftValue, k.ShiftValue);
            EXPECT_EQ(key.AltGrValue, k.AltGrValue);
            EXPECT_EQ(key.AltGrShiftValue, k.AltGrShiftValue);
            EXPECT_EQ(key.DeadLevels, k.DeadLevels);
        }
        for (const TCompose& t : c.Compose) {
            // Names the pair of characters in the failure message.
            SCOPED_TRACE(std::string("compose ") + char(t.Dead) + char(t.Next));
            EXPECT_EQ(Keyboard.DeadKeys().Compose(t.Dead, t.Next), t.Composed);
        }
    }
    // The next layout starts again from the built-in one: no AltGr, no dead keys.
    ASSERT_TRUE(Keyboard.LoadLayout(Layout("")));
    EXPECT_EQ(Key(Keyboard, 18).AltGrValue, 0);
    EXPECT_EQ(Key(Keyboard, 26).DeadLevels, 0);
    EXPECT_TRUE(Keyboard.DeadKeys().Empty());
}

TEST_F(LayoutTest, BadAltGrOrDeadKeyRefusesTheFile)
{
    struct TCase {
        const char* Name;
        std::string Body; // inside <keyboard>, the first line is line 1
        const char* Problem;
    } cases[] = {
        {"a composed character the code page lacks",
         "<buttons/>\n<deadkeys>\n<d char=\"^\" compose=\"e&#234;\"/>\n"
         "<d char=\"&#184;\" compose=\"c&#231; e&#281;\"/></deadkeys>",
         "dead key 2 (line 4): compose: the character U+0119 is not in code page 1252"},
        {"an AltGr character the code page lacks",
         "<buttons>\n<b sc=\"30\" value=\"a\" altgrvalue=\"&#261;\"/></buttons>",
         "entry 1 (line 2): altgrvalue: the character U+0105 is not in code page 1252"},
        {"a dead key's character the code page lacks",
         "<buttons/><deadkeys>\n\n<d char=\"&#731;\" compose=\"\"/></deadkeys>",
         "dead key 1 (line 3): char: the character U+02DB is not in code page 1252"},
        {"an unknown level",
         "<buttons>\n<b sc=\"26\" value=\"^\" dead=\"value accent\"/></buttons>",
         "entry 1 (line 2): dead: \"accent\" is not a level of the key"},
        {"a dead level without a character",
         "<buttons>\n<b sc=\"26\" value=\"^\" dead=\"altgrvalue\"/></buttons>",
         "entry 1 (line 2): dead: the key has no character at the level altgrvalue"},
        {"not a pair", "<deadkeys><d char=\"^\" compose=\"ae&#234;\"/></deadkeys>",
         "dead key 1 (line 1): compose: \"ae\xEA\" is not a pair of a base character and the "
         "composed one"},
        {"a dead key named by two characters", "<deadkeys><d char=\"^^\"/></deadkeys>",
         "dead key 1 (line 1): char: not one character"},
    };
    std::vector<std::string> messages;
    const TMessageHandler previous =
        SetMessageHandler([&](const std::string& text) { messages.push_back(text); });
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(Keyboard.LoadLayout(Layout(R"(<b sc="30" type="letter" value="x"/>)")));
        const std::string name =
            Write("bad.Layout", "<keyboard>" + std::string(c.Body) + "</keyboard>");
        TLayoutFile file;
        EXPECT_EQ(file.Load(name, 1252), TLayoutFile::lrBadEntry);
        EXPECT_EQ(file.ErrorText(), "Keyboard layout \"" + name + "\", " + c.Problem +
                                        ". The layout was not loaded.");
        EXPECT_TRUE(file.Entries().empty());
        // A refused file also keeps no dead-key tables.
        EXPECT_TRUE(file.DeadKeys().Empty());
        // The keyboard shows the message and keeps the layout it had.
        messages.clear();
        EXPECT_FALSE(Keyboard.LoadLayout(name));
        // The keyboard shows exactly one message, the same text the file reader produced.
        EXPECT_EQ(messages, std::vector<std::string>{file.ErrorText()});
        ExpectLooks(Keyboard, {30, ktLetter, 'x', 0, ""});
    }
    SetMessageHandler(previous);
}

TEST_F(LayoutTest, IsoKeyOnlyWhenTheLayoutGivesIt)
{
    // These references are read again after later loads, so those loads must keep the same button
    // objects for keys 42 and 44.
    const TKXKeyboardButton& shift = Key(Keyboard, 42);
    const TKXKeyboardButton& z = Key(Keyboard, 44);
    const int zLeft = z.Left;
    const QSize size = Keyboard.size();
    // The built-in layout has no key 86.
    ASSERT_EQ(Keyboard.FindButton(86), nullptr);

    ASSERT_TRUE(Keyboard.LoadLayout(
        Layout(R"(<b sc="86" value="&lt;" shiftvalue="&gt;" altgrvalue="|"/>)")));
    ASSERT_EQ(Keyboard.Buttons().size(), 62u);
    const TKXKeyboardButton& iso = Key(Keyboard, 86);
    // Between the shortened left Shift and Z, in the row's order; the rest stays.
    EXPECT_EQ(shift.Width, 76);
    EXPECT_EQ(iso.Left, 80);
    EXPECT_EQ(iso.Width, 55);
    EXPECT_EQ(iso.Left + iso.Width + 4, zLeft);
    EXPECT_EQ(iso.Top, z.Top);
    EXPECT_EQ(iso.Height, z.Height);
    EXPECT_EQ(iso.Zone, 1);
    EXPECT_EQ(iso.Color, Key(Keyboard, 44).Color); // the left little finger's colours
    EXPECT_EQ(iso.Font.Size, 20);
    const auto& keys = Keyboard.Buttons();
    const auto at =
        std::find_if(keys.begin(), keys.end(), [](const auto& k) { return k->ScanCode == 42; });
    ASSERT_NE(at + 1, keys.end());
    // The new button is inserted into Buttons right after the left Shift, not appended at the end.
    EXPECT_EQ((at + 1)->get(), &iso); // right after the left Shift in the row's order
    ExpectLooks(Keyboard, {86, ktSign, '<', '>', ""});
    EXPECT_EQ(Keyboard.size(), size);

    // A failing file keeps it; a layout without it takes it away again.
    EXPECT_FALSE(Keyboard.LoadLayout(Write("x.Layout", "<keyboard>")));
    EXPECT_NE(Keyboard.FindButton(86), nullptr);
    ASSERT_TRUE(Keyboard.LoadLayout(Layout(R"(<b sc="30" value="x"/>)")));
    EXPECT_EQ(Keyboard.Buttons().size(), 61u);
    EXPECT_EQ(Keyboard.FindButton(86), nullptr);
    // Without key 86, the left Shift gets back its full 135 pixels.
    EXPECT_EQ(Key(Keyboard, 42).Width, 135);
}

TEST_F(LayoutTest, LoadedCaptionKeepsTheFontSize)
{
    ASSERT_TRUE(Keyboard.LoadLayout(Layout(R"(<b sc="30" type="letter" caption="Alpha"/>)")));
    // A caption loaded from a file keeps the key's size of 20; only built-in worded captions use
    // 12.
    EXPECT_EQ(Key(Keyboard, 30).Font.Size, 20);
    EXPECT_EQ(Key(Keyboard, 30).GetText(), "Alpha");
}

// --- The shipped layouts ---

std::string LanguagesFolder()
{
    // KEXORA_SOURCE_DIR is supplied by the build; the shipped layouts are read from the source
    // tree, not from an installed copy.
    return std::string(KEXORA_SOURCE_DIR) + "/data/Modules/Languages/";
}

TEST_F(LayoutTest, ShippedLayoutsLoad)
{
    // The 47 character keys: 2 to 13, 16 to 27, 30 to 41 and 43 to 53. Each shipped layout must
    // mention exactly these, plus space and, for most languages, key 86.
    const std::set<int> typing{2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 16, 17, 18, 19,
                               20, 21, 22, 23, 24, 25, 26, 27, 30, 31, 32, 33, 34, 35, 36, 37,
                               38, 39, 40, 41, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53};
    for (const char* language :
         {"English", "Russian", "German", "French", "Spanish", "Ukrainian", "English (Dvorak)",
          "English (Colemak)", "Italian", "Czech", "Polish", "Portuguese", "Dutch", "Swedish"}) {
        SCOPED_TRACE(language);
        const std::string name = LanguagesFolder() + language + ".Layout";
        TLayoutFile file;
        ASSERT_EQ(file.Load(name), TLayoutFile::lrOk) << file.ErrorText();
        std::set<int> mentioned;
        for (const TLayoutEntry& entry : file.Entries())
            mentioned.insert(entry.ScanCode);
        std::set<int> expected = typing;
        expected.insert(57);
        // The US keyboards (English in every order), Russian and Ukrainian lack
        // the key left of Z.
        const std::string iso = language;
        // rfind with position 0 is a prefix test, so the Dvorak and Colemak files count as English
        // too.
        if (iso.rfind("English", 0) != 0 && iso != "Russian" && iso != "Ukrainian")
            expected.insert(86);
        EXPECT_EQ(mentioned, expected);
        ASSERT_TRUE(Keyboard.LoadLayout(name));
        // Every shipped file names space, yet space must keep its built-in looks.
        ExpectLooks(Keyboard, BuiltInSpace);
    }
}

TEST_F(LayoutTest, ShippedLayoutsTypeTheirLanguage)
{
    // The US layout file gives exactly the built-in layout.
    TKXKeyboard builtIn;
    ASSERT_TRUE(Keyboard.LoadLayout(LanguagesFolder() + "English.Layout"));
    for (const auto& key : builtIn.Buttons())
        ExpectLooks(Keyboard,
                    {key->ScanCode, key->KeyType, key->Value, key->ShiftValue, key->Caption});

    struct TRow {
        const char* Language;
        TLooks Looks;
    };
    // Key 30 in Polish stays a plain letter a, because its accented form is reached through AltGr,
    // which this table does not check.
    const TRow rows[] = {
        {"Russian", {16, ktLetter, 0xE9, 0xC9, ""}}, // й Й
        {"Russian", {41, ktLetter, 0xB8, 0xA8, ""}}, // ё Ё
        {"Russian", {4, ktSign, '3', 0xB9, ""}},     // 3 №
        {"Russian", {53, ktSign, '.', ',', ""}},
        {"Ukrainian", {31, ktLetter, 0xB3, 0xB2, ""}}, // і І
        {"Ukrainian", {43, ktLetter, 0xB4, 0xA5, ""}}, // ґ Ґ
        {"Ukrainian", {41, ktSign, '\'', '~', ""}},
        {"German", {21, ktLetter, 'z', 'Z', ""}},
        {"German", {12, ktSign, 0xDF, '?', ""}},    // ß
        {"German", {13, ktSign, 0xB4, '`', ""}},    // dead acute and grave
        {"German", {41, ktSign, '^', 0xB0, ""}},    // dead circumflex, degree
        {"German", {40, ktLetter, 0xE4, 0xC4, ""}}, // ä Ä
        {"French", {16, ktLetter, 'a', 'A', ""}},
        {"French", {3, ktSign, 0xE9, '2', ""}},      // é 2
        {"French", {26, ktSign, '^', 0xA8, ""}},     // dead circumflex and diaeresis
        {"Spanish", {39, ktLetter, 0xF1, 0xD1, ""}}, // ñ Ñ
        {"Spanish", {40, ktSign, 0xB4, 0xA8, ""}},   // dead acute and diaeresis
        {"Spanish", {13, ktSign, 0xA1, 0xBF, ""}},   // ¡ ¿
        // Code page 1250
        {"Czech", {3, ktSign, 0xEC, '2', ""}},          // ě 2
        {"Czech", {39, ktSign, 0xF9, '"', ""}},         // ů "
        {"Polish", {30, ktLetter, 'a', 'A', ""}},       // ą Ą with AltGr
        {"Italian", {26, ktSign, 0xE8, 0xE9, ""}},      // è é
        {"Portuguese", {39, ktLetter, 0xE7, 0xC7, ""}}, // ç Ç
        {"Portuguese", {43, ktSign, '~', '^', ""}},     // dead tilde and circumflex
        {"Swedish", {26, ktLetter, 0xE5, 0xC5, ""}},    // å Å
        {"Swedish", {40, ktLetter, 0xE4, 0xC4, ""}},    // ä Ä
        {"Dutch", {40, ktSign, '\'', '"', ""}},         // dead quote and double quote
        {"Dutch", {86, ktSign, '\\', '|', ""}},
        // The US keyboards of other orders, without the key left of Z.
        {"English (Dvorak)", {16, ktSign, '\'', '"', ""}},
        {"English (Dvorak)", {31, ktLetter, 'o', 'O', ""}},
        {"English (Dvorak)", {44, ktSign, ';', ':', ""}},
        {"English (Colemak)", {31, ktLetter, 'r', 'R', ""}},
        {"English (Colemak)", {39, ktLetter, 'o', 'O', ""}},
        {"English (Colemak)", {25, ktSign, ';', ':', ""}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Language);
        // Each row reloads its file, so rows for one language do not depend on each other.
        ASSERT_TRUE(Keyboard.LoadLayout(LanguagesFolder() + row.Language + ".Layout"));
        ExpectLooks(Keyboard, row.Looks);
    }
}

TEST_F(LayoutTest, ShippedLayoutsTypeAccentsThroughDeadKeysAndAltGr)
{
    struct TRow {
        const char* Language;
        int DeadKey;
        // A klBase-style level. Its bit must be set in the key's DeadLevels, and CharAt gives the
        // dead character passed to Compose.
        int Level; // of the dead key
        int Next;
        int Composed;
    };
    const TRow compositions[] = {
        {"French", 26, klBase, 'e', 0xEA},     // ^ e: ê
        {"French", 26, klShift, 'i', 0xEF},    // ¨ i: ï
        {"French", 26, klBase, 'E', 0xCA},     // ^ E: Ê
        {"German", 13, klBase, 'e', 0xE9},     // ´ e: é
        {"German", 13, klShift, 'a', 0xE0},    // ` a: à
        {"German", 41, klBase, ' ', '^'},      // ^ space: ^
        {"Spanish", 40, klBase, 'o', 0xF3},    // ´ o: ó
        {"Spanish", 40, klShift, 'u', 0xFC},   // ¨ u: ü
        {"Spanish", 39, klAltGr, 'n', 0xF1},   // AltGr ~ n: ñ
        {"Spanish", 40, klBase, 't', 0},       // ´ t: no composition
        {"Czech", 13, klShift, 'd', 0xEF},     // ˇ d: ď
        {"Czech", 13, klShift, 'R', 0xD8},     // ˇ R: Ř
        {"Czech", 41, klShift, 'U', 0xD9},     // ° U: Ů
        {"Czech", 13, klBase, 'o', 0xF3},      // ´ o: ó
        {"Italian", 43, klAltGr, 'E', 0xC8},   // AltGr ` E: È
        {"Portuguese", 43, klBase, 'a', 0xE3}, // ~ a: ã
        {"Portuguese", 27, klBase, 'E', 0xC9}, // ´ E: É
        {"Swedish", 13, klBase, 'e', 0xE9},    // ´ e: é
        {"Dutch", 40, klShift, 'e', 0xEB},     // " e: ë
        {"Dutch", 40, klBase, ' ', '\''},      // ' space: '
        {"Dutch", 40, klBase, 's', 0},         // ' s: no composition ('s)
    };
    for (const TRow& row : compositions) {
        SCOPED_TRACE(std::string(row.Language) + " key " + std::to_string(row.DeadKey));
        ASSERT_TRUE(Keyboard.LoadLayout(LanguagesFolder() + row.Language + ".Layout"));
        const TKXKeyboardButton& key = Key(Keyboard, row.DeadKey);
        EXPECT_TRUE(key.DeadLevels & LevelBit(row.Level));
        EXPECT_EQ(Keyboard.DeadKeys().Compose(key.CharAt(row.Level), row.Next), row.Composed);
    }

    struct TAltGr {
        const char* Language;
        int ScanCode;
        int AltGrValue;
    };
    // Values are bytes of the code page used to load each file; the comments name the characters.
    const TAltGr altGr[] = {
        {"French", 18, 0x80}, // €
        {"French", 11, '@'},  {"German", 16, '@'}, {"German", 18, 0x80},
        {"German", 86, '|'},  {"Spanish", 3, '@'}, {"Polish", 30, 0xB9}, // ą
        {"Polish", 38, 0xB3},                                            // ł
        {"Polish", 45, 0x9F},                                            // ź
        {"Dutch", 18, 0xE9},                                             // é
    };
    for (const TAltGr& row : altGr) {
        SCOPED_TRACE(std::string(row.Language) + " key " + std::to_string(row.ScanCode));
        ASSERT_TRUE(Keyboard.LoadLayout(LanguagesFolder() + row.Language + ".Layout"));
        EXPECT_EQ(Key(Keyboard, row.ScanCode).AltGrValue, row.AltGrValue);
    }

    // US, Russian and Ukrainian keep their 61 keys and two levels.
    for (const char* language : {"English", "Russian", "Ukrainian"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(Keyboard.LoadLayout(LanguagesFolder() + language + ".Layout"));
        EXPECT_EQ(Keyboard.Buttons().size(), 61u);
        EXPECT_TRUE(Keyboard.DeadKeys().Empty());
        for (const auto& key : Keyboard.Buttons())
            EXPECT_EQ(key->AltGrValue | key->AltGrShiftValue | key->DeadLevels, 0);
    }
}

} // namespace

// Defined after the anonymous namespace closes. The fixture and helpers it uses were declared
// above, in the same file.
TEST_F(LayoutTest, CourseKeysAddTheLettersTypedWithAltGrDeadKeysOrSignKeys)
{
    // The keyboard control and the tools' reading of the file agree on the
    // letters typed another way: the small ones as the Value of a key of
    // their own, the capitals as its ShiftValue; AltGr signs (€, ©) and the
    // dead keys' own accents are not letters and are left out.
    const auto indirect = [](const std::vector<TCourseKey>& keys) {
        std::set<std::pair<int, int>> chars;
        for (const TCourseKey& key : keys)
            if (key.Indirect) {
                EXPECT_TRUE(key.Letter);
                EXPECT_FALSE(key.Home);
                chars.insert({key.Value, key.ShiftValue});
            }
        return chars;
    };
    const struct {
        const char* Language;
        int Charset;
        // Each pair carries either the small letter or the capital, with 0 in the other place.
        std::vector<std::pair<int, int>> Present; // {small, 0} or {0, capital}
        std::vector<std::pair<int, int>> Absent;
    } rows[] = {
        // ą Ą and ł Ł with AltGr; € and © with AltGr; ˛ a dead key's own.
        {"Polish",
         238,
         {{0xB9, 0}, {0, 0xA5}, {0xB3, 0}, {0, 0xA3}},
         {{0x80, 0}, {0xA9, 0}, {0xB2, 0}}},
        // ě on the digit row; ď Ď through the dead caron; ů on a sign key.
        {"Czech", 238, {{0xEC, 0}, {0xEF, 0}, {0, 0xCF}, {0xF9, 0}}, {{'@', 0}, {0xA1, 0}}},
        // é on the digit row; ê Ê ë through the dead keys.
        {"French", 0, {{0xE9, 0}, {0xEA, 0}, {0, 0xCA}, {0xEB, 0}}, {{'^', 0}, {0xA8, 0}}},
        // The plain US layout types no letter another way.
        {"English", 0, {}, {{'a', 0}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Language);
        const std::string name = LanguagesFolder() + row.Language + ".Layout";
        // The character set is set before loading, since it decides the code page the file is read
        // in.
        Keyboard.SetCharset(row.Charset);
        ASSERT_TRUE(Keyboard.LoadLayout(name)) << Keyboard.ErrorText();
        const auto fromKeyboard = indirect(CourseKeys(Keyboard));
        std::string error;
        // The file-based reading is given the code page of the same character set, so both sources
        // produce bytes of the same code page.
        const int codePage = TCodePage::ForCharset(row.Charset).Number();
        EXPECT_EQ(indirect(LayoutCourseKeys(name, codePage, &error)), fromKeyboard);
        // A successful reading leaves the error text empty.
        EXPECT_EQ(error, "");
        for (const auto& present : row.Present)
            EXPECT_EQ(fromKeyboard.count(present), 1u) << present.first << " " << present.second;
        for (const auto& absent : row.Absent)
            EXPECT_EQ(fromKeyboard.count(absent), 0u) << absent.first << " " << absent.second;
        // With nothing present, the set itself must be empty: the US layout types every letter
        // directly.
        if (row.Present.empty())
            EXPECT_TRUE(fromKeyboard.empty());
    }
}
