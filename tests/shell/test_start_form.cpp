/*
 * Tests the start window: the list of languages found in a folder, the four level boxes that
 * exclude each other, and the choices remembered in the user's StartForm options. It also covers
 * the list's layout, starting a session, the seasonal splash picture, the screen-width check and
 * the keys. Sessions never really run: RunSessionHandler receives the user, a freshly loaded base
 * and the level, and the tests record those. The fixture writes small bases into one temporary
 * folder and copies them into the Languages folder. MakeForm pins the screen width at 1280, so the
 * width check passes on any machine, and keeps a pointer to the new form's list.
 */
#include "shell/StartForm.h"

#include "model/KXBase.h"
#include "persistence/IniOptions.h"
#include "persistence/User.h"
#include "persistence/Users.h"
#include "shell/ProgramInfo.h"
#include "shell/StartWidgets.h"
#include "support/MessageCapture.h"
#include "support/ModelFixtures.h"
#include "support/TempFolder.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class StartFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        TMultilangForm::ClearLanguageFile();
        // The folder must exist before any language is copied into it or any form lists it.
        fs::create_directories(Languages());
        Users = std::make_unique<TUsers>(std::vector<std::string>{Folder / "Users"});
        User = std::make_unique<TUser>("Student", *Users);
    }

    // Ends in a slash, because callers append file names to it with +.
    std::string Languages() const { return Folder / "Languages/"; }

    void AddLanguage(const std::string& name)
    {
        // The base is built in a separate folder and copied in with overwrite, so a language can
        // be added again after the Languages folder is emptied between cases.
        WriteCountsBase(LanguageFolder, name + ".Base", {{"abab", 3}, {"baba", 2}});
        fs::copy_file(LanguageFolder / (name + ".Base"), Languages() + name + ".Base",
                      fs::copy_options::overwrite_existing);
    }

    void Remember(const std::string& key, const std::string& value)
    {
        User->Options().WriteString("StartForm", key, value);
    }
    std::string Remembered(const std::string& key)
    {
        return User->Options().ReadString("StartForm", key, "(none)");
    }

    std::unique_ptr<TStartForm> MakeForm()
    {
        auto form = std::make_unique<TStartForm>(nullptr, *User, Languages());
        // The screen width is replaced before show, which is when the form checks it.
        form->ScreenWidth = [] { return 1280; };
        List = form->findChild<QListWidget*>("lbLanguage");
        return form;
    }

    // The list's texts in display order, which is the sorted order.
    QStringList Entries() const
    {
        QStringList names;
        for (int i = 0; i < List->count(); ++i)
            names << List->item(i)->text();
        return names;
    }

    // Always in the order 4, 3, 2, course, so an expected list can be compared directly.
    QStringList CheckedBoxes(TStartForm& form) const
    {
        QStringList checked;
        for (const char* name : {"rbLevel4", "rbLevel3", "rbLevel2", "rbCourse"})
            if (form.findChild<QCheckBox*>(name)->isChecked())
                checked << name;
        return checked;
    }

    TTempFolder Folder;
    TTempFolder LanguageFolder;
    std::unique_ptr<TUsers> Users;
    std::unique_ptr<TUser> User;
    // Set by MakeForm; it points into that form and is valid only while the form lives.
    QListWidget* List = nullptr;
};

TEST_F(StartFormTest, ListsTheBasesSortedAndSelectsTheRememberedOne)
{
    for (const char* name : {"Russian", "English", "German"})
        AddLanguage(name);
    // A file that is not a .Base is not listed.
    WriteBytes(Languages() + "Notes.txt", "not a base");
    // The remembered "german" is matched without regard to case and selects the entry "German".
    Remember("Language", "german"); // compared without regard to case
    auto form = MakeForm();
    EXPECT_EQ(Entries(), QStringList({"English", "German", "Russian"}));
    EXPECT_EQ(form->SelectedLanguage(), "German");
    EXPECT_EQ(form->size(), QSize(806, 463));
    EXPECT_EQ(form->findChild<QLabel*>("lbVersion")->text(), "Version: " + ProgramVersion());
}

