// The step-by-step course in a session: a fresh user types tasks through the
// key route, a letter unlocks after mastery, and the progress is kept in the
// profile for the next session.
#include "session/SessionForm.h"

#include "keyboard/KXKeyboard.h"
#include "keyboard/KeyHint.h"
#include "model/Course.h"
#include "model/KXBase.h"
#include "model/Task.h"
#include "persistence/IniOptions.h"
#include "persistence/User.h"
#include "persistence/Users.h"
#include "platform/Folders.h"
#include "session/CourseStore.h"
#include "session/KXStatusBar.h"
#include "session/StatusMarkup.h"
#include "support/KeyDriver.h"
#include "support/MessageCapture.h"
#include "support/ModelFixtures.h"
#include "support/TempFolder.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Scan codes of the letters and the space on the built-in layout.
const std::map<char, int> ScanCodes = {
    {'a', 30}, {'s', 31}, {'d', 32}, {'f', 33}, {'g', 34}, {'h', 35}, {'j', 36},
    {'k', 37}, {'l', 38}, {'t', 20}, {'e', 18}, {'n', 49}, {' ', 57},
};

// A base whose home-row letters make words of their own, then h joins them;
// no layout file lies beside it, so the built-in keyboard stands.
class SessionCourseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string home = "as df jk la sd fl ja dk sa kl fj ";
        const std::string withH = "ha sh dh fh jh ah has dash lash ";
        WriteCountsBase(Folder, "Home.Base",
                        CountWindows(home + home + withH + withH + "the end "));
        ASSERT_TRUE(Base.Load(Folder.File("Home.Base"))) << Base.ErrorText();
        Users = std::make_unique<TUsers>(std::vector<std::string>{Folder.File("Users")});
        User = std::make_unique<TUser>("Ann", *Users);
    }
    void TearDown() override
    {
        Keys.reset();
        Form.reset();
    }

    // What the start window does for the course, then the window shown.
    void Open()
    {
        Form = std::make_unique<TSessionForm>(User.get(), nullptr, &Base);
        Form->StartCourse();
        Form->Task().NewTask();
        Form->show();
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        Keys = std::make_unique<TKeyDriver>(Form->windowHandle());
    }

    TCourseProgress& Progress() { return Form->Course()->Progress(); }

    // Types the rest of the task, right, through the key route.
    void TypeTask()
    {
        const std::string text = Form->Task().Text();
        for (std::size_t i = static_cast<std::size_t>(Form->Task().Position()); i < text.size();
             ++i) {
            const int code = ScanCodes.at(text[i]);
            // With the hint at once, the key to press is the one lit.
            if (Form->Keyboard().Hint().Mode() == THintMode::AtOnce)
                ASSERT_EQ(Form->Keyboard().Hint().Lit().Key, code) << "at " << i << " of " << text;
            Keys->Press(code, 0, QString(QChar(text[i])));
            Keys->Release(code);
        }
    }
    std::string CourseLine() { return Form->TaskFigures().getPlaceholder("COURSE").toStdString(); }
    // What the strip of the task's figures draws.
    std::string FiguresDrawn()
    {
        std::string text;
        for (const auto& run : Form->TaskFigures().LaidOutLine().Runs)
            text += run.Text.toStdString();
        return text;
    }

    TTempFolder Folder;
    TMessageCapture Messages;
    TKXBase Base;
    std::unique_ptr<TUsers> Users;
    std::unique_ptr<TUser> User;
    std::unique_ptr<TSessionForm> Form;
    std::unique_ptr<TKeyDriver> Keys;
};

} // namespace

