/*
 * Tests the main window's start-up. One part covers choosing a data folder from the program folder
 * and the per-user folder by writing a probe, and the error naming both when neither will do.
 * Other parts cover the language file, the main flow the start timer runs (remembered user, login
 * window, start windows, switching users) and the command-line answer. Most tests stop the start
 * timer right after construction and drive the flow with acRunExecute. The flow tests replace
 * UsersFactory, LoginFactory and ShowStartWindow with fakes that count login windows and record
 * the users started. The fixture clears the process-wide language file before and after each test.
 */
#include "shell/MainForm.h"

#include "persistence/IniOptions.h"
#include "persistence/User.h"
#include "persistence/Users.h"
#include "platform/Application.h"
#include "shell/ProgramInfo.h"
#include "shell/StartForm.h"
#include "support/MessageCapture.h"
#include "support/ModelFixtures.h"
#include "support/TempFolder.h"
#include "ui/LoginForm.h"

#include <QApplication>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The probe folders ("~N~") left in a folder.
std::vector<std::string> Probes(const fs::path& folder)
{
    // The error_code overloads make a missing or unreadable folder yield an empty list instead of
    // throwing, and iteration stops at the first error.
    std::vector<std::string> probes;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A probe name has at least three characters with a '~' at each end, so "~~" alone does
        // not count.
        if (name.size() > 2 && name.front() == '~' && name.back() == '~')
            probes.push_back(name);
    }
    return probes;
}

class MainFormTest : public testing::Test {
protected:
    void SetUp() override { TMultilangForm::ClearLanguageFile(); }
    void TearDown() override { TMultilangForm::ClearLanguageFile(); }

    std::string Program() const { return Folder / "program"; }
    std::string PerUser() const { return Folder / "home/Kexora"; }

    // A folder in which nothing can be made, even by root.
    static std::string Unwritable() { return "/proc/self"; }

    TTempFolder Folder;
};