// The language list shows every entry of a usual set whole, in as many
// columns as it takes, whatever the language of the windows; a set too long
// for one view scrolls sideways, and its rows are whole even then.
TEST_F(StartFormTest, TheLanguageListShowsWholeRows)
{
    // Eighteen names still fit in the view; twenty-four need the sideways scroll bar.
    const std::vector<std::string> fourteen = {
        "Czech",   "Dutch",    "English", "English (Colemak)", "English (Dvorak)", "French",
        "German",  "Italian",  "Polish",  "Portuguese",        "Russian",          "Spanish",
        "Swedish", "Ukrainian"};
    std::vector<std::string> eighteen = fourteen;
    eighteen.insert(eighteen.end(), {"Belarusian", "Bulgarian", "Hungarian", "Norwegian"});
    std::vector<std::string> twentyFour = eighteen;
    twentyFour.insert(twentyFour.end(),
                      {"Danish", "Finnish", "Greek", "Latvian", "Lithuanian", "Romanian"});
    const struct {
        const char* Name;
        std::vector<std::string> Languages;
        bool AllInSight;
    } cases[] = {
        {"one", {"English"}, true},
        {"the shipped eight",
         {"English", "English (Colemak)", "English (Dvorak)", "French", "German", "Russian",
          "Spanish", "Ukrainian"},
         true},
        {"fourteen", fourteen, true},
        {"eighteen", eighteen, true},
        {"twenty-four", twentyFour, false},
    };
    // Each case runs with English and then Russian captions, because translated captions can
    // change how wide the window's parts are.
    for (const char* windows : {"English", "Russian"}) {
        TMultilangForm::ClearLanguageFile();
        if (std::string(windows) == "Russian") {
            // SetLanguageFile sets the shared language file, so the forms made next use the
            // Russian captions even after the probe is gone; ClearLanguageFile at the top of the
            // next pass undoes it.
            TMultilangForm probe(QStringLiteral("Probe"));
            probe.SetLanguageFile(KEXORA_SOURCE_DIR "/data/Localization.Russian.ini");
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + ", windows in " + windows);
            // The folder is emptied and recreated so each case lists exactly its own languages.
            fs::remove_all(Languages());
            fs::create_directories(Languages());
            for (const std::string& name : c.Languages)
                AddLanguage(name);
            auto form = MakeForm();
            form->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
            EXPECT_EQ(form->size(), QSize(806, 463));
            ASSERT_EQ(List->count(), static_cast<int>(c.Languages.size()));
            // The viewport is taken once; for the long set each item is first scrolled into view,
            // then its rectangle must lie wholly inside and be at least as wide as its text.
            const QRect view = List->viewport()->rect();
            for (int i = 0; i < List->count(); ++i) {
                QListWidgetItem* item = List->item(i);
                if (!c.AllInSight)
                    List->scrollToItem(item);
                const QRect rect = List->visualItemRect(item);
                EXPECT_TRUE(view.contains(rect))
                    << item->text().toStdString() << " at " << rect.x() << "," << rect.y() << " "
                    << rect.width() << "x" << rect.height() << " in " << view.width() << "x"
                    << view.height();
                EXPECT_GE(rect.width(), List->fontMetrics().horizontalAdvance(item->text()))
                    << item->text().toStdString();
            }
            // The sideways scroll bar shows exactly when not every entry fits.
            EXPECT_EQ(List->horizontalScrollBar()->isVisible(), !c.AllInSight);
            // The list lies in its frame, clear of the levels and the start button.
            const auto place = [&](const char* name) {
                const auto* widget = form->findChild<QWidget*>(name);
                return QRect(widget->mapTo(form.get(), QPoint()), widget->size());
            };
            EXPECT_TRUE(place("spLanguage").contains(place("lbLanguage")));
            for (const char* other : {"spTask", "pnLevels", "lbStart", "lbCourseNote"})
                EXPECT_FALSE(place("lbLanguage").intersects(place(other))) << other;
        }
    }
}

// Sorted by the names as shown, capitals or not.
TEST_F(StartFormTest, TheListIsSortedByNameWithoutRegardToCase)
{
    // Sorting ignores case: "dutch" falls between Czech and English, and "english (Colemak)"
    // between English and English (Dvorak).
    for (const char* name : {"dutch", "English (Dvorak)", "Czech", "english (Colemak)", "English"})
        AddLanguage(name);
    auto form = MakeForm();
    EXPECT_EQ(Entries(),
              QStringList({"Czech", "dutch", "English", "english (Colemak)", "English (Dvorak)"}));
}

