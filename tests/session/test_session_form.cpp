#include "session/SessionForm.h"

#include "keyboard/KXKeyboard.h"
#include "model/KXBase.h"
#include "model/StatisticSaver.h"
#include "model/Task.h"
#include "persistence/User.h"
#include "persistence/Users.h"
#include "platform/AudioDevice.h"
#include "platform/SoundRing.h"
#include "session/KXFingerHint.h"
#include "session/KXStatusBar.h"
#include "session/KXTaskStatisticVisualizer.h"
#include "session/KXTaskVisualizer.h"
#include "session/Metronome.h"
#include "session/Wallpaper.h"
#include "support/FakeSessionServices.h"
#include "support/KeyDriver.h"
#include "support/MessageCapture.h"
#include "support/ModelFixtures.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace {

namespace fs = std::filesystem;

// A sound copy that only counts its plays.
struct TCountingStream : TSoundStream {
    explicit TCountingStream(int& plays) : Plays(plays) {}
    void Play() override { ++Plays; }
    bool IsPlaying() const override { return false; }
    int& Plays;
};

// Scan codes of the keys of the home row on the built-in layout.
const std::map<char, int> HomeRow = {{'a', 30}, {'s', 31}, {'d', 32}, {'f', 33}};

// A session over a base of the four letters of the left hand's home row, for
// the user "Ann" in a users folder of its own, shown and active.
class SessionFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteCountsBase(Folder, "Home.Base",
                        {{"asdf", 5}, {"sdfa", 5}, {"dfas", 5}, {"fasd", 5}, {"adsf", 2}});
        ASSERT_TRUE(Base.Load(Folder.File("Home.Base"))) << Base.ErrorText();
        Users = std::make_unique<TUsers>(std::vector<std::string>{Folder.File("Users")});
        User = std::make_unique<TUser>("Ann", *Users);
        TSessionForm::ForgetSoundMessage();
        Open();
    }
    void TearDown() override
    {
        Keys.reset();
        Form.reset();
    }

    void Open()
    {
        Form = std::make_unique<TSessionForm>(User.get(), nullptr, &Base, Fake.Services());
        Clicks = Errors = 0;
        Form->ClickRing().Clear();
        Form->ErrorRing().Clear();
        Form->ClickRing().Add(std::make_unique<TCountingStream>(Clicks));
        Form->ErrorRing().Add(std::make_unique<TCountingStream>(Errors));
        Form->Task().NewTask();
        Form->show();
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        Keys = std::make_unique<TKeyDriver>(Form->windowHandle());
    }

    // A new session, which opens the manual by itself when it becomes active,
    // then F1, F10, F4 and a click: every window the session opens.
    void OpenEveryWindow()
    {
        Keys.reset();
        Form.reset();
        Open();
        QCoreApplication::processEvents();
        Keys->Tap(59); // F1
        Keys->Tap(68); // F10
        Keys->Tap(62); // F4
        QTest::mouseClick(Form->windowHandle(), Qt::LeftButton, {}, QPoint(10, 10));
    }

    // Types one character of the home row; returns whether it was swallowed.
    bool Type(char ch)
    {
        const bool swallowed = Keys->Press(HomeRow.at(ch), Qt::Key_A + (ch - 'a'), QString(ch));
        Keys->Release(HomeRow.at(ch), Qt::Key_A + (ch - 'a'));
        return swallowed;
    }
    void TypeRest()
    {
        const std::string text = Form->Task().Text();
        for (std::size_t i = static_cast<std::size_t>(Form->Task().Position()); i < text.size();
             ++i)
            Type(text[i]);
    }
    std::string Placeholder(const char* name)
    {
        return Form->StatusBar().getPlaceholder(name).toStdString();
    }
    fs::path StatisticFolder() const
    {
        return fs::path(User->GetFolder()) / Base.Name() / "Statistic";
    }
    std::vector<fs::path> StatFiles() const
    {
        std::vector<fs::path> files;
        if (fs::exists(StatisticFolder()))
            for (const auto& entry : fs::directory_iterator(StatisticFolder()))
                files.push_back(entry.path());
        return files;
    }

    TTempFolder Folder;
    TFakeSessionServices Fake; // the windows opened, the messages shown
    TMessageCapture Elsewhere; // messages that did not go through the session's services
    TKXBase Base;
    std::unique_ptr<TUsers> Users;
    std::unique_ptr<TUser> User;
    std::unique_ptr<TSessionForm> Form;
    std::unique_ptr<TKeyDriver> Keys;
    int Clicks = 0;
    int Errors = 0;
};

