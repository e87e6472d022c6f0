// The course on every shipped language: its order, and the texts of every
// step drawn from the language's own chain.
#include "common/CodePage.h"
#include "common/Random.h"
#include "keyboard/CourseKeys.h"
#include "model/Course.h"
#include "model/KXBase.h"
#include "model/KXGenerator.h"
#include "persistence/StudyLanguages.h"
#include "support/ShippedLanguages.h"

#include <QChar>

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string LanguagesFolder()
{
    return std::string(KEXORA_SOURCE_DIR) + "/data/Modules/Languages/";
}

struct TLanguage {
    std::unique_ptr<TKXBase> Base = std::make_unique<TKXBase>();
    std::vector<TCourseKey> Keys;
    const TCodePage* CodePage = nullptr;
};

TLanguage Load(const std::string& name)
{
    TLanguage language;
    TStudyLanguage files;
    std::string error;
    EXPECT_TRUE(FindStudyLanguage(LanguagesFolder(), name, files, error)) << error;
    EXPECT_TRUE(language.Base->Load(files.BaseFile())) << language.Base->ErrorText();
    language.CodePage = &TCodePage::ForCharset(language.Base->Alphabet().Charset());
    language.Keys = LayoutCourseKeys(files.LayoutFile(), language.CodePage->Number(), &error);
    EXPECT_EQ(error, "");
    return language;
}

const char* const Languages[] = {"English", "French",    "German",           "Russian",
                                 "Spanish", "Ukrainian", "English (Dvorak)", "English (Colemak)",
                                 "Italian", "Czech",     "Polish",           "Portuguese",
                                 "Dutch",   "Swedish"};

} // namespace

TEST(CourseOnShippedLanguages, HomeRowFirstThenByFrequency)
{
    // The first step is the letters of the home keys, the most frequent
    // first; then the rest of their row, then the other letters.
    const struct {
        const char* Language;
        const char* Start;     // the first step (UTF-8)
        const char* HomeRow;   // the rest of the home row
        const char* NextThree; // the three letters after the row
    } rows[] = {
        {"English", "asldfkj", "hg", "eto"},
        {"French", "sldmfqjk", "gh", "eti"},
        {"German", "sadlfköj", "hgä", "eni"},
        {"Russian", "оавлдыжф", "рпэ", "ети"},
        {"Spanish", "asldfjñk", "gh", "eon"},
        {"Ukrainian", "оавідлжф", "рпє", "нит"},
        // The English base on other keyboards: every home key is a letter.
        {"English (Dvorak)", "etoanshu", "id", "rlm"},
        {"English (Colemak)", "etoanisr", "hd", "lum"},
        {"Italian", "asldfkj", "gh", "eio"},
        {"Czech", "aslkdjf", "hg", "eon"},
        {"Polish", "askdljf", "gh", "eio"},
        {"Portuguese", "asdlfçjk", "gh", "eor"},
        {"Dutch", "adslkfj", "gh", "ent"},
        {"Swedish", "alsdkföj", "gäh", "etr"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Language);
        const TLanguage language = Load(row.Language);
        const TCourse course(*language.Base, language.Keys);
        const TCourseOrder& order = course.Order();
        const std::string chars = language.CodePage->ToUtf8(order.Chars());
        const std::string start = row.Start;
        const std::string homeRow = row.HomeRow;
        const std::string next = row.NextThree;
        EXPECT_EQ(language.CodePage->ToUtf8(order.UnlockedAt(1)), start);
        EXPECT_EQ(chars.substr(0, start.size() + homeRow.size() + next.size()),
                  start + homeRow + next);

        // No small letter comes after a capital or a sign.
        const auto isLetter = [&](char ch) {
            return std::any_of(language.Keys.begin(), language.Keys.end(),
                               [&](const TCourseKey& k) {
                                   return k.Letter && k.Value == static_cast<std::uint8_t>(ch);
                               });
        };
        const std::string& bytes = order.Chars();
        const auto firstOther = std::find_if_not(bytes.begin(), bytes.end(), isLetter);
        EXPECT_EQ(std::find_if(firstOther, bytes.end(), isLetter), bytes.end()) << chars;
        // Every character of the course is typed by a key and held by the base.
        for (const char ch : bytes)
            EXPECT_GT(TCourseOrder::Frequency(*language.Base, static_cast<std::uint8_t>(ch)), 0);
    }
}