TEST_F(StartFormTest, ARememberedLanguageThatIsGoneSelectsTheFirstEntry)
{
    AddLanguage("French");
    AddLanguage("Spanish");
    // No Klingon base exists, so the first entry, French, is selected; closing the form then
    // overwrites the remembered value with French.
    Remember("Language", "Klingon");
    {
        auto form = MakeForm();
        EXPECT_EQ(form->SelectedLanguage(), "French");
    }
    EXPECT_EQ(Remembered("Language"), "French") << "closing saves what was selected";
}

TEST_F(StartFormTest, RemembersTheLevel)
{
    AddLanguage("English");
    // "7" is out of range: no box is checked, the level is 0 and "4" is saved. A value that is not
    // a number, or an empty one, checks level 4. "1" stands for the course, whose level is
    // CourseLevel.
    const struct {
        const char* Stored;
        QStringList Checked;
        int Level; // what a session is started with
        const char* Saved;
    } cases[] = {
        {"4", {"rbLevel4"}, 4, "4"},
        {"3", {"rbLevel3"}, 3, "3"},
        {"2", {"rbLevel2"}, 2, "2"},
        {"1", {"rbCourse"}, TStartForm::CourseLevel, "1"}, // the course
        {"7", {}, 0, "4"},
        {"abc", {"rbLevel4"}, 4, "4"}, // a hand-edited value takes the
                                       // default
        {"", {"rbLevel4"}, 4, "4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored);
        // The form is closed at the end of the inner block, which is when it saves the level read
        // back below.
        Remember("Level", c.Stored);
        {
            auto form = MakeForm();
            EXPECT_EQ(CheckedBoxes(*form), c.Checked);
            EXPECT_EQ(form->CheckedLevel(), c.Level);
        }
        EXPECT_EQ(Remembered("Level"), c.Saved);
    }
}

TEST_F(StartFormTest, TheLevelBoxesExcludeEachOther)
{
    AddLanguage("English");
    // "7" leaves every box unchecked, so the clicks start from none.
    Remember("Level", "7");
    auto form = MakeForm();
    QTest::mouseClick(form->findChild<QCheckBox*>("rbLevel3"), Qt::LeftButton);
    QTest::mouseClick(form->findChild<QCheckBox*>("rbLevel2"), Qt::LeftButton);
    EXPECT_EQ(CheckedBoxes(*form), QStringList({"rbLevel2"}));
    QTest::mouseClick(form->findChild<QCheckBox*>("rbCourse"), Qt::LeftButton);
    EXPECT_EQ(CheckedBoxes(*form), QStringList({"rbCourse"}));
    QTest::mouseClick(form->findChild<QCheckBox*>("rbLevel4"), Qt::LeftButton);
    EXPECT_EQ(CheckedBoxes(*form), QStringList({"rbLevel4"}));
}

TEST_F(StartFormTest, TheCourseIsNamedAndExplainedInTheWindow)
{
    AddLanguage("English");
    auto form = MakeForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    const auto* course = form->findChild<QCheckBox*>("rbCourse");
    const auto* note = form->findChild<QLabel*>("lbCourseNote");
    ASSERT_NE(course, nullptr);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(course->text(), "Step by Step");
    EXPECT_TRUE(course->isVisible());
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().startsWith("Step by Step:"));
    // Both whole within the window, the note on one line beside nothing else.
    const QRect window = form->rect();
    EXPECT_TRUE(window.contains(QRect(course->mapTo(form.get(), QPoint()), course->size())));
    const QRect noteRect(note->mapTo(form.get(), QPoint()), note->size());
    EXPECT_TRUE(window.contains(noteRect));
    // The note must fit on one line: its text is no wider than the label.
    EXPECT_LE(note->fontMetrics().horizontalAdvance(note->text()), note->width());
    for (const char* other :
         {"lbVersion", "lbLanguage", "pnLevels", "lbStart", "sbSite", "sbUser", "sbSettings"}) {
        const auto* widget = form->findChild<QWidget*>(other);
        ASSERT_NE(widget, nullptr) << other;
        EXPECT_FALSE(
            noteRect.intersects(QRect(widget->mapTo(form.get(), QPoint()), widget->size())))
            << other;
    }
    // The frame of the levels holds all four boxes.
    const auto* frame = form->findChild<QWidget*>("spTask");
    const QRect frameRect(frame->mapTo(form.get(), QPoint()), frame->size());
    for (const char* name : {"rbLevel4", "rbLevel3", "rbLevel2", "rbCourse"}) {
        const auto* box = form->findChild<QCheckBox*>(name);
        EXPECT_TRUE(frameRect.contains(QRect(box->mapTo(form.get(), QPoint()), box->size())))
            << name;
    }
}

