/*
 * Checks each shipped translation file against the windows it translates. Keys parses a file into
 * its sections and key names. The parameterised test installs the file as the program folder's
 * Localization.ini, builds the main window so that file becomes active, then builds each window.
 * CheckSection confirms that every key names a child object, a chart item or a known message. Spot
 * checks of translated texts, the charset, the status bar layout and a title's width follow, with
 * extra checks for the Russian file. SetUp and TearDown clear the process-wide language file so
 * each instance starts without one.
 */
#include "model/KXBase.h"
#include "persistence/IniDocument.h"
#include "persistence/IniFile.h"
#include "persistence/User.h"
#include "persistence/Users.h"
#include "session/KXStatusBar.h"
#include "session/KXTaskStatisticVisualizer.h"
#include "session/SessionForm.h"
#include "shell/AboutForm.h"
#include "shell/IntroductionForm.h"
#include "shell/MainForm.h"
#include "shell/SettingsForm.h"
#include "shell/StartForm.h"
#include "statistics_viewer/UserStatisticForm.h"
#include "support/MessageCapture.h"
#include "support/ModelFixtures.h"
#include "support/TempFolder.h"
#include "ui/LoginForm.h"

#include <QAbstractButton>
#include <QChart>
#include <QComboBox>
#include <QGraphicsObject>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

// The shipped translations live in the source tree's data folder, whose path comes from a
// build-time macro.
const std::string Data = KEXORA_SOURCE_DIR "/data/";

// The sections and keys of a language file, as written (comments skipped).
std::map<std::string, std::vector<std::string>> Keys(const std::string& file)
{
    std::map<std::string, std::vector<std::string>> keys;
    std::ifstream in(file);
    std::string line, section;
    while (std::getline(in, line)) {
        // A UTF-8 byte order mark is stripped, so the first section header is still seen as
        // starting with '['.
        if (line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        if (line.empty() || line[0] == ';')
            continue;
        // The section name is the text between '[' and the first ']'. keys[section] makes an entry
        // even for a section with no keys, so it still counts as present.
        if (line[0] == '[') {
            section = line.substr(1, line.find(']') - 1);
            keys[section];
        } else if (const auto equals = line.find('='); equals != std::string::npos) {
            // The key is everything before the first '='. Keys above any header land under the
            // empty section name, and lines with no '=' are ignored.
            keys[section].push_back(line.substr(0, equals));
        }
    }
    return keys;
}

class LanguageFilesTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        TMultilangForm::ClearLanguageFile();
        // A fresh users store and a user named "Student" are made in the temporary folder. The
        // start window's user text is later checked against that name.
        Users = std::make_unique<TUsers>(std::vector<std::string>{Folder / "Users"});
        User = std::make_unique<TUser>("Student", *Users);
    }
    void TearDown() override { TMultilangForm::ClearLanguageFile(); }

    // Every key of the window's section names a part of the window or one of
    // its messages.
    void CheckSection(TMultilangForm& form, const std::vector<std::string>& keys)
    {
        for (const std::string& key : keys) {
            SCOPED_TRACE(form.objectName().toStdString() + "/" + key);
            // Caption is the window title, which has no child object to match.
            if (key == "Caption")
                continue;
            // The 8 characters skipped are the length of "Message.". The test treats a text ending
            // in "' not exist!" as GetMessage's answer for a name the window does not know.
            if (key.rfind("Message.", 0) == 0) {
                const QString name = QString::fromStdString(key.substr(8));
                EXPECT_FALSE(form.GetMessage(name).endsWith("' not exist!"));
                continue;
            }
            // Other keys have the form Component.Property, and only the part before the first dot
            // must exist. A key without a dot is taken whole.
            const QString component = QString::fromStdString(key.substr(0, key.find('.')));
            EXPECT_TRUE(HasPart(form, component));
        }
    }

    // A named child of the window, or a named item of one of its graphics
    // views (the statistics window's charts).
    static bool HasPart(const QWidget& form, const QString& name)
    {
        // Direct children are searched first. Then every item of each graphics view's scene is
        // searched; items that are not QGraphicsObjects have no name and are skipped.
        if (form.findChild<QObject*>(name))
            return true;
        for (const QGraphicsView* view : form.findChildren<QGraphicsView*>())
            if (view->scene())
                for (QGraphicsItem* item : view->scene()->items())
                    if (const QGraphicsObject* object = item->toGraphicsObject();
                        object && object->objectName() == name)
                        return true;
        return false;
    }

    TTempFolder Folder;
    std::unique_ptr<TUsers> Users;
    std::unique_ptr<TUser> User;
};