TEST_F(MainFormTest, ChoosesTheDataFolder)
{
    const struct {
        const char* Name;
        bool ProgramWritable;
        bool PerUserHasOptions;
        bool ExpectProgram;
    } cases[] = {
        {"writable program folder", true, false, true},
        {"writable program folder beats an existing per-user Options.ini", true, true, true},
        {"program folder not writable", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempFolder root;
        // A program folder that cannot be written is stood for by the fixed unwritable path.
        const std::string program = c.ProgramWritable ? root / "program" : Unwritable();
        const std::string perUser = root / "share/Kexora"; // created when needed
        if (c.PerUserHasOptions) {
            fs::create_directories(perUser);
            WriteBytes(perUser + "/Options.ini", "[GENERAL]\nDefaultUser.Name=Ann\n");
        }
        TMainForm form(program, perUser);
        form.StartTimer().stop();
        const std::string expected = c.ExpectProgram ? program : perUser;
        // Options.ini is opened in the chosen folder. The second case shows that a writable
        // program folder wins even over an existing per-user Options.ini.
        EXPECT_EQ(form.GetDataFolder(), expected);
        EXPECT_EQ(form.Options().GetFileName(), (fs::path(expected) / "Options.ini").string());
        EXPECT_TRUE(fs::is_directory(expected));
        EXPECT_TRUE(Probes(expected).empty()) << "the probe never stays behind";
    }
}

TEST_F(MainFormTest, NeitherFolderWritableFailsNamingBoth)
{
    // A regular file sits where the per-user folder's parent would be, so that folder cannot be
    // created.
    WriteBytes(Folder / "file", "a file where the folder would be");
    try {
        TMainForm form(Unwritable(), Folder / "file/Kexora");
        FAIL() << "the main window was created";
    } catch (const EDataFolderError& error) {
        // what() holds only the code, while Explanation starts with the same code and names both
        // folders tried.
        EXPECT_STREQ(error.what(), "769CFE97");
        const std::string text = error.Explanation();
        EXPECT_EQ(text.rfind("769CFE97", 0), 0u) << text;
        EXPECT_NE(text.find(Unwritable()), std::string::npos) << text;
        EXPECT_NE(text.find(Folder / "file/Kexora"), std::string::npos) << text;
    }
    EXPECT_FALSE(fs::exists(Folder / "file/Kexora/Options.ini"));
}

TEST_F(MainFormTest, APerUserFolderOthersMayChangeIsNotUsedAndTheMessageSaysWhy)
{
    const struct {
        const char* Name;
        mode_t Mode;     // of the per-user folder, made before the start
        bool Foreign;    // made by another user (only the administrator can arrange that)
        const char* Why; // in the message
    } cases[] = {
        {"made by another user, open to all", 0777, true, "belongs to another user"},
        {"open to all", 0777, false, "other users may write to it"},
        {"no home folder known", 0, false, "no home folder is known"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Giving a folder to another owner needs root, so this case is skipped for other users.
        if (c.Foreign && geteuid() != 0)
            continue;
        TTempFolder root;
        std::string perUser;
        // Mode 0 means no per-user folder at all. perUser stays an empty string, the case with no
        // known home folder.
        if (c.Mode) {
            perUser = root / "tmp/Kexora";
            fs::create_directories(perUser);
            // chmod runs after creation because create_directories applies the umask and may not
            // give the full mode.
            ASSERT_EQ(chmod(perUser.c_str(), c.Mode), 0);
            if (c.Foreign) {
                ASSERT_EQ(chown(perUser.c_str(), 65534, 65534), 0);
            }
        }
        try {
            TMainForm form(Unwritable(), perUser);
            // ADD_FAILURE, unlike FAIL, does not return, so the remaining cases still run.
            ADD_FAILURE() << "the main window was created over " << form.GetDataFolder();
        } catch (const EDataFolderError& error) {
            EXPECT_STREQ(error.what(), "769CFE97");
            const std::string text = error.Explanation();
            EXPECT_NE(text.find(c.Why), std::string::npos) << text;
            EXPECT_NE(text.find(Unwritable()), std::string::npos) << text;
        }
        if (c.Mode) {
            // The unsafe folder is rejected before anything is written into it.
            EXPECT_TRUE(fs::is_empty(perUser)) << "nothing is written into it";
        }
    }
}

TEST_F(MainFormTest, TheFolderTest)
{
    fs::create_directories(Program());
    WriteBytes(Folder / "a-file", "x");
    TMainForm form(Program(), PerUser());
    form.StartTimer().stop();

    // TryDataFolder(path, create) fails on a missing folder when create is false and does not make
    // it. With create, the folder is made and becomes the data folder. A regular file, or a path
    // beneath one, fails and leaves the previous choice unchanged.
    EXPECT_FALSE(form.TryDataFolder(Folder / "missing", false)) << "not created without create";
    EXPECT_FALSE(fs::exists(Folder / "missing"));
    EXPECT_TRUE(form.TryDataFolder(Folder / "made/on/demand", true));
    EXPECT_EQ(form.GetDataFolder(), Folder / "made/on/demand");
    EXPECT_FALSE(form.TryDataFolder(Folder / "a-file", true));
    EXPECT_FALSE(form.TryDataFolder(Folder / "a-file/below", true));
    EXPECT_EQ(form.GetDataFolder(), Folder / "made/on/demand") << "a failed test changes nothing";

    // A file that bears the probe's name is no one's probe: it stays as it
    // is, and the folder is still tested with a name of its own.
    SetNextRandom(1234);
    // SetNextRandom(1234) makes "~1234~" the next probe name. The existing file forces the probe
    // to take another name, remove it, and leave this file as the only tilde-named entry.
    WriteBytes(Program() + "/~1234~", "someone's file");
    EXPECT_TRUE(form.TryDataFolder(Program(), true));
    EXPECT_EQ(ReadBytes(Program() + "/~1234~"), "someone's file");
    EXPECT_EQ(Probes(Program()), std::vector<std::string>({"~1234~"}));
}

TEST_F(MainFormTest, ALanguageFileBesideTheProgramIsUsed)
{
    fs::create_directories(Program());
    // A Localization.ini in the program folder is used even when no translations are shipped, and
    // it sets the main window's title.
    WriteBytes(Program() + "/Localization.ini", "[MainForm]\nCaption=Hauptfenster\n");
    TMainForm form(Program(), PerUser());
    form.StartTimer().stop();
    EXPECT_EQ(TMultilangForm::LanguageFile(), Program() + "/Localization.ini");
    EXPECT_EQ(form.windowTitle(), "Hauptfenster");
}

class MainFlowTest : public MainFormTest {
protected:
    std::unique_ptr<TMainForm> MakeForm()
    {
        // The start timer is left running here, so each test either stops it or waits for
        // Finished.
        auto form = std::make_unique<TMainForm>(Program(), PerUser());
        form->UsersFactory = [this] {
            return std::make_unique<TUsers>(std::vector<std::string>{Folder / "Users"});
        };
        form->LoginFactory = [this](std::unique_ptr<TUsers> users) {
            ++LoginWindows;
            return std::make_unique<TLoginForm>(std::move(users));
        };
        // By default every start window closes at once, which ends the main flow after one user.
        form->ShowStartWindow = [this](TUser& user) {
            Started.push_back(user.GetName());
            return TStartWindowEnd::Closed;
        };
        return form;
    }
    std::string DefaultUser(TMainForm& form)
    {
        // The "(none)" default comes back when the key is missing or empty, as the login test
        // shows, so an empty name can be told apart.
        return form.Options().ReadString("GENERAL", "DefaultUser.Name", "(none)");
    }

    std::vector<std::string> Started;
    int LoginWindows = 0;
};

TEST_F(MainFlowTest, OpensTheRememberedUserAndWritesTheNameBackAfterTheStartWindow)
{
    // Taken before the form is made, so waited covers the time from construction to the start
    // window.
    const auto made = std::chrono::steady_clock::now();
    auto form = MakeForm();
    // The surrounding spaces are trimmed: the start window gets "Ann", and "Ann" is what is
    // written back.
    form->Options().WriteString("GENERAL", "DefaultUser.Name", "  Ann ");
    std::chrono::duration<double, std::milli> waited{};
    form->ShowStartWindow = [&](TUser& user) {
        waited = std::chrono::steady_clock::now() - made;
        Started.push_back(user.GetName());
        // The name is written after the start window has closed, over this.
        form->Options().WriteString("GENERAL", "DefaultUser.Name", "Changed meanwhile");
        return TStartWindowEnd::Closed;
    };
    QSignalSpy finished(form.get(), &TMainForm::Finished);
    // With the timer left running, Finished must arrive within three seconds.
    ASSERT_TRUE(finished.wait(3000)) << "the start timer runs the main flow once";
    EXPECT_EQ(Started, std::vector<std::string>({"Ann"}));
    EXPECT_GE(waited.count(), 1000.0) << "the start window never comes before the full second";
    EXPECT_EQ(DefaultUser(*form), "Ann");
    // The remembered user's folder is created under Users.
    EXPECT_TRUE(fs::is_directory(Folder / "Users/Ann"));
    EXPECT_FALSE(form->StartTimer().isActive());
    EXPECT_EQ(LoginWindows, 0) << "a remembered user needs no login window";
}

TEST_F(MainFlowTest, TheUserLinkGoesBackToTheLoginWindowForAnotherUser)
{
    fs::create_directories(Folder / "Users/Bob");
    auto form = MakeForm();
    form->StartTimer().stop();
    form->Options().WriteString("GENERAL", "DefaultUser.Name", "Ann");
    // In the login window the first time Bob is chosen, the second time the
    // window is closed without a choice: the same user's start window again.
    int logins = 0;
    // Runs from the event loop once the login dialog is the modal window. ASSERT_TRUE inside this
    // void lambda returns only from the lambda.
    const auto chooseInLogin = [&logins] {
        auto* login = qobject_cast<TLoginForm*>(QApplication::activeModalWidget());
        ASSERT_TRUE(login);
        ++logins;
        auto* list = login->findChild<QListWidget*>("lvUserList");
        if (logins == 1)
            list->findItems("Bob", Qt::MatchExactly).front()->setSelected(true);
        else
            login->reject();
    };
    form->ShowStartWindow = [&](TUser& user) {
        Started.push_back(user.GetName());
        // On entering each start window, the stored name is that of the previous start window's
        // user, so it was written on SwitchUser, before the login window. The first sees the
        // remembered "Ann".
        EXPECT_EQ(DefaultUser(*form), Started.size() == 1 ? "Ann" : Started[Started.size() - 2])
            << "the name of the user who left is written at once";
        // The third start window closes and ends the flow. The first two queue the login handling
        // with a zero-delay timer so it runs inside the login dialog's event loop, then ask to
        // switch users.
        if (Started.size() == 3)
            return TStartWindowEnd::Closed;
        QTimer::singleShot(0, chooseInLogin);
        return TStartWindowEnd::SwitchUser;
    };
    form->acRunExecute();
    // The cancelled second login gives the same user, Bob, the start window again.
    EXPECT_EQ(Started, std::vector<std::string>({"Ann", "Bob", "Bob"}));
    EXPECT_EQ(logins, 2);
    EXPECT_EQ(LoginWindows, 1) << "made when first needed, then shown again";
    EXPECT_EQ(DefaultUser(*form), "Bob");
}

// The files under a folder by their paths in it, with their bytes.
std::map<std::string, std::string> FilesUnder(const fs::path& folder)
{
    // Keys are paths relative to the folder, so two runs in different temporary folders compare
    // equal when they made the same files with the same bytes.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).string()] = ReadBytes(entry.path());
    }
    return files;
}

TEST_F(MainFlowTest, TheFirstWindowMadeWhileTheTimerRunsIsTheOneShownAndTheFilesAreTheSame)
{
    const struct {
        const char* Name;
        const char* Remembered; // "DefaultUser.Name"
        const char* Window;     // the class of the first window
        int LoginWindows;
        const char* Kept; // a file the run leaves
    } cases[] = {
        {"a remembered user: the start window", "Ann", "TStartForm", 0, "Users/Ann/Profile.ini"},
        {"nobody remembered: the login window", "", "TLoginForm", 1, "program/Options.ini"},
    };
    // Each window is closed as soon as it is the modal window.
    std::vector<const QWidget*> shown;
    QTimer closer;
    // Every 5 ms the closer records and rejects whatever dialog is modal, so no window waits for
    // input.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            shown.push_back(window);
            window->reject();
        }
    });
    closer.start(5);
    // A start window that finds the screen too small says so and closes.
    const TMessageCapture messages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        int loginWindows = 0;
        const auto makeForm = [&](const fs::path& root) {
            auto form = std::make_unique<TMainForm>(root / "program", root / "home/Kexora");
            form->UsersFactory = [root] {
                return std::make_unique<TUsers>(std::vector<std::string>{root / "Users"});
            };
            form->LoginFactory = [&loginWindows](std::unique_ptr<TUsers> users) {
                ++loginWindows;
                return std::make_unique<TLoginForm>(std::move(users));
            };
            form->Options().WriteString("GENERAL", "DefaultUser.Name", c.Remembered);
            return form;
        };
        // Finds a top-level window of the expected class that is not yet visible, made ahead while
        // the timer waits.
        const auto hiddenWindow = [&]() -> QWidget* {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (window->inherits(c.Window) && !window->isVisible())
                    return window;
            }
            return nullptr;
        };

        TTempFolder ahead;
        auto form = makeForm(ahead.Path());
        // A long second, so that the window is made in it whatever the load.
        form->StartTimer().setInterval(60000);
        QWidget* made = nullptr;
        // The assignment inside the condition keeps the window found, and the wait gives up after
        // ten seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (made = hiddenWindow()); }, 10000));
        // Cleared so that only windows shown from here on count.
        shown.clear();
        if (auto* start = qobject_cast<TStartForm*>(made))
            start->ScreenWidth = [] { return 1280; };
        QSignalSpy finished(form.get(), &TMainForm::Finished);
        // A zero interval fires the timer on the next event-loop pass. The single shown window
        // must then be the one made ahead, not a second one.
        form->StartTimer().setInterval(0); // the second is over
        ASSERT_TRUE(finished.wait(10000));
        EXPECT_EQ(shown, std::vector<const QWidget*>({made}));
        EXPECT_EQ(loginWindows, c.LoginWindows);

        // The same run made at the timer, with nothing made ahead.
        TTempFolder atTimer;
        // The second run calls acRunExecute with the timer stopped. loginWindows is shared by both
        // runs, so it doubles.
        auto plain = makeForm(atTimer.Path());
        plain->StartTimer().stop();
        plain->acRunExecute();
        EXPECT_EQ(loginWindows, 2 * c.LoginWindows);
        const auto files = FilesUnder(ahead.Path());
        EXPECT_TRUE(files.count(c.Kept));
        // Both ways of running leave identical files, compared by relative path and content.
        EXPECT_EQ(files, FilesUnder(atTimer.Path()));
    }
}

