#include "keyboard/KXKeyboard.h"
#include "persistence/IniOptions.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The keyboard's remembered settings in a user's profile file.
TEST(KeyboardSettings, RoundTripThroughTheProfile)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("Profile.ini").toStdString();
    {
        TIniOptions options(path, true);
        TKXKeyboard keyboard;
        keyboard.setObjectName("Keyboard");
        keyboard.show();
        keyboard.BorderColor = 0x123456;
        ASSERT_TRUE(keyboard.SaveState(options, "SessionForm"));
    }
    const std::string text = ReadAll(path);
    EXPECT_NE(text.find("[SessionForm]"), std::string::npos) << text;
    EXPECT_NE(text.find("Keyboard.Visible=1"), std::string::npos) << text;
    EXPECT_NE(text.find("Keyboard.BorderColor=$123456"), std::string::npos) << text;
    EXPECT_NE(text.find("Keyboard.BackgroundColor=$FFFFFF"), std::string::npos) << text;

    TIniOptions options(path, true);
    TKXKeyboard keyboard;
    keyboard.setObjectName("Keyboard");
    ASSERT_TRUE(keyboard.isHidden());
    ASSERT_TRUE(keyboard.LoadState(options, "SessionForm"));
    EXPECT_FALSE(keyboard.isHidden());
    EXPECT_EQ(keyboard.BorderColor, 0x123456u);
    EXPECT_EQ(keyboard.BackgroundColor, 0xFFFFFFu);
}

// A store that cannot keep the settings says so, and the keyboard passes it on.
TEST(KeyboardSettings, FailuresOfTheStoreAreReported)
{
    QTemporaryDir folder;
    TIniOptions nowhere(folder.filePath("missing/Profile.ini").toStdString(), true);
    TKXKeyboard keyboard;
    keyboard.setObjectName("Keyboard");
    keyboard.BorderColor = 0x123456;
    EXPECT_FALSE(keyboard.SaveState(nowhere, "SessionForm"));
    EXPECT_FALSE(keyboard.LoadState(nowhere, "SessionForm")); // defaults not kept
    EXPECT_EQ(keyboard.BorderColor, 0x123456u);

    // A folder where the file should be: it can be neither read nor written.
    const std::string blocked = folder.filePath("Blocked.ini").toStdString();
    QDir().mkpath(QString::fromStdString(blocked));
    TIniOptions unreadable(blocked, true);
    EXPECT_FALSE(keyboard.LoadState(unreadable, "SessionForm"));
    EXPECT_FALSE(keyboard.SaveState(unreadable, "SessionForm"));

    // A read-only store reads defaults without complaint.
    TIniOptions readOnly(folder.filePath("ReadOnly.ini").toStdString(), false);
    EXPECT_TRUE(keyboard.LoadState(readOnly, "SessionForm"));
}

} // namespace
