/*
 * Tests the settings dialog against the session window: both must read and write the same keys in
 * the SessionForm section of the user's options. The fixture loads a three-word base, creates a
 * user and a pair of language folders, and captures message boxes. Stored reads the options file
 * afresh, so a value counts only once it has reached the file. Ok clicks the OK button, which
 * accepts the dialog and saves; Cancel rejects it and saves nothing. The last test checks the
 * language list and the copy of the chosen language file kept in the user's folder.
 */
#include "shell/SettingsForm.h"

#include "model/KXBase.h"
#include "persistence/IniOptions.h"
#include "persistence/User.h"
#include "persistence/Users.h"
#include "platform/AudioDevice.h"
#include "platform/SoundRing.h"
#include "session/KXTaskVisualizer.h"
#include "session/Metronome.h"
#include "session/SessionForm.h"
#include "support/MessageCapture.h"
#include "support/ModelFixtures.h"
#include "support/TempFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class SettingsFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Both calls reset static state: the shared language file, and the sound message the
        // session form remembers having shown, so an earlier test cannot keep this one's warning
        // from appearing.
        TMultilangForm::ClearLanguageFile();
        TSessionForm::ForgetSoundMessage();
        // Three words that each count 5 are enough for a session to open on the base.
        WriteCountsBase(Folder, "Home.Base", {{"asdf", 5}, {"sdfa", 5}, {"dfas", 5}});
        ASSERT_TRUE(Base.Load(Folder.File("Home.Base"))) << Base.ErrorText();
        Users = std::make_unique<TUsers>(std::vector<std::string>{Folder / "Users"});
        User = std::make_unique<TUser>("Ann", *Users);
        // The program folder must exist, because the language list searches it for shipped
        // translation files.
        fs::create_directories(Folders.Program);
    }
    void TearDown() override { TMultilangForm::ClearLanguageFile(); }

    std::unique_ptr<TSettingsForm> MakeForm()
    {
        return std::make_unique<TSettingsForm>(*User, nullptr, Folders);
    }
    // Looks a child up by object name and records a test failure when none is found.
    template <class T> static T* Part(TSettingsForm& form, const char* name)
    {
        T* part = form.findChild<T*>(name);
        EXPECT_TRUE(part) << name;
        return part;
    }
    static void Ok(TSettingsForm& form)
    {
        QTest::mouseClick(Part<QPushButton>(form, "btOK"), Qt::LeftButton);
    }
    // A new TIniOptions on the same file name bypasses the user's own options object, so only what
    // was written to disk is seen.
    std::string Stored(const char* key)
    {
        return TIniOptions(User->Options().GetFileName(), false)
            .ReadString("SessionForm", key, "(none)");
    }

    TTempFolder Folder;
    // The user's language folder first, then the program's; the slashes matter because file names
    // are appended with +.
    TLanguageFolders Folders{Folder / "user/", Folder / "program/"};
    TMessageCapture Messages;
    TKXBase Base;
    std::unique_ptr<TUsers> Users;
    std::unique_ptr<TUser> User;
};

TEST_F(SettingsFormTest, TheWindowAndTheSessionReadAndWriteTheSameKeys)
{
    // What a session leaves behind, the window shows.
    {
        // The session is destroyed at the end of this block, and its tempo and font are on file
        // before the window reads them.
        TSessionForm session(User.get(), nullptr, &Base);
        session.Metronome().SetTempo(77);
        session.TaskView().SetFont("Liberation Sans", 30);
    }
    // The session may have reported a missing sound device; clearing keeps that message out of the
    // check at the end.
    Messages.Texts.clear(); // the missing sound device, where there is none
    auto form = MakeForm();
    TSessionSettings expected;
    expected.Tempo = 77;
    expected.FontName = "Liberation Sans";
    expected.FontHeight = 30;
    // Shown() gives the settings as the controls hold them; apart from tempo and font, the
    // expected value keeps TSessionSettings' defaults.
    EXPECT_EQ(form->Shown(), expected);
    // Just opening the window writes the hint keys, "2" and "1000", where they were absent.
    EXPECT_EQ(Stored("Keyboard.Hint"), "2") << "the window asked for the hint's defaults";
    EXPECT_EQ(Stored("Keyboard.HintDelay"), "1000");

    // What the window saves, a session takes.
    Part<QCheckBox>(*form, "cbSound")->setChecked(false);
    Part<QSlider>(*form, "tbVolume")->setValue(30);
    Part<QComboBox>(*form, "cbHint")->setCurrentIndex(1);
    Part<QSpinBox>(*form, "seHintDelay")->setValue(500);
    Part<QComboBox>(*form, "cbFontName")->setCurrentText("DejaVu Sans");
    Part<QSpinBox>(*form, "seFontHeight")->setValue(40);
    Part<QSpinBox>(*form, "seTempo")->setValue(120);
    Ok(*form);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    const std::pair<const char*, const char*> keys[] = {
        {"Sound.Enabled", "0"},
        {"Sound.Volume", "30"},
        {"Keyboard.Hint", "1"},
        {"Keyboard.HintDelay", "500"},
        {"Task.Font.Name", "DejaVu Sans"},
        {"Task.Font.Height", "40"},
        {"Metronome.Tempo", "120"},
    };
    for (const auto& [key, value] : keys)
        EXPECT_EQ(Stored(key), value) << key;

    // Sound off: the session opens no device and says nothing about sound.
    const int requests = TAudioDevice::OpenRequests();
    {
        TSessionForm session(User.get(), nullptr, &Base);
        EXPECT_EQ(TAudioDevice::OpenRequests(), requests);
        EXPECT_TRUE(session.ClickRing().IsEmpty());
        EXPECT_TRUE(session.MetronomeRing().IsEmpty());
        EXPECT_EQ(session.Metronome().GetTempo(), 120);
        EXPECT_EQ(session.TaskView().FontName(), "DejaVu Sans");
        EXPECT_EQ(session.TaskView().FontHeight(), 40);
    }
    EXPECT_TRUE(Messages.Texts.empty());

    // And the window shows it all again.
    auto again = MakeForm();
    // The fields come in the order the controls were set above: sound off, volume 30, hint 1,
    // delay 500, font name, height 40, tempo 120.
    EXPECT_EQ(again->Shown(), (TSessionSettings{false, 30, 1, 500, "DejaVu Sans", 40, 120}));
}