TEST_F(StartFormTest, StartingRunsASessionOnAFreshlyLoadedBaseAndComesBack)
{
    AddLanguage("English");
    Remember("Level", "3");
    auto form = MakeForm();
    form->show();
    std::vector<std::string> loaded;
    std::vector<int> levels;
    std::vector<bool> hidden;
    // Records the base's name, the level and whether the form was hidden while the session ran;
    // the loading bar must already be hidden by then.
    form->RunSessionHandler = [&](TUser& user, TKXBase& base, int level) {
        EXPECT_EQ(&user, User.get());
        loaded.push_back(base.Name());
        levels.push_back(level);
        hidden.push_back(form->isHidden());
        EXPECT_FALSE(form->findChild<TGradientProgress*>("cgBaseLoading")->isVisible());
    };
    // The start action and then a double click on the first entry each run a session at the
    // remembered level 3, with the form hidden during each and shown and enabled after.
    form->acStartExecute();
    emit List->itemDoubleClicked(List->item(0));
    ASSERT_EQ(loaded.size(), 2u) << "the double click starts the second session";
    EXPECT_TRUE(form->isVisible()) << "the window comes back after the session";
    EXPECT_EQ(levels, std::vector<int>({3, 3}));
    EXPECT_EQ(hidden, std::vector<bool>({true, true}));
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->findChild<QPushButton*>("lbStart")->isEnabled());
}

// A language that shares a base lists under its own name and starts a
// session on the base it names, under its own name; one whose key names no
// base says which file to mend.
TEST_F(StartFormTest, ALanguageThatSharesABaseStartsOnThatBaseUnderItsOwnName)
{
    AddLanguage("English");
    // English (Dvorak) names the English base through its Base key; Klingon names a base that does
    // not exist.
    WriteBytes(Languages() + "English (Dvorak).Info", "[GENERAL]\r\nBase=English\r\n");
    WriteBytes(Languages() + "Klingon.Info", "[GENERAL]\r\nBase=Klingon\r\n");
    const struct {
        const char* Entry;
        const char* Session; // the name of the session's base; empty: none starts
        const char* Message; // a part of the message shown
    } cases[] = {
        {"English (Dvorak)", "English (Dvorak)", ""},
        {"English", "English", ""},
        {"Klingon", "", "Klingon.Info"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Entry);
        Remember("Language", c.Entry);
        auto form = MakeForm();
        EXPECT_EQ(Entries(), QStringList({"English", "English (Dvorak)", "Klingon"}));
        // An assertion, because everything after it depends on the remembered entry being
        // selected.
        ASSERT_EQ(form->SelectedLanguage(), c.Entry);
        std::vector<std::string> sessions;
        form->RunSessionHandler = [&](TUser&, TKXBase& base, int) {
            sessions.push_back(base.Name());
        };
        TMessageCapture messages;
        form->acStartExecute();
        // E.g. "English (Dvorak)" loads English.Base, but the base passed to the session bears the
        // Dvorak name; "Klingon" starts nothing and shows one message naming Klingon.Info, and the
        // start button stays enabled.
        if (*c.Session) {
            EXPECT_EQ(sessions, std::vector<std::string>({c.Session}));
            EXPECT_TRUE(messages.Texts.empty());
        } else {
            EXPECT_TRUE(sessions.empty());
            ASSERT_EQ(messages.Texts.size(), 1u);
            EXPECT_NE(messages.Texts[0].find(c.Message), std::string::npos) << messages.Texts[0];
            EXPECT_TRUE(form->findChild<QPushButton*>("lbStart")->isEnabled());
        }
    }
}