// Typing draws the keys, the strip, the hint and the figures panel, none of
// which needs the picture beneath decoded again: it is held only beneath the
// panel and the finger hint.
TEST_F(SessionFormTest, TypingNeverDecodesThePictureAgain)
{
    TWallpaper& wallpaper = Form->Wallpaper();
    QTRY_VERIFY(!wallpaper.HoldsPicture() && !wallpaper.Changing());
    const int decodes = wallpaper.Decodes();
    const std::string text = Form->Task().Text();
    Type(text[0] == 'a' ? 's' : 'a');
    QCoreApplication::processEvents();
    for (const char ch : text) {
        Type(ch);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(Form->TasksCount(), 1);
    QTRY_VERIFY(!wallpaper.Changing());
    Type(Form->Task().Text()[0]); // the panel leaves
    QTRY_VERIFY(!wallpaper.HoldsPicture());
    EXPECT_EQ(wallpaper.Decodes(), decodes);
    EXPECT_LE(wallpaper.KeptBytes(), 400 * 1000);
}

// The next picture is decoded once the end of a task is drawn, not while the
// interface thread ends the task: the two would share a processor.
TEST_F(SessionFormTest, ThePictureChangesAMomentAfterTheTaskEnds)
{
    TWallpaper& wallpaper = Form->Wallpaper();
    QTRY_VERIFY(!wallpaper.Changing());
    const std::string before = wallpaper.CurrentFile();
    QSignalSpy changed(&wallpaper, &TWallpaper::PictureChanged);
    TypeRest();
    ASSERT_EQ(Form->TasksCount(), 1);
    EXPECT_FALSE(wallpaper.Changing());
    EXPECT_EQ(changed.count(), 0);

    QTRY_COMPARE(changed.count(), 1);
    QTRY_VERIFY(!wallpaper.Changing());
    EXPECT_NE(wallpaper.CurrentFile(), before);
    QTest::qWait(100);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SessionFormTest, TypingATaskPlaysSoundsSavesTheLogAndShowsTheFigures)
{
    const std::string text = Form->Task().Text();
    ASSERT_EQ(text.size(), 78u);
    EXPECT_EQ(User->GetLanguage(), "Home");

    // One wrong key first: swallowed, the error sound, no progress.
    const char wrong = text[0] == 'a' ? 's' : 'a';
    EXPECT_TRUE(Type(wrong));
    EXPECT_EQ(Errors, 1);
    EXPECT_EQ(Clicks, 0);
    EXPECT_EQ(Form->Task().Position(), 0);

    TypeRest();
    EXPECT_EQ(Clicks, 78);
    EXPECT_EQ(Errors, 1);
    EXPECT_EQ(Form->TasksCount(), 1);
    EXPECT_EQ(Form->CharsCount(), 79);
    EXPECT_TRUE(Form->StatisticPanel().Showing());
    EXPECT_EQ(Form->StatisticPanel().Figures().ErrorCount, 1);
    EXPECT_EQ(Placeholder("TASKS_COUNT"), "1");
    EXPECT_EQ(Placeholder("CHARS_COUNT"), "79");
    EXPECT_EQ(Placeholder("USERNAME"), "Ann");
    EXPECT_EQ(Form->Task().Position(), 0); // the next task is there

    // The log of the task: 79 keystroke lines and the task mark, CR LF each,
    // written by the session's saver on its own thread.
    ASSERT_EQ(Form->Saver().Flush(), 0);
    const auto files = StatFiles();
    ASSERT_EQ(files.size(), 1u);
    std::ifstream in(files[0], std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'),
              std::count(saved.begin(), saved.end(), '\r'));
    EXPECT_GE(std::count(saved.begin(), saved.end(), '\n'), 79);

    // Without a sound device: one message, when the session opened, and no
    // further one however many sounds the task asked for.
    const bool silent = !TAudioDevice::OpenDefault();
    ASSERT_EQ(Fake.Messages.size(), silent ? 1u : 0u);
    if (silent) {
        EXPECT_EQ(Fake.Messages[0].rfind("Error opening sound device", 0), 0u);
    }

    // A key without a character leaves the panel; the next typing key hides it.
    Keys->Tap(-77); // Right arrow
    EXPECT_TRUE(Form->StatisticPanel().Showing());
    Type(Form->Task().Text()[0]);
    EXPECT_FALSE(Form->StatisticPanel().Showing());
}

TEST_F(SessionFormTest, CommandKeys)
{
    // Metronome: F2 starts and stops it, Page Up and Down change the tempo
    // between 10 and 999 whether it runs or not; the status bar follows.
    EXPECT_EQ(Placeholder("METRONOME_TEMPO"), "off");
    EXPECT_TRUE(Keys->Press(60)); // F2
    EXPECT_TRUE(Form->Metronome().IsActive());
    EXPECT_EQ(Placeholder("METRONOME_TEMPO"), "45");
    Keys->Tap(-73); // Page Up
    EXPECT_EQ(Placeholder("METRONOME_TEMPO"), "46");
    Keys->Tap(60);
    Keys->Tap(-81); // Page Down
    Keys->Tap(-81);
    EXPECT_EQ(Form->Metronome().GetTempo(), 44);
    EXPECT_EQ(Placeholder("METRONOME_TEMPO"), "off");
    Form->Metronome().SetTempo(999);
    Keys->Tap(-73);
    EXPECT_EQ(Form->Metronome().GetTempo(), 999);
    Form->Metronome().SetTempo(10);
    Keys->Tap(-81);
    EXPECT_EQ(Form->Metronome().GetTempo(), 10);

    // F3 hides and shows the keyboard; F5 switches the workspace; F6 the line.
    Keys->Tap(61);
    EXPECT_FALSE(Form->Keyboard().isVisible());
    Keys->Tap(61);
    EXPECT_TRUE(Form->Keyboard().isVisible());
    const int workspace = Form->WorkspaceType();
    Keys->Tap(63);
    EXPECT_EQ(Form->WorkspaceType(), 1 - workspace);
    const QString line = Form->StatusBar().text();
    Keys->Tap(64);
    EXPECT_NE(Form->StatusBar().text(), line);
    Keys->Tap(64);
    EXPECT_EQ(Form->StatusBar().text(), line);

    // The arrows move the work area: up to the top, down to the bottom.
    Keys->Tap(-72);
    EXPECT_EQ(Form->WindowPosition(), -1);
    Keys->Tap(-80);
    Keys->Tap(-80);
    EXPECT_EQ(Form->WindowPosition(), 1);

    // F11 abandons the task; Enter, Left and Right are swallowed and do
    // nothing; Backspace and right Ctrl pass on.
    Type(Form->Task().Text()[0]);
    EXPECT_EQ(Form->Task().Position(), 1);
    Keys->Tap(87);
    EXPECT_EQ(Form->Task().Position(), 0);
    EXPECT_TRUE(Keys->Press(28));
    Keys->Release(28);
    EXPECT_TRUE(Keys->Press(-75));
    Keys->Release(-75);
    EXPECT_FALSE(Keys->Press(14));
    Keys->Release(14);
    EXPECT_FALSE(Keys->Press(-29));
    Keys->Release(-29);
    EXPECT_TRUE(Form->isVisible());

    // Left Ctrl and the Windows key send the window away (to the task bar
    // where the desktop has no notification area); keys then pass on.
    EXPECT_TRUE(Keys->Press(29));
    Keys->Release(29);
    EXPECT_TRUE(Form->isMinimized() || !Form->isVisible());
    EXPECT_FALSE(Form->Keyboard().Enabled);
    Form->showNormal();
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    EXPECT_TRUE(Form->Keyboard().Enabled);
    EXPECT_TRUE(Keys->Press(-91));
    Keys->Release(-91);
    EXPECT_TRUE(Form->isMinimized() || !Form->isVisible());
    Form->showNormal();
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));

    // Esc ends the session.
    EXPECT_TRUE(Keys->Press(1));
    EXPECT_FALSE(Form->isVisible());
    EXPECT_FALSE(Form->Metronome().IsActive());
}