TEST_F(SessionCourseTest, ALetterUnlocksAfterMasteryAndTheProgressOutlivesTheSession)
{
    Open();
    ASSERT_NE(Form->Course(), nullptr);
    // The learner asks for the hint at once: F7 from the fresh profile's
    // delayed hint goes to off, then to at once.
    Keys->Tap(65);
    Keys->Tap(65);
    ASSERT_EQ(Form->Keyboard().Hint().Mode(), THintMode::AtOnce);
    const std::string order = Progress().Order().Chars();
    // The home keys first, then the rest of their row.
    EXPECT_EQ(std::string(order.begin(), order.begin() + 7).find_first_not_of("asdfjkl"),
              std::string::npos)
        << order;
    ASSERT_EQ(order[7], 'h');
    EXPECT_EQ(Progress().UnlockedCount(), 7);
    const std::string total = std::to_string(order.size());
    EXPECT_NE(CourseLine().find(">7<"), std::string::npos) << CourseLine();
    EXPECT_NE(CourseLine().find(">" + total + "<"), std::string::npos) << CourseLine();
    EXPECT_EQ(CourseLine().find("new"), std::string::npos); // nothing unlocked yet
    // Shown in the strip of the task's figures under the keyboard.
    EXPECT_NE(FiguresDrawn().find("Course: 7 of " + total), std::string::npos) << FiguresDrawn();
    EXPECT_TRUE(Form->TaskFigures().isVisible());

    // Type tasks, all right and quick, until h joins; every text keeps to
    // the letters unlocked when it was made.
    int tasks = 0;
    ASSERT_FALSE(Form->Task().Text().empty()) << Form->Task().Generator().ErrorText();
    ASSERT_TRUE(Form->isActiveWindow());
    ASSERT_TRUE(Form->Keyboard().Enabled);
    while (Progress().UnlockedCount() == 7 && tasks < 40) {
        const std::string text = Form->Task().Text();
        ASSERT_EQ(text.find_first_not_of("asdfjkl "), std::string::npos) << text;
        TypeTask();
        ++tasks;
    }
    const auto state = [&] {
        std::string s;
        for (char ch : order.substr(0, 7))
            s += std::string(1, ch) + ":" + std::to_string(Progress().Recent(ch).size()) +
                 (Progress().Mastered(ch) ? "+ " : "- ") +
                 TCourseProgress::FormatStrokes(Progress().Recent(ch)) + "\n";
        return s;
    };
    ASSERT_EQ(Progress().UnlockedCount(), 8) << "after " << tasks << " tasks\n" << state();
    EXPECT_EQ(Form->TasksCount(), tasks);
    EXPECT_TRUE(Form->Task().Unlocked());
    EXPECT_EQ(Progress().Newest(), 'h');
    EXPECT_NE(Form->Task().Text().find('h'), std::string::npos) << Form->Task().Text();
    EXPECT_NE(CourseLine().find(">8<"), std::string::npos) << CourseLine();
    EXPECT_NE(CourseLine().find(">h<"), std::string::npos) << CourseLine();
    for (char ch : std::string("asdfjkl"))
        EXPECT_TRUE(Progress().Mastered(static_cast<std::uint8_t>(ch))) << ch;

    // The progress is in the profile as soon as the task is done.
    {
        TIniOptions profile(User->Options().GetFileName(), false);
        const std::string section = CourseStore::Section("Home");
        EXPECT_EQ(section, "Course.Home");
        EXPECT_EQ(profile.ReadInteger(section, "Unlocked", 0), 8);
        const auto strokes =
            TCourseProgress::ParseStrokes(profile.ReadString(section, "Char.97", ""));
        EXPECT_EQ(strokes.size(), 20u);
    }
    // The tasks of the course are logged like any others.
    EXPECT_TRUE(fs::exists(fs::path(User->GetFolder()) / "Home" / "Statistic"));

    // A quarter of a task with h, then the session ends and a new one begins: the
    // count, the newest letter and every letter's keystrokes carry over.
    const auto aStrokes = Progress().Recent('a');
    const std::string text = Form->Task().Text();
    const std::size_t half = text.size() / 4;
    for (std::size_t i = 0; i < half; ++i) {
        Keys->Press(ScanCodes.at(text[i]), 0, QString(QChar(text[i])));
        Keys->Release(ScanCodes.at(text[i]));
    }
    const auto hStrokes = Progress().Recent('h');
    Keys.reset();
    Form.reset();

    Open();
    EXPECT_EQ(Form->Keyboard().Hint().Mode(), THintMode::AtOnce);
    EXPECT_EQ(Progress().UnlockedCount(), 8);
    EXPECT_EQ(Progress().Newest(), 'h');
    EXPECT_EQ(Progress().Recent('a').size(), aStrokes.size());
    EXPECT_EQ(Progress().Recent('h').size(), hStrokes.size());
    EXPECT_TRUE(Progress().Mastered('a'));
    EXPECT_NE(CourseLine().find(">h<"), std::string::npos) << CourseLine();
    EXPECT_EQ(Form->Task().Text().find_first_not_of("asdfjklh "), std::string::npos)
        << Form->Task().Text();
}

TEST_F(SessionCourseTest, ASessionOfFreeTextsShowsNoCourse)
{
    Form = std::make_unique<TSessionForm>(User.get(), nullptr, &Base);
    Form->Task().NewTask();
    EXPECT_EQ(Form->Course(), nullptr);
    // Nothing of the course is drawn, not even the name of its place.
    EXPECT_EQ(FiguresDrawn().find("ourse"), std::string::npos) << FiguresDrawn();
    EXPECT_EQ(FiguresDrawn().find("COURSE"), std::string::npos) << FiguresDrawn();
    Form.reset();
    TIniOptions profile(User->Options().GetFileName(), false);
    EXPECT_EQ(profile.ReadString("Course.Home", "Unlocked", ""), "");
}

TEST_F(SessionCourseTest, AnAccentedLetterTypedWithAltGrJoinsTheCourseAndTheStrip)
{
    // Polish types ą with AltGr and A: once the course reaches it, the strip
    // names it in its own script and the texts bring it in.
    ASSERT_TRUE(Base.Load(ProgramFolder() + "Modules/Languages/Polish.Base")) << Base.ErrorText();
    const unsigned char a = 0xB9; // ą in code page 1250
    {
        Form = std::make_unique<TSessionForm>(User.get(), nullptr, &Base);
        Form->StartCourse();
        const std::string order = Progress().Order().Chars();
        const std::size_t at = order.find(static_cast<char>(a));
        ASSERT_NE(at, std::string::npos) << order;
        Form.reset();
        TIniOptions& options = User->Options();
        options.WriteInteger(CourseStore::Section("Polish"), "Unlocked", static_cast<int>(at) + 1);
        options.WriteInteger(CourseStore::Section("Polish"), "TasksSinceUnlock", 0);
    }
    Open();
    EXPECT_EQ(Progress().Newest(), a);
    EXPECT_NE(CourseLine().find(">ą<"), std::string::npos) << CourseLine();
    EXPECT_NE(FiguresDrawn().find("new: ą"), std::string::npos) << FiguresDrawn();
    std::string texts = Form->Task().Text();
    for (int i = 0; i < 3 && texts.find(static_cast<char>(a)) == std::string::npos; ++i) {
        Form->Task().NewTask();
        texts += Form->Task().Text();
    }
    EXPECT_NE(texts.find(static_cast<char>(a)), std::string::npos) << texts;
}