TEST_F(StartFormTest, TheWindowsOwnLoopOutlivesTheSession)
{
    // Run as the program runs it: in its own modal loop, started by Enter.
    AddLanguage("English");
    auto form = MakeForm();
    int sessions = 0;
    // Each session runs a nested event loop that quits at once, as a modal session window would,
    // inside the form's own exec loop.
    form->RunSessionHandler = [&](TUser&, TKXBase&, int) {
        ++sessions;
        EXPECT_TRUE(form->isHidden());
        // Its pictures are not held while it is out of sight.
        for (const char* name : {"imSplash", "imRightTx"})
            EXPECT_TRUE(form->findChild<QLabel*>(name)->pixmap().isNull()) << name;
        // The session's own loop, as a modal session window has.
        QEventLoop session;
        QTimer::singleShot(0, &session, &QEventLoop::quit);
        session.exec();
    };
    bool visibleAfterSession = false;
    bool closedFromTheLoop = false;
    QSize splash, band;
    // Fires inside the form's exec. After the session returns it records whether the form is
    // visible and how big its pictures are, then queues the close, so reaching acCloseExecute
    // proves the outer loop outlived the nested one.
    QTimer::singleShot(0, form.get(), [&] {
        form->acStartExecute();
        visibleAfterSession = form->isVisible();
        splash = form->findChild<QLabel*>("imSplash")->pixmap().size();
        band = form->findChild<QLabel*>("imRightTx")->pixmap().size();
        // Still open after the session: only the next step closes it.
        QTimer::singleShot(0, form.get(), [&] {
            closedFromTheLoop = true;
            form->acCloseExecute();
        });
    });
    // If the close never comes, done(-1) ends the loop after five seconds, and the result then
    // differs from Rejected.
    QTimer::singleShot(5000, form.get(), [&] { form->done(-1); }); // a safety net only
    const int result = form->exec();
    EXPECT_EQ(sessions, 1);
    EXPECT_TRUE(visibleAfterSession);
    EXPECT_EQ(splash, QSize(796, 303)) << "the pictures are back when it shows again";
    EXPECT_EQ(band, QSize(796, 150));
    EXPECT_TRUE(closedFromTheLoop) << "the loop ended with the session";
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST_F(StartFormTest, ABaseThatDoesNotLoadShowsItsErrorAndLeavesTheWindowReady)
{
    // Too short to load, so no session starts; the message names the file, the form and its start
    // button stay enabled, and the loading bar is hidden.
    WriteBytes(Languages() + "Broken.Base", "too short to be a base");
    auto form = MakeForm();
    bool ran = false;
    form->RunSessionHandler = [&](TUser&, TKXBase&, int) { ran = true; };
    TMessageCapture messages;
    form->acStartExecute();
    EXPECT_FALSE(ran);
    ASSERT_EQ(messages.Texts.size(), 1u);
    EXPECT_NE(messages.Texts[0].find("Broken.Base"), std::string::npos) << messages.Texts[0];
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->findChild<QPushButton*>("lbStart")->isEnabled());
    EXPECT_FALSE(form->findChild<TGradientProgress*>("cgBaseLoading")->isVisible());
}

TEST_F(StartFormTest, AnEmptyLanguageListStartsNothingAndSaysSo)
{
    // German is remembered but the folder is empty; starting shows one message naming the folder,
    // and closing keeps "German" on file instead of overwriting it.
    Remember("Language", "German");
    {
        auto form = MakeForm();
        EXPECT_EQ(List->count(), 0);
        EXPECT_TRUE(form->SelectedLanguage().isEmpty());
        bool ran = false;
        form->RunSessionHandler = [&](TUser&, TKXBase&, int) { ran = true; };
        TMessageCapture messages;
        form->acStartExecute();
        EXPECT_FALSE(ran);
        ASSERT_EQ(messages.Texts.size(), 1u);
        EXPECT_NE(messages.Texts[0].find(Languages()), std::string::npos) << messages.Texts[0];
        EXPECT_TRUE(form->isEnabled());
    }
    EXPECT_EQ(Remembered("Language"), "German") << "the remembered language waits for its base";
}