TEST_F(SessionFormTest, ManualAboutAndStatisticsOpenThroughTheServices)
{
    // A new session opens the manual once, when its window becomes active.
    Fake.Opened.clear();
    OpenEveryWindow();
    EXPECT_EQ(Fake.Opened,
              (std::vector<std::string>{"auto manual for Ann", "manual for Ann", "about",
                                        "statistics of Home", "manual for Ann"}));
    EXPECT_TRUE(Elsewhere.Texts.empty()) << Elsewhere.Texts[0];
}

// While the manual or the about box is open over the session, the on-screen
// keyboard takes no keys: a letter typed meanwhile passes on (to that window),
// is not drawn pressed and does not reach the task; afterwards the keyboard
// takes keys again.
TEST_F(SessionFormTest, TheKeyboardRestsWhileTheManualOrTheAboutBoxIsOpen)
{
    std::vector<std::string> opened;
    const auto typeInside = [&](const std::string& window) {
        // The automatic opening comes before the fixture's key driver exists.
        TKeyDriver keys(Form->windowHandle());
        const int letter = HomeRow.at(Form->Task().Text()[0]);
        const TKXKeyboardButton* key = Form->Keyboard().FindButton(letter);
        const bool swallowed = keys.Press(letter);
        const bool drawn = key && key->Pressed;
        keys.Release(letter);
        opened.push_back(window + (Form->Keyboard().Enabled ? " enabled" : " disabled") +
                         (swallowed ? " swallowed" : " passed") + (drawn ? " drawn" : ""));
    };
    Fake.OnIntroduction = [&](bool automatic) { typeInside(automatic ? "auto manual" : "manual"); };
    Fake.OnAbout = [&] { typeInside("about"); };
    OpenEveryWindow();
    EXPECT_EQ(opened,
              (std::vector<std::string>{"auto manual disabled passed", "manual disabled passed",
                                        "about disabled passed", "manual disabled passed"}));
    EXPECT_EQ(Form->Task().Position(), 0);
    EXPECT_TRUE(Form->Keyboard().Enabled);
    EXPECT_TRUE(Type(Form->Task().Text()[0]));
    EXPECT_EQ(Form->Task().Position(), 1);
}

TEST_F(SessionFormTest, TheStatisticsWindowReadsEveryTaskFinishedBeforeIt)
{
    // The first task's save fails; the folder is free again when F4 comes.
    fs::create_directories(StatisticFolder().parent_path());
    std::ofstream(StatisticFolder()) << "in the way";
    TypeRest();
    fs::remove(StatisticFolder());
    std::vector<std::size_t> lines;
    Fake.OnStatistic = [&] {
        for (const fs::path& file : StatFiles()) {
            const std::string saved = ReadBytes(file);
            lines.push_back(static_cast<std::size_t>(std::count(saved.begin(), saved.end(), '\n')));
        }
    };
    Keys->Tap(62); // F4
    EXPECT_EQ(lines, std::vector<std::size_t>{79});
}

TEST_F(SessionFormTest, TheMissingSoundDeviceIsReportedOncePerRunWithTheWayToTurnSoundOff)
{
    const bool silent = !TAudioDevice::OpenDefault();
    Keys.reset();
    Form.reset();
    Open();
    Keys.reset();
    Form.reset();
    Open();
    ASSERT_EQ(Fake.Messages.size(), silent ? 1u : 0u) << "three sessions, one message at most";
    if (silent) {
        EXPECT_NE(Fake.Messages[0].find("\"Play sounds\" in the settings (F8"), std::string::npos)
            << Fake.Messages[0];
    }
}

TEST_F(SessionFormTest, F8OpensTheSettingsOnTheSessionsOwnKeys)
{
    Keys->Tap(-73); // Page Up: 46
    std::string seen;
    bool keyboardEnabled = true;
    bool save = true;
    Fake.OnSettings = [&](TUser& user) {
        // The window finds what the session has now.
        seen = user.Options().ReadString("SessionForm", "Metronome.Tempo", "");
        keyboardEnabled = Form->Keyboard().Enabled;
        user.Options().WriteString("SessionForm", "Metronome.Tempo", "120");
        user.Options().WriteString("SessionForm", "Task.Font.Height", "40");
        user.Options().WriteString("SessionForm", "Sound.Enabled", "0");
        return save;
    };
    const int requests = TAudioDevice::OpenRequests();
    Keys->Tap(66); // F8
    EXPECT_EQ(seen, "46");
    EXPECT_FALSE(keyboardEnabled) << "keys typed in the window do not reach the keyboard";
    EXPECT_TRUE(Form->Keyboard().Enabled);
    // The session takes what the window saved: sound off closes the sounds.
    EXPECT_EQ(Form->Metronome().GetTempo(), 120);
    EXPECT_EQ(Form->TaskView().FontHeight(), 40);
    EXPECT_TRUE(Form->MetronomeRing().IsEmpty());
    EXPECT_EQ(TAudioDevice::OpenRequests(), requests);

    // A window closed without saving changes nothing in the session.
    save = false;
    Keys->Tap(-73); // Page Up: 121
    Keys->Tap(66);
    EXPECT_EQ(Form->Metronome().GetTempo(), 121);
}

