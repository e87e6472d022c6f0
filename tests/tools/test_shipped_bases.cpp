// Every shipped language, as the program finds it: each character of its base
// can be typed on its layout, its generated texts hold only those characters,
// and they hold accented letters and capitals as often as the corpus the base
// was counted from (recorded beside the alphabet when the base was built).
#include "common/CodePage.h"
#include "common/Random.h"
#include "keyboard/TypingWays.h"
#include "model/KXBase.h"
#include "model/KXGenerator.h"
#include "tools/basebuild/BaseBuilder.h"
#include "tools/basebuild/CharacterRules.h"
#include "tools/basebuild/TypingReport.h"

#include "support/ShippedLanguages.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>

namespace {

// The shipped languages are found in the data folder, so that every language
// added there is checked without a change here.
std::vector<std::string> LanguageNames()
{
    // Names come in the order ShippedLanguages gives them. The same list drives the presence check
    // below and the parameterised suite, so a language added to the data folder gets its own test
    // cases with no change here.
    std::vector<std::string> names;
    for (const TShippedLanguage& language : ShippedLanguages())
        names.push_back(language.Name);
    return names;
}

// A name that is not found gives a value-initialised language. The parameterised tests assert a
// non-empty BaseName before they load anything from it.
TShippedLanguage Language(const std::string& name)
{
    for (const TShippedLanguage& language : ShippedLanguages())
        if (language.Name == name)
            return language;
    return {};
}

// Only presence is checked, so extra languages pass. Streaming the name makes a failure say which
// of the six is missing.
TEST(ShippedBases, TheClassicLanguagesAreFound)
{
    const std::vector<std::string> names = LanguageNames();
    for (const char* name : {"English", "French", "German", "Russian", "Spanish", "Ukrainian"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

class ShippedBase : public ::testing::TestWithParam<std::string> {};

// The base file is named by BaseName, which can be another language's base. The layout file is
// always named by the language's own Name.
TEST_P(ShippedBase, EveryCharacterCanBeTypedOnItsLayout)
{
    const TShippedLanguage language = Language(GetParam());
    ASSERT_FALSE(language.BaseName.empty()) << "no base for " << language.Name;
    TKXBase base;
    ASSERT_TRUE(base.Load(ShippedLanguagesFolder() + language.BaseName + ".Base"))
        << base.ErrorText();
    // The layout is loaded with the number of the code page that the base's character set gives.
    // Its characters then become the same single-byte codes that the alphabet rows hold.
    const TCodePage& page = TCodePage::ForCharset(base.Alphabet().Charset());
    TTypingWays ways;
    std::string error;
    ASSERT_TRUE(
        ways.Load(ShippedLanguagesFolder() + language.Name + ".Layout", page.Number(), &error))
        << error;
    // TypingRows gives one row per alphabet character. Requiring more than 30 rows stops an almost
    // empty alphabet from passing trivially.
    const std::vector<TTypingRow> rows = TypingRows(base.Alphabet(), ways);
    ASSERT_GT(rows.size(), 30u);
    for (const TTypingRow& row : rows)
        EXPECT_TRUE(row.Way.Typeable())
            << page.ToUtf8(std::string(1, static_cast<char>(row.Byte))) << " cannot be typed";
}

// The shares are those of the base's own corpus; a language that shares
// another's base has them from that one.
TEST_P(ShippedBase, GeneratedTextsKeepToTheTypeableCharactersAndTheCorpusShares)
{
    const TShippedLanguage language = Language(GetParam());
    // A language borrowing another's base is skipped. Its shares are checked in the case where
    // Name equals BaseName.
    if (language.BaseName != language.Name)
        GTEST_SKIP() << language.Name << " uses the base of " << language.BaseName
                     << ", checked there";
    TKXBase base;
    ASSERT_TRUE(base.Load(ShippedLanguagesFolder() + language.BaseName + ".Base"))
        << base.ErrorText();
    const TCodePage& page = TCodePage::ForCharset(base.Alphabet().Charset());
    TTypingWays ways;
    ASSERT_TRUE(ways.Load(ShippedLanguagesFolder() + language.Name + ".Layout", page.Number()));

    const std::string sharesFile =
        std::string(KEXORA_SOURCE_DIR) + "/tools/languages/" + language.BaseName + ".shares";
    TCorpusShares corpus;
    // A missing file still reaches ParseShares, so the same message covers both a missing file and
    // a malformed one.
    ASSERT_TRUE(ParseShares(ReadBytes(sharesFile), corpus))
        << sharesFile << " is missing or malformed: tools/make-languages.sh writes it";
    // A corpus of more than 100000 characters keeps the expected shares from resting on a handful
    // of letters.
    ASSERT_GT(corpus.Characters, 100000);

    TKXGenerator generator(&base);
    generator.SetLevel(4);
    // A fixed seed makes the 1000 texts the same on every run, so a failure can be reproduced.
    SharedRandom().Seed(20261213);
    // 1000 texts of 78 bytes give 78000 counted characters.
    long long characters = 0, accented = 0, capitals = 0;
    std::set<std::string> outside;
    for (int i = 0; i < 1000; ++i) {
        const std::string text = generator.MakeText(78);
        ASSERT_EQ(text.size(), 78u) << generator.ErrorText();
        for (const char c : text) {
            const auto byte = static_cast<std::uint8_t>(c);
            const char32_t ch = page.ToUnicode(byte);
            // The test takes alphabet index 0 to mean the byte is not in the alphabet. A set
            // reports each stray character once.
            if (base.Alphabet().IndexOf(byte) == 0 || !ways.WayOf(byte).Typeable())
                outside.insert(page.ToUtf8(std::string(1, c)));
            // Letters are classed by the code point the page gives, not by the byte.
            accented += IsAccentedLetter(ch) ? 1 : 0;
            capitals += IsCapital(ch) ? 1 : 0;
        }
        characters += static_cast<long long>(text.size());
    }
    // gtest builds the message only on failure, so begin() is read only when the set is not empty.
    EXPECT_TRUE(outside.empty()) << "first: " << *outside.begin();

    const auto expectNear = [&](const char* what, long long generated, long long inCorpus) {
        const double share = static_cast<double>(generated) / static_cast<double>(characters);
        const double expected =
            static_cast<double>(inCorpus) / static_cast<double>(corpus.Characters);
        // The tolerance is relative. For example, with 5 % accented in the corpus, the generated
        // share must lie between 3.5 % and 6.5 %. A corpus share of 0 leaves no tolerance, so the
        // text must then have none.
        EXPECT_LE(std::fabs(share - expected), 0.3 * expected)
            << what << ": " << 100 * share << " % of the generated text, " << 100 * expected
            << " % of the corpus";
    };
    expectNear("accented letters", accented, corpus.Accented);
    expectNear("capitals", capitals, corpus.Capitals);
}

// gtest accepts only letters, digits and underscores in parameter names, so "New Language" becomes
// "New_Language".
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedBase, ::testing::ValuesIn(LanguageNames()),
                         [](const ::testing::TestParamInfo<std::string>& row) {
                             std::string name;
                             for (const char c : row.param)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

} // namespace
