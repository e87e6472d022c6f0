// The typing report's ways, typed through the real key source into the
// on-screen keyboard of a session: for every shipped language, each press the
// report gives for a character of the base types that very character, so the
// report cannot call typeable what a session does not accept.
#include "support/KeyDriver.h"
#include "support/ShippedLanguages.h"

#include "common/CodePage.h"
#include "keyboard/KXKeyboard.h"
#include "keyboard/TypingWays.h"
#include "model/KXBase.h"
#include "platform/KeyboardHook.h"
#include "tools/basebuild/TypingReport.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int LeftShift = 42, RightAlt = -56, CapsLock = 58;

TEST(TypingKeys, TheReportsWaysTypeEveryCharacterOfEveryShippedBase)
{
    QWidget window;
    auto* keyboard = new TKXKeyboard(&window);
    std::string typed;
    keyboard->Enabled = true;
    keyboard->OnKey = [&](std::uint32_t, int, int, std::uint8_t ch, bool down) {
        if (down) {
            if (keyboard->Typed().Accent)
                typed += static_cast<char>(keyboard->Typed().Accent);
            if (ch)
                typed += static_cast<char>(ch);
        }
        return false;
    };
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TKeyDriver keys(window.windowHandle());
    if (IsCapsLockOn())
        keys.Tap(CapsLock);
    ASSERT_FALSE(IsCapsLockOn());

    const auto press = [&](const TKeyPress& p) {
        if (p.Level & klShift)
            keys.Press(LeftShift);
        if (p.Level & klAltGr)
            keys.Press(RightAlt);
        keys.Tap(p.ScanCode);
        if (p.Level & klAltGr)
            keys.Release(RightAlt);
        if (p.Level & klShift)
            keys.Release(LeftShift);
    };

    int languages = 0;
    for (const TShippedLanguage& language : ShippedLanguages()) {
        SCOPED_TRACE(language.Name);
        TKXBase base;
        ASSERT_TRUE(base.Load(ShippedLanguagesFolder() + language.BaseName + ".Base"))
            << base.ErrorText();
        const TCodePage& page = TCodePage::ForCharset(base.Alphabet().Charset());
        const std::string layout = ShippedLanguagesFolder() + language.Name + ".Layout";
        keyboard->SetCharset(base.Alphabet().Charset());
        ASSERT_TRUE(keyboard->LoadLayout(layout)) << keyboard->ErrorText();
        TTypingWays ways;
        ASSERT_TRUE(ways.Load(layout, page.Number()));
        int composed = 0;
        for (const TTypingRow& row : TypingRows(base.Alphabet(), ways)) {
            const std::string shown = page.ToUtf8(std::string(1, static_cast<char>(row.Byte)));
            if (!row.Way.Typeable())
                continue; // the report's own test of the shipped bases says so
            typed.clear();
            if (row.Way.ThroughDeadKey()) {
                press(row.Way.Dead);
                EXPECT_EQ(keyboard->WaitingDeadChar(),
                          ways.FindKey(row.Way.Dead.ScanCode)->Chars[row.Way.Dead.Level])
                    << shown;
                ++composed;
            }
            press(row.Way.Key);
            EXPECT_EQ(typed, std::string(1, static_cast<char>(row.Byte)))
                << shown << ": " << DescribeWay(ways, row.Way, page);
            EXPECT_EQ(keyboard->WaitingDeadChar(), 0) << shown;
        }
        // French and Spanish type their accents through dead keys.
        if (language.Name == "French" || language.Name == "Spanish")
            EXPECT_GE(composed, 10);
        ++languages;
    }
    EXPECT_GE(languages, 6);
}

} // namespace