TEST_F(MainFlowTest, ALoginWithoutAProfileEndsTheRunAndKeepsTheName)
{
    auto form = MakeForm();
    form->StartTimer().stop();
    // No remembered name: the login window opens; closing it chooses nobody.
    QTimer::singleShot(0, [] {
        if (QWidget* login = QApplication::activeModalWidget())
            login->close();
    });
    form->acRunExecute();
    EXPECT_TRUE(Started.empty());
    EXPECT_EQ(DefaultUser(*form), "(none)") << "the name stays empty";
    EXPECT_NE(ReadBytes(form->Options().GetFileName()).find("DefaultUser.Name="), std::string::npos)
        << "the read wrote its default";
}

TEST_F(MainFlowTest, AnErrorEscapingTheMainFlowEndsTheRunAfterItsMessage)
{
    auto form = MakeForm();
    // The factory throws on first use, inside the flow the start timer runs.
    form->UsersFactory = []() -> std::unique_ptr<TUsers> { throw std::runtime_error("629EC837"); };
    std::vector<std::string> shown;
    const auto previous =
        TApplication::SetErrorReporter([&](const std::string& text) { shown.push_back(text); });
    QSignalSpy finished(form.get(), &TMainForm::Finished);
    const bool ended = finished.wait(3000);
    TApplication::SetErrorReporter(previous);
    EXPECT_TRUE(ended);
    // The reporter receives the exception's text exactly once, and Finished still follows.
    EXPECT_EQ(shown, std::vector<std::string>({"629EC837"}));
    EXPECT_TRUE(Started.empty());
}