TEST_F(SessionFormTest, KeysPassWhileAnotherWindowIsActive)
{
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    TKeyDriver keys(other.windowHandle());
    EXPECT_FALSE(keys.Press(HomeRow.at(Form->Task().Text()[0])));
    EXPECT_FALSE(keys.Press(1)); // Esc
    EXPECT_EQ(Form->Task().Position(), 0);
    EXPECT_EQ(Clicks, 0);
    EXPECT_TRUE(Form->isVisible());
}

TEST_F(SessionFormTest, SettingsAreRememberedInTheProfile)
{
    Keys->Tap(63);  // F5: workspace 1
    Keys->Tap(-72); // Up: top
    Keys->Tap(-73); // Page Up: 46
    Keys->Tap(61);  // F3: keyboard hidden
    Form.reset();

    TIniOptions profile(User->GetFolder() + "/Profile.ini", false);
    EXPECT_EQ(profile.ReadInteger("SessionForm", "WorkspaceType", -7), 1);
    EXPECT_EQ(profile.ReadInteger("SessionForm", "WindowPosition", -7), -1);
    EXPECT_EQ(profile.ReadInteger("SessionForm", "Metronome.Tempo", -7), 46);
    EXPECT_FALSE(profile.ReadBool("SessionForm", "Keyboard.Visible", true));
    for (const char* key :
         {"Task.Length", "Task.Font.Name", "Task.Font.Height", "TaskStatistic.BorderColor",
          "TaskStatistic.BackgroundColor", "Keyboard.BorderColor", "Keyboard.BackgroundColor"})
        EXPECT_NE(profile.ReadString("SessionForm", key, "missing"), "missing") << key;
    EXPECT_EQ(User->GetLanguage(), "");

    // The next session comes back as it was left, with the keyboard in view.
    Open();
    EXPECT_EQ(Form->WorkspaceType(), 1);
    EXPECT_EQ(Form->WindowPosition(), -1);
    EXPECT_EQ(Form->Metronome().GetTempo(), 46);
    EXPECT_TRUE(Form->Keyboard().isVisible());
}

TEST_F(SessionFormTest, HandEditedSettingsNeverBreakTheWindow)
{
    Form.reset();
    struct TRow {
        const char* Key;
        const char* Value;
    } rows[] = {
        {"Task.Length", "100000"}, {"Task.Font.Height", "0"}, {"WindowPosition", "5"},
        {"WorkspaceType", "-2"},   {"Task.Font.Name", ""},
    };
    TIniOptions profile(User->GetFolder() + "/Profile.ini", true);
    for (const TRow& row : rows)
        profile.WriteString("SessionForm", row.Key, row.Value);
    Fake.Messages.clear();
    Open();
    // The length is cut to what a task can hold, the font kept; the stored
    // places out of range are reported and the window still opens.
    EXPECT_EQ(Form->Task().Length(), TTask::MaxLength);
    EXPECT_EQ(Form->Task().Text().size(), static_cast<std::size_t>(TTask::MaxLength));
    EXPECT_GT(Form->TaskView().height(), 10);
    EXPECT_NE(std::find(Fake.Messages.begin(), Fake.Messages.end(), "ERROR [017]: Out of range"),
              Fake.Messages.end());
    EXPECT_NE(std::find(Fake.Messages.begin(), Fake.Messages.end(), "ERROR [018]: Out of range"),
              Fake.Messages.end());
    // Both went back to their defaults: Down from the centre gives the
    // bottom, F5 the other layout.
    Keys->Tap(-80);
    EXPECT_EQ(Form->WindowPosition(), 1);
    Keys->Tap(63);
    EXPECT_EQ(Form->WorkspaceType(), 1);
    TypeRest();
    EXPECT_EQ(Form->TasksCount(), 1);
}

// A window position or workspace type out of range is reported once, when
// the session opens, and mended in the profile at once: the next session
// opens without a message.
TEST_F(SessionFormTest, OutOfRangePlacesAreReportedOnceAndMended)
{
    Form.reset();
    {
        TIniOptions profile(User->GetFolder() + "/Profile.ini", true);
        profile.WriteString("SessionForm", "WindowPosition", "99");
        profile.WriteString("SessionForm", "WorkspaceType", "7");
    }
    Fake.Messages.clear();
    Open();
    Form->UpdateLayout(); // a later layout (a return from the tray) says nothing more
    EXPECT_EQ(std::count(Fake.Messages.begin(), Fake.Messages.end(), "ERROR [017]: Out of range"),
              1);
    EXPECT_EQ(std::count(Fake.Messages.begin(), Fake.Messages.end(), "ERROR [018]: Out of range"),
              1);
    EXPECT_EQ(Form->WindowPosition(), 0);
    EXPECT_EQ(Form->WorkspaceType(), 0);
    // Centred, in layout 0.
    EXPECT_EQ(Form->BasePanel().y(), (Form->height() - 768) / 2);
    EXPECT_EQ(Form->TaskView().y(), 256 - Form->TaskView().height() / 2);
    {
        TIniOptions profile(User->GetFolder() + "/Profile.ini", false);
        EXPECT_EQ(profile.ReadInteger("SessionForm", "WindowPosition", -7), 0);
        EXPECT_EQ(profile.ReadInteger("SessionForm", "WorkspaceType", -7), 0);
    }
    Form.reset();
    Fake.Messages.clear();
    Open();
    EXPECT_EQ(std::count_if(Fake.Messages.begin(), Fake.Messages.end(),
                            [](const std::string& m) { return m.find("ERROR [01") == 0; }),
              0);
}

