/*
 * Checks TIniDocument, an in-memory INI text that Find reads and Set edits. Find returns no value
 * when the section or key is absent, and an empty string when the key is there with nothing after
 * '='. Section and key names compare without regard to letter case. Set reports through its result
 * whether it wrote, and the tests compare the whole text afterwards to show that only one line
 * changed while every other byte and line break stayed. Each parameterised case carries its own
 * name, which becomes the gtest case name.
 */
#include "persistence/IniDocument.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// One Find case: the document text, the names looked up, and the expected value, or nullopt where
// the key must not be found.
struct TFindCase {
    const char* Name;
    std::string Text;
    const char* Section;
    const char* Key;
    std::optional<std::string> Expected;
};

class IniDocumentFind : public testing::TestWithParam<TFindCase> {};

TEST_P(IniDocumentFind, ReadsLikeAPrivateProfile)
{
    const TFindCase& c = GetParam();
    EXPECT_EQ(TIniDocument(c.Text).Find(c.Section, c.Key), c.Expected);
}

// From the cases: blanks around names and values are trimmed, and one pair of surrounding quotes
// is removed while keeping the blanks inside. The first '=' splits key from value, and lines
// starting with ';' are skipped, as are keys before any section. The first matching section and
// key win over later duplicates, and a 3000-character value is cut to 2047.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniDocumentFind,
    testing::Values(
        TFindCase{"CaseBlindNames", "[GENERAL]\r\nDefaultUser.Name=Ann\r\n", "general",
                  "defaultuser.NAME", "Ann"},
        TFindCase{"BlanksTrimmed", "  [ Main ]  \n \t Key  =  some value \t \n", "Main", "Key",
                  "some value"},
        TFindCase{"QuotesKeepInnerBlanks", "[Main]\nKey= \"  a b  \" \n", "Main", "Key", "  a b  "},
        TFindCase{"OnlyOnePairOfQuotes", "[Main]\nKey=\"\"x\"\"\n", "Main", "Key", "\"x\""},
        TFindCase{"UnpairedQuoteKept", "[Main]\nKey=\"x\n", "Main", "Key", "\"x"},
        TFindCase{"SingleQuoteCharacter", "[Main]\nKey=\"\n", "Main", "Key", "\""},
        TFindCase{"EqualsInValue", "[Main]\nKey=a=b\n", "Main", "Key", "a=b"},
        TFindCase{"PresentButEmpty", "[Main]\nKey=\n", "Main", "Key", ""},
        TFindCase{"MissingKey", "[Main]\nOther=1\n", "Main", "Key", std::nullopt},
        TFindCase{"MissingSection", "[Main]\nKey=1\n", "Other", "Key", std::nullopt},
        TFindCase{"EmptyText", "", "Main", "Key", std::nullopt},
        TFindCase{"KeyOfAnotherSection", "[A]\nKey=1\n[B]\nOther=2\n", "B", "Key", std::nullopt},
        TFindCase{"KeyBeforeAnySection", "Key=1\n[Main]\n", "Main", "Key", std::nullopt},
        TFindCase{"CommentIsNoKey", "[Main]\n;Key=1\nKey=2\n", "Main", "Key", "2"},
        TFindCase{"FirstSectionAndKeyWin", "[Main]\nKey=1\nKey=2\n[main]\nKey=3\n", "Main", "Key",
                  "1"},
        TFindCase{"BytesAbove127", "[Main]\nKey=\xC0\xFF\x98\x81\n", "Main", "Key",
                  "\xC0\xFF\x98\x81"},
        TFindCase{"Utf8BomBeforeFirstSection", "\xEF\xBB\xBF[Main]\r\nKey=1\r\n", "Main", "Key",
                  "1"},
        TFindCase{"LastLineWithoutBreak", "[Main]\r\nKey=last", "Main", "Key", "last"},
        TFindCase{"MixedLineEndings", "[A]\r\nx=1\n[B]\ny=2\r\n", "B", "y", "2"},
        TFindCase{"CappedAt2047", "[Main]\nKey=" + std::string(3000, 'x') + "\n", "Main", "Key",
                  std::string(2047, 'x')}),
    [](const testing::TestParamInfo<TFindCase>& row) { return row.param.Name; });

// One Set case: the text before, the names and value written, and the exact text expected
// afterwards.
struct TSetCase {
    const char* Name;
    std::string Before;
    const char* Section;
    const char* Key;
    std::string Value;
    std::string After;
};

class IniDocumentSet : public testing::TestWithParam<TSetCase> {};

TEST_P(IniDocumentSet, ChangesOnlyItsOwnLine)
{
    const TSetCase& c = GetParam();
    TIniDocument document(c.Before);
    ASSERT_TRUE(document.Set(c.Section, c.Key, c.Value));
    EXPECT_EQ(document.Text(), c.After);
}