TEST(CourseOnShippedLanguages, LettersTypedOffTheLetterKeysFollowThePlainOnes)
{
    // The small letters typed with AltGr, through a dead key or on the digit
    // row come right after the letters of the letter keys, the most frequent
    // first; their capitals come later, among the other Shift letters.
    const struct {
        const char* Language;
        const char* Small;    // in course order (UTF-8)
        const char* Capitals; // some of their capitals the course holds
    } rows[] = {
        {"Polish", "łąężóśćńź", "ŁŚŻ"},
        {"Czech", "íáěžřéýčšůúťňďó", "ČŘŠ"},
        {"French", "éèàêôîçâùûïë", "ÉÀÊ"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Language);
        const TLanguage language = Load(row.Language);
        const TCourseOrder order(*language.Base, language.Keys);
        const std::string& bytes = order.Chars();
        const auto plainLetter = [&](char ch) {
            return std::any_of(
                language.Keys.begin(), language.Keys.end(), [&](const TCourseKey& k) {
                    return k.Letter && !k.Indirect && k.Value == static_cast<std::uint8_t>(ch);
                });
        };
        const std::size_t plain = static_cast<std::size_t>(
            std::find_if_not(bytes.begin(), bytes.end(), plainLetter) - bytes.begin());
        const std::string small = language.CodePage->FromUtf8(row.Small);
        EXPECT_EQ(language.CodePage->ToUtf8(bytes.substr(plain, small.size())), row.Small)
            << language.CodePage->ToUtf8(bytes);
        const std::size_t afterSmall = plain + small.size();
        for (const char capital : language.CodePage->FromUtf8(row.Capitals)) {
            const std::size_t at = bytes.find(capital);
            EXPECT_NE(at, std::string::npos) << language.CodePage->ToUtf8(std::string(1, capital));
            if (at != std::string::npos) {
                EXPECT_GT(at, afterSmall);
            }
        }
    }
}

TEST(CourseOnShippedLanguages, EveryLetterOfTheBaseIsTaught)
{
    // However a layout types a letter of its base, the course teaches it.
    for (const TShippedLanguage& shipped : ShippedLanguages()) {
        SCOPED_TRACE(shipped.Name);
        ASSERT_FALSE(shipped.BaseName.empty());
        const TLanguage language = Load(shipped.Name);
        const TCourseOrder order(*language.Base, language.Keys);
        std::string missing;
        for (const TBaseStructure* c = language.Base->Root()->ChildElement(); c;
             c = c->NextElement())
            if (c->Count > 0 && QChar::isLetter(language.CodePage->ToUnicode(c->Char)) &&
                order.Chars().find(static_cast<char>(c->Char)) == std::string::npos)
                missing += static_cast<char>(c->Char);
        EXPECT_EQ(language.CodePage->ToUtf8(missing), "");
    }
}

// One test per language, so that they can run side by side.
class CourseTexts : public ::testing::TestWithParam<const char*> {};

TEST_P(CourseTexts, EveryStepsTextsKeepToItsLettersAndReadLikeTheLanguage)
{
    constexpr int Texts = 2000;
    {
        const char* name = GetParam();
        const TLanguage language = Load(name);
        const TKXBase& base = *language.Base;
        // The 3-grams the base holds: the elements on the third level.
        auto known = std::make_unique<std::bitset<1 << 24>>();
        for (const TBaseStructure* a = base.Root()->ChildElement(); a; a = a->NextElement())
            for (const TBaseStructure* b = a->ChildElement(); b; b = b->NextElement())
                for (const TBaseStructure* c = b->ChildElement(); c; c = c->NextElement())
                    known->set(static_cast<std::size_t>(a->Char) << 16 |
                               static_cast<std::size_t>(b->Char) << 8 | c->Char);

        TCourse course(base, language.Keys);
        TKXGenerator generator(&base);
        SharedRandom().Seed(1234);
        ASSERT_GT(course.Order().StepCount(), 10);
        for (int step = 1; step <= course.Order().StepCount(); ++step) {
            course.Progress().SetUnlockedCount(course.Order().CountAt(step));
            course.Apply(generator);
            std::bitset<256> allowed;
            allowed.set(' ');
            for (const char ch : course.Progress().UnlockedChars())
                allowed.set(static_cast<std::uint8_t>(ch));
            long long locked = 0, grams = 0, found = 0;
            for (int i = 0; i < Texts; ++i) {
                const std::string text = generator.MakeText(78);
                ASSERT_EQ(text.size(), 78u) << "step " << step << ": " << generator.ErrorText();
                for (std::size_t k = 0; k < text.size(); ++k) {
                    const auto ch = static_cast<std::uint8_t>(text[k]);
                    locked += !allowed[ch];
                    if (k + 3 <= text.size()) {
                        ++grams;
                        found += (*known)
                            [static_cast<std::size_t>(ch) << 16 |
                             static_cast<std::size_t>(static_cast<std::uint8_t>(text[k + 1])) << 8 |
                             static_cast<std::uint8_t>(text[k + 2])];
                    }
                }
            }
            EXPECT_EQ(locked, 0) << "step " << step;
            EXPECT_GE(static_cast<double>(found), 0.95 * static_cast<double>(grams))
                << "step " << step;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, CourseTexts, ::testing::ValuesIn(Languages),
                         [](const ::testing::TestParamInfo<const char*>& row) {
                             std::string name;
                             for (const char ch : std::string(row.param))
                                 if (std::isalnum(static_cast<unsigned char>(ch)))
                                     name += ch;
                             return name;
                         });