// The time spent on tasks is summed in milliseconds past the 2^31 of a
// 32-bit count (24.8 days) and shown in whole minutes.
TEST_F(SessionFormTest, TaskTimeAddsUpPast24Days)
{
    // Two tasks of 77 counted intervals of 7.5 hours each: 2,079,000,000 ms
    // per task, just within a task's own count.
    const std::uint32_t interval = 27000000;
    std::uint32_t time = 1000;
    for (int task = 0; task < 2; ++task) {
        const std::string text = Form->Task().Text();
        for (const char ch : text)
            Form->CALLBACK_Key(time += interval, HomeRow.at(ch), 0, static_cast<std::uint8_t>(ch),
                               true);
    }
    ASSERT_EQ(Form->TasksCount(), 2);
    EXPECT_EQ(Form->TasksTime(), 2 * 77 * std::int64_t{interval});
    EXPECT_EQ(Placeholder("TASKS_TIME"), "69300");
}

TEST_F(SessionFormTest, AStatisticsFileThatCannotBeWrittenLosesNothing)
{
    // A file where the statistics folder belongs: the save fails.
    fs::create_directories(StatisticFolder().parent_path());
    std::ofstream(StatisticFolder()) << "in the way";
    Fake.Messages.clear();
    TypeRest();
    EXPECT_EQ(Form->Saver().Flush(), 1);
    QCoreApplication::processEvents(); // the saver's message, shown by the session
    ASSERT_EQ(Fake.Messages.size(), 1u);
    EXPECT_NE(Fake.Messages[0].find("Statistic"), std::string::npos) << Fake.Messages[0];
    EXPECT_EQ(Form->TasksCount(), 1); // the session goes on
    EXPECT_TRUE(Form->StatisticPanel().Showing());

    // Out of the way, the next task's save writes both tasks' keystrokes.
    fs::remove(StatisticFolder());
    TypeRest();
    EXPECT_EQ(Form->Saver().Flush(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Fake.Messages.size(), 1u);
    const auto files = StatFiles();
    ASSERT_EQ(files.size(), 1u);
    std::ifstream in(files[0], std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), {});
    EXPECT_GE(std::count(saved.begin(), saved.end(), '\n'), 2 * 78);
}

TEST_F(SessionFormTest, LeavingWithTasksNotSavedTellsHowManyAndLetsTheUserRetry)
{
    struct TRow {
        const char* Name;
        int Tasks;
        bool FreeSpaceAndRetry;
    };
    const TRow rows[] = {{"Retried", 1, true}, {"LeftWithoutThem", 2, false}};
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        fs::remove_all(StatisticFolder());
        Open();
        // The statistics file cannot be written, as on a full disk.
        fs::create_directories(StatisticFolder().parent_path());
        std::ofstream(StatisticFolder()) << "in the way";
        for (int task = 0; task < row.Tasks; ++task)
            TypeRest();
        ASSERT_EQ(Form->TasksCount(), row.Tasks);

        std::vector<std::string>& asked = Fake.Questions;
        asked.clear();
        Fake.OnQuestion = [&] {
            if (!row.FreeSpaceAndRetry || asked.size() > 1)
                return false;
            fs::remove(StatisticFolder());
            return true;
        };
        Keys->Tap(1); // Esc
        EXPECT_FALSE(Form->isVisible());
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find("not saved: " + std::to_string(row.Tasks) + "."), std::string::npos)
            << asked[0];
        Form.reset();
        if (row.FreeSpaceAndRetry) {
            const auto files = StatFiles();
            ASSERT_EQ(files.size(), 1u);
            std::ifstream in(files[0], std::ios::binary);
            const std::string saved((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 79);
        }
    }
}

TEST_F(SessionFormTest, ASessionTakesInWhatAKilledSaveLeftHidden)
{
    // A session killed between the steps of its first save: an empty file
    // and, hidden beside it, the file with the task.
    Form.reset();
    fs::create_directories(StatisticFolder());
    const fs::path file = StatisticFolder() / "2026-12-01-10-00-00.stat";
    const fs::path hidden = StatisticFolder() / ".2026-12-01-10-00-00.stat.3fa2c1-0-0.tmp";
    const std::string task = "*\r\n2350\tt\tt\r\n180\th\tj\r\n";
    std::ofstream(file, std::ios::binary).flush();
    std::ofstream(hidden, std::ios::binary) << task;
    fs::last_write_time(hidden, fs::file_time_type::clock::now() - std::chrono::hours(1));

    Open();
    Form.reset();
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), task);
    EXPECT_FALSE(fs::exists(hidden));
}