TEST_F(SettingsFormTest, WhatTheUserLeavesAloneStaysAsStored)
{
    // Values the controls cannot show (a tempo below the keys' range, a hint
    // mode of a later version, a negative font height) survive a save.
    const std::pair<const char*, const char*> odd[] = {
        {"Metronome.Tempo", "5"},
        {"Keyboard.Hint", "7"},
        {"Task.Font.Height", "-20"},
        {"Sound.Volume", "150"},
    };
    // Written straight to the options, outside what the controls accept; after a save that changes
    // only the sound box, each must read back exactly, e.g. tempo "5" not raised to the spin box's
    // minimum.
    for (const auto& [key, value] : odd)
        User->Options().WriteString("SessionForm", key, value);
    auto form = MakeForm();
    Part<QCheckBox>(*form, "cbSound")->setChecked(false);
    Ok(*form);
    for (const auto& [key, value] : odd)
        EXPECT_EQ(Stored(key), value) << key;
    EXPECT_EQ(Stored("Sound.Enabled"), "0");

    // Cancel saves nothing.
    auto cancelled = MakeForm();
    Part<QSpinBox>(*cancelled, "seTempo")->setValue(200);
    // The spin box holds 200, but Cancel rejects the dialog and the tempo on file stays "5".
    QTest::mouseClick(Part<QPushButton>(*cancelled, "btCancel"), Qt::LeftButton);
    EXPECT_EQ(cancelled->result(), QDialog::Rejected);
    EXPECT_EQ(Stored("Metronome.Tempo"), "5");
}

TEST_F(SettingsFormTest, TheLanguageGoesToTheUsersOwnFile)
{
    // Two shipped translations; the Russian one begins with a UTF-8 byte order mark.
    WriteBytes(Folders.Program + "Localization.English.ini", "[SettingsForm]\nCaption=Settings\n");
    WriteBytes(Folders.Program + "Localization.Russian.ini",
               "\xEF\xBB\xBF[SettingsForm]\nCaption=Настройки\n");
    auto form = MakeForm();
    auto* list = Part<QComboBox>(*form, "cbLanguage");
    // The desktop-language entry comes first, then one entry per shipped file, the Russian one
    // shown in its own script.
    ASSERT_EQ(list->count(), 3); // the desktop's, English, Russian
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_EQ(list->itemText(2), "Русский");

    list->setCurrentIndex(2);
    Ok(*form);
    // Choosing a language copies its shipped file byte for byte, mark included, to
    // Localization.ini in the user's folder, which becomes the static language file.
    EXPECT_EQ(ReadBytes(Folders.User + "Localization.ini"),
              ReadBytes(Folders.Program + "Localization.Russian.ini"));
    EXPECT_EQ(TMultilangForm::LanguageFile(), Folders.User + "Localization.ini");
    auto russian = MakeForm();
    EXPECT_EQ(russian->windowTitle(), "Настройки") << "the next window speaks the new language";
    EXPECT_EQ(russian->ChosenLanguage(), "Russian");

    // Back to the desktop's language: the user's file goes.
    Part<QComboBox>(*russian, "cbLanguage")->setCurrentIndex(0);
    Ok(*russian);
    EXPECT_FALSE(fs::exists(Folders.User + "Localization.ini"));
    EXPECT_EQ(TMultilangForm::LanguageFile(),
              ShippedLanguageFile(Folders.Program, DesktopLanguage()));
    EXPECT_TRUE(Messages.Texts.empty());
}

} // namespace