// From the cases: a new document gets CRLF breaks. A replaced line becomes key=value, keeping the
// existing spelling of the key and that line's break but dropping its leading blanks and trailing
// note. A new key goes after the last key of its section, ahead of blank lines. A new section
// follows a blank line, after an unterminated last line is ended with the document's own break
// style. Each CR or LF inside a value becomes one blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniDocumentSet,
    testing::Values(TSetCase{"NewTextUsesCrLf", "", "Main", "Key", "1", "[Main]\r\nKey=1\r\n"},
                    TSetCase{
                        "ReplaceKeepsEverythingElse",
                        "; settings\r\n[Main]\r\nA = 1\r\n  Key = old ; note\r\n\r\nB=2\r\n[Z]\r\n",
                        "Main", "Key", "new",
                        "; settings\r\n[Main]\r\nA = 1\r\nKey=new\r\n\r\nB=2\r\n[Z]\r\n"},
                    TSetCase{"CaseBlindKeepsSpellingAndLf", "[MAIN]\nkEy=1\n", "main", "KEY", "2",
                             "[MAIN]\nkEy=2\n"},
                    TSetCase{"AppendsKeyAfterLastKeyOfSection", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n",
                             "a", "z", "3", "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
                    TSetCase{"AppendsKeyToEmptySection", "[Main]\r\n; nothing yet", "Main", "K",
                             "v", "[Main]\r\nK=v\r\n; nothing yet"},
                    TSetCase{"AppendsSectionAfterUnterminatedLine", "[A]\nx=1", "B", "y", "2",
                             "[A]\nx=1\n\n[B]\ny=2\n"},
                    TSetCase{"LineBreaksInValueCannotAddKeys", "", "Main", "Key",
                             "a\r\n[Main]\nb=c", "[Main]\r\nKey=a  [Main] b=c\r\n"},
                    TSetCase{"BytesAbove127RoundTrip", "[\xD1\xEB]\r\nk=\xE0\r\n", "\xD1\xEB", "k",
                             "\xFF\x98", "[\xD1\xEB]\r\nk=\xFF\x98\r\n"},
                    TSetCase{"BomKept", "\xEF\xBB\xBF[Main]\nKey=1\n", "Main", "Key", "2",
                             "\xEF\xBB\xBF[Main]\nKey=2\n"}),
    [](const testing::TestParamInfo<TSetCase>& row) { return row.param.Name; });

// Junk lines, quoted values, mixed breaks and a missing final break all come back unchanged when
// nothing is Set.
TEST(IniDocument, UntouchedTextRoundTripsByteForByte)
{
    const std::string text =
        "\xEF\xBB\xBF; \xC0\xC1\r\n[A]\nx = \"1\" \r\n\r\n  junk line\n[B]\r\ny";
    EXPECT_EQ(TIniDocument(text).Text(), text);
}

TEST(IniDocument, EmptyNamesWriteNothing)
{
    TIniDocument document("[Main]\n");
    // A key of only blanks is empty once trimmed, so it is refused just like an empty section
    // name.
    EXPECT_FALSE(document.Set("Main", "  ", "1"));
    EXPECT_FALSE(document.Set("", "Key", "1"));
    EXPECT_EQ(document.Text(), "[Main]\n");
}

// A name that would read back as something else (or not at all) is refused
// and the text stays as it was; the rest of each name is fine.
TEST(IniDocument, NamesThatCannotBeReadBackWriteNothing)
{
    const std::string text = "[Main]\r\nk=old\r\n";
    struct Case {
        const char* section;
        const char* key;
    } refused[] = {
        {"Ma]in", "x"}, {"Main]", "x"}, {"Ma\nin", "x"}, {"Ma\rin", "x"},  {"Main", "k=a"},
        {"Main", "=k"}, {"Main", "[k"}, {"Main", " ;k"}, {"Main", "k\nj"}, {"Main", "k\r\nj"},
    };
    // Refused: a section holding ']' or a line break, a key holding '=' or a line break, and a key
    // that starts with '[' or, after blanks, with ';'.
    for (const Case& c : refused) {
        TIniDocument document(text);
        EXPECT_FALSE(document.Set(c.section, c.key, "v")) << c.section << " / " << c.key;
        EXPECT_EQ(document.Text(), text) << c.section << " / " << c.key;
    }
    // Accepted: the same characters where they neither end a section name nor start a key or
    // comment, plus a quote inside a key. Reading 'k' back as old shows that the new line did not
    // replace it.
    const Case accepted[] = {{"[Main", "k]"}, {"Main;", "k;"}, {"Ma[in", "k[j"}, {"Main", "a\"b"}};
    for (const Case& c : accepted) {
        TIniDocument document(text);
        EXPECT_TRUE(document.Set(c.section, c.key, "v")) << c.section << " / " << c.key;
        EXPECT_EQ(document.Find(c.section, c.key), "v") << c.section << " / " << c.key;
        EXPECT_EQ(document.Find("Main", "k"), "old") << c.section << " / " << c.key;
    }
}

TEST(IniDocument, ValueWithBreaksReadsBackAsOneLine)
{
    TIniDocument document;
    document.Set("Main", "Key", "a\nInjected=1");
    EXPECT_EQ(document.Find("Main", "Injected"), std::nullopt);
    EXPECT_EQ(document.Find("Main", "Key"), "a Injected=1");
}

} // namespace