TEST_F(SessionFormTest, TheHintFollowsTheTaskAndF7CyclesItsMode)
{
    // A fresh profile: the hint after a pause of one second.
    TKeyHint& hint = Form->Keyboard().Hint();
    EXPECT_EQ(hint.Mode(), THintMode::Delayed);
    EXPECT_EQ(hint.Delay(), 1000);
    EXPECT_TRUE(Form->StatusBar().text().contains("F7:</color>Hint"));

    // F7: off, then at once.
    Keys->Tap(65);
    EXPECT_EQ(hint.Mode(), THintMode::Off);
    EXPECT_TRUE(hint.Lit().Empty());
    EXPECT_EQ(Form->FingerHint().Text(), "");
    Keys->Tap(65);
    ASSERT_EQ(hint.Mode(), THintMode::AtOnce);

    const std::map<char, const char*> fingers = {{'a', "left little finger"},
                                                 {'s', "left ring finger"},
                                                 {'d', "left middle finger"},
                                                 {'f', "left index finger"}};
    const auto expectHintAt = [&](std::size_t position) {
        const char ch = Form->Task().Text()[position];
        EXPECT_EQ(hint.Lit().Key, HomeRow.at(ch)) << "at " << position;
        EXPECT_EQ(Form->Keyboard().FindButton(HomeRow.at(ch))->Hinted, true);
        EXPECT_EQ(Form->FingerHint().Text(), fingers.at(ch));
    };
    expectHintAt(0);
    // A wrong key leaves it; each right key moves it on.
    const std::string text = Form->Task().Text();
    Type(text[0] == 'a' ? 's' : 'a');
    expectHintAt(0);
    for (std::size_t i = 0; i < 10; ++i) {
        Type(text[i]);
        expectHintAt(i + 1);
    }
    // Through the end of the task to the first key of the next one.
    TypeRest();
    ASSERT_EQ(Form->TasksCount(), 1);
    expectHintAt(0);

    // F7 once more: after the delay; the mode lands in the profile.
    Keys->Tap(65);
    Keys->Tap(65);
    Keys->Tap(65);
    EXPECT_EQ(hint.Mode(), THintMode::AtOnce);
    Form.reset();
    TIniOptions profile(User->GetFolder() + "/Profile.ini", false);
    EXPECT_EQ(profile.ReadInteger("SessionForm", "Keyboard.Hint", -7), 1);
    EXPECT_EQ(profile.ReadInteger("SessionForm", "Keyboard.HintDelay", -7), 1000);

    // Written by hand (or by another window), the settings are taken; a
    // number that is no mode gives the default.
    TIniOptions edited(User->GetFolder() + "/Profile.ini", true);
    edited.WriteInteger("SessionForm", "Keyboard.Hint", 0);
    edited.WriteInteger("SessionForm", "Keyboard.HintDelay", 250);
    Open();
    EXPECT_EQ(Form->Keyboard().Hint().Mode(), THintMode::Off);
    EXPECT_EQ(Form->Keyboard().Hint().Delay(), 250);
    Keys.reset();
    Form.reset();
    edited.WriteInteger("SessionForm", "Keyboard.Hint", 7);
    Open();
    EXPECT_EQ(Form->Keyboard().Hint().Mode(), THintMode::Delayed);
}

TEST_F(SessionFormTest, TheStripsUnderTheKeyboardStayClearOfTheTaskLineAndThePanel)
{
    Form->Keyboard().Hint().SetMode(THintMode::AtOnce);
    for (int workspace = 0; workspace < 2; ++workspace) {
        SCOPED_TRACE(workspace);
        if (Form->WorkspaceType() != workspace)
            Keys->Tap(63); // F5
        ASSERT_EQ(Form->WorkspaceType(), workspace);
        const QRect keyboard = Form->Keyboard().geometry();
        const QRect finger = Form->FingerHint().geometry();
        const QRect figures = Form->TaskFigures().geometry();
        for (const QRect& strip : {finger, figures}) {
            EXPECT_FALSE(strip.intersects(Form->TaskView().geometry()));
            EXPECT_FALSE(strip.intersects(Form->StatisticPanel().geometry()));
            EXPECT_FALSE(strip.intersects(Form->StatusBar().geometry()));
            EXPECT_FALSE(strip.intersects(keyboard));
            EXPECT_LT(strip.top() - keyboard.bottom(), 60);
        }
        EXPECT_FALSE(finger.intersects(figures));
        // The finger hint as wide as the keyboard, its plate holding the
        // text; the figures right-aligned with the keyboard, their text whole.
        EXPECT_EQ(finger.left(), keyboard.left());
        EXPECT_EQ(finger.width(), keyboard.width());
        EXPECT_FALSE(Form->FingerHint().Text().isEmpty());
        EXPECT_GE(Form->FingerHint().PlateRect().width(),
                  Form->FingerHint().fontMetrics().horizontalAdvance(Form->FingerHint().Text()));
        EXPECT_EQ(figures.right(), keyboard.right());
        EXPECT_EQ(Form->TaskFigures().LaidOutLine().Shift, 0);
        EXPECT_TRUE(Form->TaskFigures().isVisible());
    }
}