TEST(CommandLine, AnswersHelpAndVersionRefusesTheUnknownAndLeavesTheRestToTheToolkit)
{
    // Per the cases, 0 means help or version was printed and the program should exit. -1 leaves
    // the arguments to the toolkit and goes on. 2 is a refusal, with the usage text on the error
    // stream.
    const struct {
        std::vector<std::string> Arguments;
        int Code;
        const char* Output; // the start of what is printed
        const char* Error;  // the start of what goes to the error stream
    } cases[] = {
        {{"kexora", "--version"}, 0, "kexora ", ""},
        {{"kexora", "-v"}, 0, "kexora ", ""},
        {{"kexora", "--help"}, 0, "Usage: kexora", ""},
        {{"kexora", "-platform", "offscreen", "-h"}, 0, "Usage: kexora", ""},
        {{"kexora"}, -1, "", ""},
        {{"kexora", "-platform", "offscreen"}, -1, "", ""},
        {{"kexora", "--platform=offscreen", "-display", ":5", "-reverse", "-style=fusion"},
         -1,
         "",
         ""},
        {{"kexora", "--bogus"}, 2, "", "kexora: unknown option \"--bogus\""},
        {{"kexora", "--version=foo"}, 2, "", "kexora: unknown option \"--version=foo\""},
        {{"kexora", "-reverse=yes"}, 2, "", "kexora: unknown option"},
        {{"kexora", "-"}, 2, "", "kexora: unexpected argument \"-\""},
        {{"kexora", "lesson.txt"}, 2, "", "kexora: unexpected argument"},
        {{"kexora", "-display"}, 2, "", "kexora: the option \"-display\" needs a value"},
        {{"kexora", "--bogus", "--version"}, 2, "", "kexora: unknown option"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(AnswerCommandLine(c.Arguments, out, err), c.Code) << c.Arguments.back();
        // rfind(prefix, 0) == 0 is a prefix test. An empty prefix always matches, so the -1 cases
        // rely on the check below for an empty error stream.
        EXPECT_EQ(out.str().rfind(c.Output, 0), 0u) << out.str();
        EXPECT_EQ(err.str().rfind(c.Error, 0), 0u) << err.str();
        if (c.Code == 2) {
            EXPECT_NE(err.str().find("Usage: kexora"), std::string::npos) << err.str();
        } else {
            EXPECT_EQ(err.str(), "");
        }
    }
    std::ostringstream out;
    // The error stream is left out here, so AnswerCommandLine has a default for it.
    AnswerCommandLine({"kexora", "--version"}, out);
    // The whole output must be the exact version line with its trailing newline.
    EXPECT_EQ(out.str(), "kexora " + ProgramVersion().toStdString() + "\n");
}

} // namespace