TEST_P(LanguageFilesTest, EveryKeyNamesAPartOfItsWindowAndTheTextsApply)
{
    const std::string file = Data + GetParam();
    ASSERT_TRUE(fs::is_regular_file(file));
    const auto keys = Keys(file);
    // These sections are required in every shipped file. UserStatisticForm is optional and is
    // checked further down only if present.
    for (const char* section : {"General", "MainForm", "LoginForm", "StartForm", "SessionForm",
                                "IntroductionForm", "AboutForm", "SettingsForm"})
        EXPECT_TRUE(keys.count(section)) << section;

    // The program folder holds the file under the active name.
    const std::string program = Folder / "program";
    fs::create_directories(program);
    // Under this name the file outranks the shipped ones, and the ASSERT below confirms the main
    // window chose it.
    fs::copy_file(file, program + "/Localization.ini");
    TMainForm main(program, Folder / "share/Kexora");
    main.StartTimer().stop();
    ASSERT_EQ(TMultilangForm::LanguageFile(), program + "/Localization.ini");

    TLoginForm login(std::make_unique<TUsers>(std::vector<std::string>{Folder / "Users"}));
    TStartForm start(nullptr, *User, Folder / "none");
    TIntroductionForm manual(User.get(), nullptr, Folder / "Manual.chm");
    TAboutForm about(User.get(), nullptr);
    TSettingsForm settings(*User, nullptr, TLanguageFolders{});
    CheckSection(login, keys.at("LoginForm"));
    CheckSection(start, keys.at("StartForm"));
    CheckSection(manual, keys.at("IntroductionForm"));
    CheckSection(about, keys.at("AboutForm"));
    CheckSection(settings, keys.at("SettingsForm"));

    // The session and the statistics window.
    WriteCountsBase(Folder, "Home.Base", {{"asdf", 5}, {"sdfa", 5}, {"dfas", 5}, {"fasd", 5}});
    // The session window needs a loaded base, so a small one with four entries is written first.
    TKXBase base;
    ASSERT_TRUE(base.Load(Folder.File("Home.Base")));
    TMessageCapture messages; // no sound device here
    TSessionForm session(User.get(), nullptr, &base);
    CheckSection(session, keys.at("SessionForm"));
    // Both status bar lines fit the bar with the widest values of a long
    // session: the right-aligned part does not run over the left one.
    for (const auto& [name, value] : {std::pair{"USERNAME", "Alexandrina"},
                                      {"MAX_PROQ_CPM", "1234"},
                                      {"MAX_PROQ_WPM", "246"},
                                      {"TASKS_COUNT", "999"},
                                      {"CHARS_COUNT", "99999"},
                                      {"TASKS_TIME", "999"},
                                      {"METRONOME_TEMPO", "999"}})
        session.StatusBar().setPlaceholder(name, value);
    // Each pass checks the line on show, then turns to the other line, so both are checked. A
    // negative Shift would mean the right-aligned part overlaps the left part.
    for (int line = 0; line < 2; ++line) {
        SCOPED_TRACE(session.StatusBar().text().toStdString());
        EXPECT_GE(session.StatusBar().LaidOutLine().Shift, 0);
        session.Execute(TSessionCommand::StatusBarTurn);
    }
    // The task's figures keep their places to fill.
    EXPECT_TRUE(session.TaskFigures().text().contains("[TASK_CPM]"));
    EXPECT_TRUE(session.TaskFigures().text().contains("[TASK_ERRORS]"));
    TUserStatisticForm statistics(*User, TStatisticLanguage{});
    if (keys.count("UserStatisticForm"))
        CheckSection(statistics, keys.at("UserStatisticForm"));

    // The expected texts are chosen by file name: any file whose name lacks "English" is checked
    // against the Russian texts.
    const bool english = std::string(GetParam()).find("English") != std::string::npos;
    EXPECT_EQ(login.findChild<QLabel*>("Label1")->text(),
              english ? "Choose a user:" : "Выберите пользователя:");
    EXPECT_EQ(start.findChild<QAbstractButton*>("lbStart")->text(), english ? "START" : "СТАРТ");
    EXPECT_EQ(start.findChild<QAbstractButton*>("sbUser")->text(),
              english ? "User: Student" : "Пользователь: Student");
    EXPECT_EQ(settings.windowTitle(), english ? "Settings" : "Настройки");
    EXPECT_TRUE(start.findChild<QLabel*>("lbVersion")
                    ->text()
                    .startsWith(english ? "Version: " : "Версия: "));
    // LanguageCharset reports the Charset value from the active file's [General] section.
    EXPECT_EQ(TMultilangForm::LanguageCharset(), english ? 0 : 204);
    if (!english) {
        EXPECT_TRUE(session.StatusBar().text().contains("Справка"));
        EXPECT_TRUE(session.TaskFigures().text().startsWith("Это задание: "));
        EXPECT_EQ(session.GetMessage("Finger.4"), "левый указательный палец");
        EXPECT_EQ(session.StatisticPanel().TempoCaption, "Темп");
        const auto* range = statistics.findChild<QComboBox*>("cbRange");
        EXPECT_EQ(range->itemText(0), "Последнее занятие");
        EXPECT_EQ(range->currentIndex(), 0);
        EXPECT_EQ(statistics.UpperChart()->title(), "Мастерство (зн/мин) / Темп (уд/мин)");
        EXPECT_FALSE(statistics.IsLoading());
    }
    // A translated title is as wide as its text.
    auto* title = start.findChild<QLabel*>("lbTaskTitle");
    // horizontalAdvance is the pixel width of the text in the label's font, so a narrower label
    // would clip the translated title.
    EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(title->text()));
}

// Each shipped file runs the whole test as its own instance, with the file name as the parameter.
INSTANTIATE_TEST_SUITE_P(Shipped, LanguageFilesTest,
                         testing::Values("Localization.English.ini", "Localization.Russian.ini"));

} // namespace