TEST_F(SessionFormTest, TheTasksFiguresFollowTheTypingAtMostFourTimesASecond)
{
    const auto figure = [this](const char* name) {
        return Form->TaskFigures().getPlaceholder(name).toStdString();
    };
    const auto* timer = Form->findChild<QTimer*>("FiguresTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_GE(timer->interval(), 250);
    EXPECT_EQ(figure("TASK_CPM"), "0");
    EXPECT_EQ(figure("TASK_ERRORS"), "0");

    // Keystrokes 200 ms apart, one of them wrong, straight into the task (the
    // key source would stamp them with the real time, too fast to measure).
    const std::string text = Form->Task().Text();
    std::uint32_t time = 5000;
    Form->Task().KeyPressed(time, text[0] == 'a' ? 's' : 'a');
    for (std::size_t i = 0; i < 6; ++i)
        Form->Task().KeyPressed(time += 200, text[i]);
    // Not on the key road: the figures wait for the timer.
    EXPECT_EQ(figure("TASK_ERRORS"), "0");
    ASSERT_TRUE(QTest::qWaitFor([&] { return figure("TASK_ERRORS") == "1"; }, 5000));
    const TTaskStatistic& statistic = Form->Task().Statistic();
    EXPECT_GT(statistic.GetProficiency(), 0);
    EXPECT_EQ(figure("TASK_CPM"), std::to_string(statistic.GetProficiency()));
    // Wider numbers widen the strip, which stays right-aligned and whole.
    EXPECT_EQ(Form->TaskFigures().LaidOutLine().Shift, 0);
    EXPECT_EQ(Form->TaskFigures().geometry().right(), Form->Keyboard().geometry().right());

    // A new task starts again from nothing.
    TypeRest();
    ASSERT_TRUE(QTest::qWaitFor([&] { return figure("TASK_ERRORS") == "0"; }, 5000));
    EXPECT_EQ(figure("TASK_CPM"), "0");
}

// A French session: the shipped French layout, whose ^ key (scan code 26)
// is a dead key; its base writes t, e and ê (byte 0xEA).
class FrenchSessionTest : public SessionFormTest {
protected:
    void SetUp() override
    {
        SessionFormTest::SetUp();
        Keys.reset();
        Form.reset();
        WriteCountsBase(Folder, "French.Base",
                        {{"t\xEAte", 5}, {"\xEAtet", 5}, {"tet\xEA", 5}, {"et\xEAt", 5}});
        ASSERT_TRUE(Base.Load(Folder.File("French.Base"))) << Base.ErrorText();
        Open();
        ASSERT_NE(Form->Keyboard().DeadKeys().Compose('^', 'e'), 0) << "the French layout";
    }

    // The keys of one press: Shift or AltGr held around it.
    void Stroke(int scanCode, bool altGr = false)
    {
        if (altGr)
            Keys->Press(-56);
        Keys->Tap(scanCode);
        if (altGr)
            Keys->Release(-56);
    }
    void TypeFrench(char ch)
    {
        if (ch == '\xEA')
            Stroke(26); // ^, then e
        Stroke(ch == 't' ? 20 : 18);
    }
    // The statistics lines since the given count: expected and typed byte.
    std::vector<std::string> LinesSince(std::size_t count) const
    {
        std::vector<std::string> lines;
        const auto& all = Form->Task().Statistic().Lines();
        for (std::size_t i = count; i < all.size(); ++i)
            lines.push_back(all[i].substr(all[i].find('\t') + 1));
        return lines;
    }
    static std::uint32_t Interval(const std::string& line) { return std::stoul(line); }
};

TEST_F(FrenchSessionTest, AccentsThroughTheDeadKeyAndAltGr)
{
    const std::string text = Form->Task().Text();
    const std::size_t at = text.find('\xEA');
    ASSERT_NE(at, std::string::npos);
    ASSERT_LT(at + 2, text.size());
    for (std::size_t i = 0; i < at; ++i)
        TypeFrench(text[i]);
    ASSERT_EQ(Form->Task().Position(), static_cast<int>(at));
    const auto& lines = Form->Task().Statistic().Lines();

    // The dead key alone types nothing, is swallowed and is shown held down;
    // the hint's keys move on from it to the e.
    std::size_t before = lines.size();
    const int errors = Errors;
    Form->Keyboard().Hint().SetMode(THintMode::AtOnce);
    EXPECT_EQ(Form->Keyboard().Hint().Lit().Key, 26);
    EXPECT_EQ(Form->FingerHint().Text(), "right little finger");
    EXPECT_TRUE(Keys->Press(26));
    Keys->Release(26);
    EXPECT_TRUE(Form->Keyboard().FindButton(26)->DrawnDown());
    EXPECT_EQ(Form->Keyboard().Hint().Lit().Key, 18);
    EXPECT_EQ(Form->FingerHint().Text(), "left middle finger");
    EXPECT_EQ(lines.size(), before);
    EXPECT_EQ(Form->Task().Position(), static_cast<int>(at));

    // ... and then a wrong letter: one typed character, â for ê, one error.
    EXPECT_TRUE(Keys->Press(16));
    Keys->Release(16);
    EXPECT_FALSE(Form->Keyboard().FindButton(26)->DrawnDown());
    EXPECT_EQ(LinesSince(before), std::vector<std::string>{"\xEA\t\xE2"});
    EXPECT_EQ(Errors, errors + 1);
    EXPECT_EQ(Form->Task().Position(), static_cast<int>(at));

    // ^ then e: ê, right, timed at the e. The wait comes between the two
    // keys, so an interval taken at the dead key would be shorter.
    before = lines.size();
    Stroke(26);
    QTest::qWait(40);
    Stroke(18);
    ASSERT_EQ(LinesSince(before), std::vector<std::string>{"\xEA\t\xEA"});
    EXPECT_GE(Interval(lines.back()), 40u);
    EXPECT_EQ(Form->Task().Position(), static_cast<int>(at) + 1);
    EXPECT_EQ(Errors, errors + 1);

    // A character typed with AltGr names the thumb on right Alt.
    TKXFingerHint finger;
    finger.SetKeys({18, 3, -56, 9});
    EXPECT_EQ(finger.Text(), "left middle finger, AltGr: thumb");

    // AltGr and e: the euro sign (0x80), compared with what comes next (the
    // base writes t after ê, always).
    const char next = text[at + 1];
    ASSERT_EQ(next, 't');
    before = lines.size();
    Stroke(18, /*altGr=*/true);
    EXPECT_EQ(LinesSince(before), std::vector<std::string>{std::string(1, next) + "\t\x80"});
    EXPECT_EQ(Errors, errors + 2);

    // ^ then a key it does not compose with: both, each compared, both timed
    // at the key that completed them; ^ then space: the accent.
    before = lines.size();
    Stroke(26);
    QTest::qWait(40);
    Stroke(20);
    const std::vector<std::string> both = LinesSince(before);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0], std::string(1, next) + "\t^");
    EXPECT_EQ(both[1], std::string(1, next) + "\t" + next);
    EXPECT_GE(Interval(lines[lines.size() - 2]), 40u);
    EXPECT_EQ(Interval(lines.back()), 0u);
    EXPECT_EQ(Errors, errors + 3);
    EXPECT_EQ(Form->Task().Position(), static_cast<int>(at) + 2);

    before = lines.size();
    Stroke(26);
    Stroke(57);
    ASSERT_EQ(LinesSince(before).size(), 1u);
    EXPECT_EQ(LinesSince(before)[0].back(), '^');

    // The rest of the task, accents through the dead key; the statistics file
    // holds the composed characters.
    const std::string rest = Form->Task().Text().substr(Form->Task().Position());
    for (char ch : rest)
        TypeFrench(ch);
    EXPECT_EQ(Form->TasksCount(), 1);
    ASSERT_EQ(Form->Saver().Flush(), 0); // written on the saver's thread
    const auto files = StatFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].parent_path().parent_path().filename(), "French");
    std::ifstream in(files[0], std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(saved.find("\t\xEA\t\xEA\r\n"), std::string::npos);
    EXPECT_NE(saved.find("\t\xEA\t\xE2\r\n"), std::string::npos);
}