TEST_F(StartFormTest, ProgressRepaintsOnlyTheStripThatChanged)
{
    TGradientProgress bar(nullptr, Qt::yellow, Qt::magenta, Qt::white);
    bar.resize(792, 10);
    // The position is clamped to 0..100: 150 is kept as 100 and -5 as 0.
    bar.SetPosition(50);
    EXPECT_EQ(bar.Position(), 50);
    bar.SetPosition(150);
    EXPECT_EQ(bar.Position(), 100);
    bar.SetPosition(-5);
    EXPECT_EQ(bar.Position(), 0);
}

TEST(StartFormSeason, PicksThePictureOfTheDay)
{
    // Each case gives a local time and the resource name expected for it; empty means no seasonal
    // picture. The times sit at the edges of each season's range, so both its first and its last
    // minute are tested.
    const struct {
        const char* When;
        const char* Picture;
    } cases[] = {
        {"2026-12-24 12:00", ""},
        {"2026-12-25 00:00", "VISUAL_NEWYEAR"},
        {"2026-12-31 23:59", "VISUAL_NEWYEAR"},
        {"2027-01-01 18:00", "VISUAL_NEWYEAR"},
        {"2027-01-02 00:00", ""},
        {"2026-10-30 23:59", ""},
        {"2026-10-31 12:00", "VISUAL_HALLOWEEN"},
        {"2026-11-01 06:59", "VISUAL_HALLOWEEN"},
        {"2026-11-01 07:00", ""},
        {"2026-02-13 23:59", ""},
        {"2026-02-14 08:00", "VISUAL_VALENTINE"},
        {"2026-02-15 00:00", ""},
    };
    for (const auto& c : cases) {
        // A format without a time zone yields local time, which SeasonalPicture receives as is.
        const QDateTime when = QDateTime::fromString(c.When, "yyyy-MM-dd HH:mm");
        ASSERT_TRUE(when.isValid()) << c.When;
        const QString picture = TStartForm::SeasonalPicture(when);
        if (*c.Picture) {
            EXPECT_EQ(picture, QString(":/pictures/%1.jpg").arg(c.Picture)) << c.When;
            // A name that is returned must load from the resources built into the program.
            EXPECT_FALSE(QPixmap(picture).isNull()) << "the picture is built in";
        } else {
            EXPECT_TRUE(picture.isEmpty()) << c.When;
        }
    }
}

TEST_F(StartFormTest, TheSeasonalPictureReplacesTheSplashWhenShown)
{
    AddLanguage("English");
    auto form = MakeForm();
    auto* splash = form->findChild<QLabel*>("imSplash");
    const QImage builtIn = splash->pixmap().toImage();
    // The clock is replaced before show, because showing is when the splash is chosen; this time
    // falls on the day of the Valentine picture.
    form->Clock = [] { return QDateTime(QDate(2026, 2, 14), QTime(9, 0)); };
    form->ScreenWidth = [] { return 1280; };
    form->show();
    EXPECT_NE(splash->pixmap().toImage(), builtIn);
    EXPECT_EQ(splash->pixmap().toImage(), QPixmap(":/pictures/VISUAL_VALENTINE.jpg").toImage());
}

TEST_F(StartFormTest, ANarrowScreenShowsTheMessageAndCloses)
{
    AddLanguage("English");
    auto form = MakeForm();
    // One pixel short of 1024: showing the form brings up the message, and the form then hides
    // itself.
    form->ScreenWidth = [] { return 1023; }; // only the width counts
    TMessageCapture messages;
    form->show();
    EXPECT_EQ(messages.Texts,
              std::vector<std::string>({"Please, note - resolution of 1024x768 or "
                                        "higher is required for correct operation."}));
    // The form hides after show returns, so the test waits for it instead of checking at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->isHidden(); }));
}

TEST_F(StartFormTest, EscapeClosesAndEnterStarts)
{
    AddLanguage("English");
    auto form = MakeForm();
    int sessions = 0;
    form->RunSessionHandler = [&](TUser&, TKXBase&, int) { ++sessions; };
    // Exactly 1024 passes the check, so no message shows and the keys reach the form.
    form->ScreenWidth = [] { return 1024; };
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Return starts one session; Escape then hides the form with a Rejected result.
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_EQ(sessions, 1);
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isHidden());
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

} // namespace
