/*
 * Tests how the interface language is chosen. DesktopLanguage turns the locale variables into a
 * translation name. ChooseLanguageFile then prefers the user's Localization.ini, then the program
 * folder's, then the shipped translation for the desktop. SetUserLanguage and UserLanguage store
 * and read the user's choice as a copy of a shipped file. The fixture's two shipped files differ
 * only in their Charset line, so a copy shows which one it came from. The desktop fixture saves,
 * clears and restores the locale variables and the process-wide language file around each test,
 * because building the main window reads both.
 */
#include "shell/LanguageChoice.h"

#include "persistence/Users.h"
#include "shell/MainForm.h"
#include "support/ModelFixtures.h"
#include "support/TempFolder.h"
#include "ui/LoginForm.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

namespace fs = std::filesystem;

namespace {

// A fake environment of the locale variables.
TGetEnv Env(std::map<std::string, std::string> values)
{
    // The map is moved into the lambda, so the returned c_str pointers stay valid as long as the
    // function object lives. A name missing from the map gives nullptr, just as getenv does for an
    // unset variable.
    return [values = std::move(values)](const char* name) -> const char* {
        const auto found = values.find(name);
        return found == values.end() ? nullptr : found->second.c_str();
    };
}

TEST(DesktopLanguage, TheFirstSetLocaleVariableDecides)
{
    // Per the cases, LC_ALL outranks LC_MESSAGES, which outranks LANG, and an empty value is
    // skipped. Only the language code "ru" gives Russian ("ru", "ru_RU.UTF-8", "ru_UA@euro").
    // Anything else, including "run" and an empty environment, falls back to English.
    const struct {
        std::map<std::string, std::string> Env;
        const char* Expected;
    } cases[] = {
        {{}, "English"},
        {{{"LANG", "en_US.UTF-8"}}, "English"},
        {{{"LANG", "ru_RU.UTF-8"}}, "Russian"},
        {{{"LANG", "ru"}}, "Russian"},
        {{{"LANG", "ru_UA@euro"}}, "Russian"},
        {{{"LANG", "de_DE.UTF-8"}}, "English"},
        {{{"LANG", "C"}}, "English"},
        {{{"LANG", "run"}}, "English"},
        {{{"LC_MESSAGES", "ru_RU.UTF-8"}, {"LANG", "en_GB.UTF-8"}}, "Russian"},
        {{{"LC_ALL", "en_US.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}}, "English"},
        {{{"LC_ALL", ""}, {"LANG", "ru_RU.UTF-8"}}, "Russian"}, // empty counts as unset
    };
    for (const auto& c : cases) {
        std::string trace;
        // std::map iterates by name, so the trace lists the variables alphabetically, not in their
        // order of priority.
        for (const auto& [name, value] : c.Env)
            trace += name + "=" + value + " ";
        SCOPED_TRACE(trace);
        EXPECT_EQ(DesktopLanguage(Env(c.Env)), c.Expected);
    }
}

class LanguageChoiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Folders.Program ends in a slash, so file names are joined with plain string
        // concatenation.
        fs::create_directories(Folders.Program);
        WriteBytes(Folders.Program + "Localization.English.ini", "[General]\nCharset=0\n");
        WriteBytes(Folders.Program + "Localization.Russian.ini", "[General]\nCharset=204\n");
    }

    TTempFolder Folder;
    TLanguageFolders Folders{Folder / "user/", Folder / "program/"};
};

TEST_F(LanguageChoiceTest, UserFileThenProgramFileThenTheDesktopsTranslation)
{
    const std::string userFile = Folders.User + "Localization.ini";
    const std::string programFile = Folders.Program + "Localization.ini";
    const struct {
        const char* Name;
        bool UserFile;
        bool ProgramFile;
        bool Shipped;
        const char* Desktop;
        std::string Expected;
    } cases[] = {
        {"no file, English desktop", false, false, true, "English",
         Folders.Program + "Localization.English.ini"},
        {"no file, Russian desktop", false, false, true, "Russian",
         Folders.Program + "Localization.Russian.ini"},
        {"program file", false, true, true, "Russian", programFile},
        {"user file", true, false, true, "English", userFile},
        {"user file before program file", true, true, true, "Russian", userFile},
        {"nothing shipped: built-in texts", false, false, false, "English", ""},
    };
    // Every case starts without a user folder and without the program Localization.ini. The
    // shipped files are deleted by the last case and never restored, so that case must stay last.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(Folders.User);
        fs::remove(programFile);
        if (!c.Shipped) {
            fs::remove(Folders.Program + "Localization.English.ini");
            fs::remove(Folders.Program + "Localization.Russian.ini");
        }
        if (c.UserFile) {
            fs::create_directories(Folders.User);
            WriteBytes(userFile, "[General]\n");
        }
        if (c.ProgramFile)
            WriteBytes(programFile, "[General]\n");
        // An empty result means no file at all, and the built-in texts are kept.
        EXPECT_EQ(ChooseLanguageFile(Folders, c.Desktop), c.Expected);
    }
}

TEST_F(LanguageChoiceTest, TheUsersChoiceIsACopyOfAShippedTranslation)
{
    EXPECT_EQ(ShippedLanguages(Folders.Program), std::vector<std::string>({"English", "Russian"}));
    EXPECT_EQ(UserLanguage(Folders), "") << "no file: the desktop decides";

    std::string error;
    // The stored file equals the shipped Russian file byte for byte. UserLanguage recognises it by
    // name, and it now beats the English desktop in ChooseLanguageFile.
    ASSERT_TRUE(SetUserLanguage(Folders, "Russian", error)) << error;
    EXPECT_EQ(ReadBytes(Folders.User + "Localization.ini"), "[General]\nCharset=204\n");
    EXPECT_EQ(UserLanguage(Folders), "Russian");
    EXPECT_EQ(ChooseLanguageFile(Folders, "English"), Folders.User + "Localization.ini");

    // A user file that matches no shipped file is reported as OwnLanguageFile, not as a language
    // name.
    WriteBytes(Folders.User + "Localization.ini", "[General]\nCharset=238\n");
    EXPECT_EQ(UserLanguage(Folders), OwnLanguageFile) << "a file of the user's own making";

    // An empty name deletes the user file, so the desktop decides again.
    ASSERT_TRUE(SetUserLanguage(Folders, "", error)) << error;
    EXPECT_FALSE(fs::exists(Folders.User + "Localization.ini"));
    EXPECT_EQ(UserLanguage(Folders), "");
    EXPECT_TRUE(SetUserLanguage(Folders, "", error)) << "removing a missing file is no error";

    // An unknown name fails with a message and leaves no file behind.
    EXPECT_FALSE(SetUserLanguage(Folders, "Klingon", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(fs::exists(Folders.User + "Localization.ini"));
}

// The program on an English desktop with the shipped translations beside it:
// the login window speaks English without "[test mode]", and nothing is
// written for the choice.
class DesktopLocaleTest : public LanguageChoiceTest {
protected:
    void SetUp() override
    {
        LanguageChoiceTest::SetUp();
        // The saved values are restored in TearDown. Clearing all three lets LANG, set by each
        // case, decide alone, whatever the runner's environment holds.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            if (const char* value = std::getenv(name))
                Saved[name] = value;
            unsetenv(name);
        }
        // The chosen language file is process-wide, so one chosen by an earlier test would
        // otherwise carry over.
        TMultilangForm::ClearLanguageFile();
    }
    void TearDown() override
    {
        // Each variable is unset first and set again only if it had a value before the test.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            unsetenv(name);
            if (Saved.count(name))
                setenv(name, Saved[name].c_str(), 1);
        }
        TMultilangForm::ClearLanguageFile();
    }
    std::map<std::string, std::string> Saved;
};

TEST_F(DesktopLocaleTest, TheLoginWindowFollowsTheDesktop)
{
    // The real translations from the source tree replace the fixture's stubs, so the window texts
    // can be checked.
    fs::copy_file(KEXORA_SOURCE_DIR "/data/Localization.English.ini",
                  Folders.Program + "Localization.English.ini",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(KEXORA_SOURCE_DIR "/data/Localization.Russian.ini",
                  Folders.Program + "Localization.Russian.ini",
                  fs::copy_options::overwrite_existing);
    const struct {
        const char* Lang;
        const char* Title;
        const char* Label;
    } cases[] = {
        {"en_US.UTF-8", "Kexora Login", "Choose a user:"},
        {"ru_RU.UTF-8", "Kexora: вход", "Выберите пользователя:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Lang);
        setenv("LANG", c.Lang, 1);
        // Building the main window is what chooses the language file. Stopping its timer keeps the
        // main flow from running.
        TMainForm main(Folders.Program, Folders.User);
        main.StartTimer().stop();
        TLoginForm login(std::make_unique<TUsers>(std::vector<std::string>{Folder / "Users"}));
        EXPECT_EQ(login.windowTitle(), QString::fromUtf8(c.Title));
        EXPECT_EQ(login.findChild<QLabel*>("Label1")->text(), QString::fromUtf8(c.Label));
        EXPECT_FALSE(fs::exists(Folders.User + "Localization.ini"));
        EXPECT_FALSE(fs::exists(Folders.Program + "Localization.ini"));
    }

    // Without any translation the built-in texts stay, "[test mode]" with them.
    fs::remove(Folders.Program + "Localization.English.ini");
    fs::remove(Folders.Program + "Localization.Russian.ini");
    // Cleared so that the next main window chooses afresh instead of keeping the last case's file.
    TMultilangForm::ClearLanguageFile();
    setenv("LANG", "en_US.UTF-8", 1);
    TMainForm main(Folders.Program, Folders.User);
    main.StartTimer().stop();
    TLoginForm login(std::make_unique<TUsers>(std::vector<std::string>{Folder / "Users"}));
    EXPECT_EQ(login.windowTitle(), "Kexora Login [test mode]");
}

} // namespace