// Polish on the programmers' keyboard: its own letters are the AltGr level of
// the Latin ones (code page 1250: ą 0xB9, ł 0xB3).
TEST_F(SessionFormTest, PolishLettersThroughAltGr)
{
    Keys.reset();
    Form.reset();
    WriteCountsBase(Folder, "Polish.Base",
                    {{"al\xB9l", 5}, {"l\xB9la", 5}, {"\xB9lal", 5}, {"lal\xB9", 5}}, 4, "", 238);
    ASSERT_TRUE(Base.Load(Folder.File("Polish.Base"))) << Base.ErrorText();
    Open();
    const std::string text = Form->Task().Text();
    const std::size_t at = text.find('\xB9');
    ASSERT_NE(at, std::string::npos);
    const auto stroke = [this](int scanCode, bool altGr) {
        if (altGr)
            Keys->Press(-56);
        Keys->Tap(scanCode);
        if (altGr)
            Keys->Release(-56);
    };
    const auto type = [&](char ch) { stroke(ch == 'l' ? 38 : 30, ch == '\xB9'); };
    for (std::size_t i = 0; i < at; ++i)
        type(text[i]);
    const auto& lines = Form->Task().Statistic().Lines();
    const auto last = [&] { return lines.back().substr(lines.back().find('\t') + 1); };

    // AltGr and l: ł for ą, one error; the plain a: a for ą, another.
    const int errors = Errors;
    stroke(38, true);
    EXPECT_EQ(last(), "\xB9\t\xB3");
    stroke(30, false);
    EXPECT_EQ(last(), "\xB9\ta");
    EXPECT_EQ(Errors, errors + 2);
    EXPECT_EQ(Form->Task().Position(), static_cast<int>(at));
    // AltGr and a: ą, right.
    stroke(30, true);
    EXPECT_EQ(last(), "\xB9\t\xB9");
    EXPECT_EQ(Errors, errors + 2);
    EXPECT_EQ(Form->Task().Position(), static_cast<int>(at) + 1);

    for (std::size_t i = at + 1; i < text.size(); ++i)
        type(text[i]);
    EXPECT_EQ(Form->TasksCount(), 1);
    ASSERT_EQ(Form->Saver().Flush(), 0);
    const auto files = StatFiles();
    ASSERT_EQ(files.size(), 1u);
    std::ifstream in(files[0], std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(saved.find("\t\xB9\t\xB3\r\n"), std::string::npos);
    EXPECT_NE(saved.find("\t\xB9\t\xB9\r\n"), std::string::npos);
}

// English on the Dvorak keyboard: the session of a language that shares the
// English base takes its own layout and its own statistics folder, and the
// word length of the base it shares.
TEST_F(SessionFormTest, ALanguageThatSharesABaseTypesOnItsOwnLayout)
{
    Keys.reset();
    Form.reset();
    WriteCountsBase(Folder, "Vowels.Base",
                    {{"aoeu", 5}, {"oeua", 5}, {"euao", 5}, {"uaoe", 5}, {"aeou", 2}});
    ASSERT_TRUE(Base.Load(Folder.File("Vowels.Base"))) << Base.ErrorText();
    Base.SetName("English (Dvorak)");
    Open();
    // The left hand's home keys of the Dvorak layout.
    const std::map<char, int> dvorak = {{'a', 30}, {'o', 31}, {'e', 32}, {'u', 33}};
    for (const auto& [ch, scan] : dvorak)
        EXPECT_EQ(Form->Keyboard().FindButton(scan)->Value, static_cast<std::uint8_t>(ch)) << ch;
    EXPECT_DOUBLE_EQ(
        Form->findChild<QObject*>("TaskStatistic")->property("AverageWordLength").toDouble(), 5.59)
        << "the English information file's";

    const std::string text = Form->Task().Text();
    for (const char ch : text) {
        if (ch == ' ') {
            Keys->Tap(57);
            continue;
        }
        Keys->Press(dvorak.at(ch));
        Keys->Release(dvorak.at(ch));
    }
    EXPECT_EQ(Errors, 0);
    ASSERT_EQ(Form->Saver().Flush(), 0);
    EXPECT_EQ(StatisticFolder(), fs::path(User->GetFolder()) / "English (Dvorak)" / "Statistic");
    EXPECT_EQ(StatFiles().size(), 1u);
    EXPECT_EQ(User->GetLanguage(), "English (Dvorak)");
}

} // namespace
