/*
 * Tests the help-file reader, the help browser, the introduction window and its remembered
 * auto-show box, the about box and the site links. TChmFile opens a help file and hands out the
 * bytes stored under a path, plus a default topic. THelpBrowser shows pages under the chm: scheme
 * and fetches their pictures and style sheets through that reader. TIntroductionForm wraps a
 * browser and keeps the AutoShow value in the user's IntroductionForm options. Tests that open
 * modal windows close them from a 10 ms polling timer, so the blocking call returns and the test
 * goes on.
 */
#include "shell/AboutForm.h"
#include "shell/ChmFile.h"
#include "shell/HelpBrowser.h"
#include "shell/IntroductionForm.h"
#include "shell/ProgramInfo.h"
#include "shell/ShellActions.h"
#include "shell/Site.h"

#include "persistence/IniOptions.h"
#include "persistence/User.h"
#include "persistence/Users.h"
#include "support/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Help file kept in the source tree with two pages, a style sheet and a picture; every help test
// here reads it.
const std::string SmallManual = KEXORA_SOURCE_DIR "/tests/shell/data/Small.chm";

TEST(ChmFile, ReadsPagesPicturesAndTheDefaultTopic)
{
    TChmFile help(SmallManual);
    ASSERT_TRUE(help.IsOpen());
    EXPECT_EQ(help.DefaultTopic(), "/index.html");
    // Each case reads one path; "/images" names a folder, not a stored file, so it must give
    // nothing, as "/missing.html" does.
    const struct {
        const char* Path;
        const char* Contains; // empty: must not resolve
    } cases[] = {
        {"/index.html", "Small manual"}, {"second.html", "The second page"}, // taken from the root
        {"/small.css", "p.lead"},        {"/images/dot.png", "PNG"},
        {"/missing.html", ""},           {"/images", ""},
    };
    for (const auto& c : cases) {
        const std::optional<QByteArray> bytes = help.Read(c.Path);
        if (*c.Contains) {
            ASSERT_TRUE(bytes) << c.Path;
            EXPECT_TRUE(bytes->contains(c.Contains)) << c.Path;
        } else {
            // Passes on either no value or an empty array, so the test does not fix which of the
            // two a path that does not resolve gives.
            EXPECT_FALSE(bytes && !bytes->isEmpty()) << c.Path;
        }
    }
}

TEST(ChmFile, AFileThatIsNotAHelpFileDoesNotOpen)
{
    TTempFolder folder;
    WriteBytes(folder / "Manual.chm", "plain text, not a help file");
    // Both a plain-text file with the help extension and a path that does not exist must leave the
    // reader closed, with no bytes for any path and an empty default topic.
    for (const std::string& path : {folder / "Manual.chm", folder / "missing.chm"}) {
        TChmFile help(path);
        EXPECT_FALSE(help.IsOpen()) << path;
        EXPECT_FALSE(help.Read("/index.html"));
        EXPECT_EQ(help.DefaultTopic(), "");
    }
}

TEST(HelpBrowser, ShowsPagesWithTheirPicturesStylesAndLinksFromInsideTheFile)
{
    THelpBrowser browser;
    browser.resize(560, 384);
    // Opening also loads the default topic, so the source is chm:/index.html without any setSource
    // call.
    ASSERT_TRUE(browser.OpenHelpFile(SmallManual));
    EXPECT_EQ(browser.source(), QUrl("chm:/index.html"));
    EXPECT_EQ(browser.documentTitle(), "Small manual");
    EXPECT_TRUE(browser.toPlainText().contains("The first page of a two-page test manual."));

    // resource() returns only what the document already fetched while laying out the page, so a
    // valid value shows the picture came through the browser; loadResource is then called directly
    // to decode the bytes and check the 7 by 5 size.
    const QVariant picture =
        browser.document()->resource(QTextDocument::ImageResource, QUrl("chm:/images/dot.png"));
    EXPECT_TRUE(picture.isValid()) << "the picture came from the help file";
    const QImage image = QImage::fromData(
        browser.loadResource(QTextDocument::ImageResource, QUrl("chm:/images/dot.png"))
            .toByteArray());
    EXPECT_EQ(image.size(), QSize(7, 5));

    // The style sheet of the page colours the lead paragraph.
    QTextBlock lead = browser.document()->begin();
    // Walks the blocks to the lead paragraph; its first fragment must carry the colour that the
    // page's style sheet sets for p.lead.
    while (lead.isValid() && !lead.text().startsWith("The first page"))
        lead = lead.next();
    ASSERT_TRUE(lead.isValid());
    EXPECT_EQ(lead.begin().fragment().charFormat().foreground().color(), QColor(0xC0, 0, 0));

    // A relative link with a fragment resolves inside the file.
    emit browser.anchorClicked(QUrl("chm:/second.html#part"));
    EXPECT_EQ(browser.source().path(), "/second.html");
    EXPECT_TRUE(browser.toPlainText().contains("The second page of the test manual."));
}

TEST(HelpBrowser, AMissingManualSaysWhereItWasLookedFor)
{
    TTempFolder folder;
    THelpBrowser browser;
    // The open fails, and the browser's text holds the full path that was searched, so the user
    // sees where the manual was expected.
    EXPECT_FALSE(browser.OpenHelpFile(folder / "Manual.chm"));
    EXPECT_TRUE(browser.toPlainText().contains(QString::fromStdString(folder / "Manual.chm")));
}

// Each test gets a fresh temporary users folder and one user, whose options file shows what the
// window saved.
class ManualWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The language file is static state shared by all forms; clearing it keeps an earlier
        // test's translation out of the captions.
        TMultilangForm::ClearLanguageFile();
        Users = std::make_unique<TUsers>(std::vector<std::string>{Folder / "Users"});
        User = std::make_unique<TUser>("Student", *Users);
    }
    // Gives "(none)" when the key is absent, so a missing value can be told apart from any stored
    // one.
    std::string Stored()
    {
        return User->Options().ReadString("IntroductionForm", "AutoShow", "(none)");
    }

    TTempFolder Folder;
    std::unique_ptr<TUsers> Users;
    std::unique_ptr<TUser> User;
};

TEST_F(ManualWindowTest, RemembersAutoShow)
{
    // E.g. a stored "yes" is not a number, so the box falls back to checked and "1" is saved; a
    // stored "1" that the test unchecks is saved as "0".
    const struct {
        const char* Stored; // nullptr: no value
        bool Checked;
        bool Uncheck;
        const char* Saved;
    } cases[] = {
        {nullptr, true, false, "1"}, {nullptr, true, true, "0"}, {"0", false, false, "0"},
        {"1", true, true, "0"},      {"yes", true, false, "1"}, // not a number: the default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Stored ? c.Stored : "(none)");
        // Deleting the profile makes the cases with a null Stored start from no AutoShow value at
        // all.
        fs::remove(User->GetFolder() + "/Profile.ini");
        if (c.Stored)
            User->Options().WriteString("IntroductionForm", "AutoShow", c.Stored);
        {
            // The form lives only inside this block, so the value it saves is on file before
            // Stored() reads it.
            TIntroductionForm form(User.get(), nullptr, SmallManual);
            EXPECT_EQ(form.AutoShowChecked(), c.Checked);
            if (c.Uncheck)
                form.findChild<QCheckBox*>("cbAutoShow")->setChecked(false);
        }
        EXPECT_EQ(Stored(), c.Saved);
        // The static AutoShow reads the same key, and it is true only where "1" was saved.
        EXPECT_EQ(TIntroductionForm::AutoShow(*User), std::string(c.Saved) == "1");
    }
}

TEST_F(ManualWindowTest, WithoutAUserTheBoxIsCheckedAndNothingIsSaved)
{
    {
        // With no user the box still starts checked, and unchecking it writes nothing: afterwards
        // the user's profile either does not exist or holds no AutoShow key.
        TIntroductionForm form(nullptr, nullptr, SmallManual);
        EXPECT_TRUE(form.AutoShowChecked());
        form.findChild<QCheckBox*>("cbAutoShow")->setChecked(false);
    }
    EXPECT_FALSE(fs::exists(User->GetFolder() + "/Profile.ini") &&
                 ReadBytes(User->GetFolder() + "/Profile.ini").find("AutoShow") !=
                     std::string::npos);
}

TEST_F(ManualWindowTest, ShowingOpensTheDefaultTopicAndEscapeCloses)
{
    TIntroductionForm form(User.get(), nullptr, SmallManual);
    // The window's size is checked before it is shown, and the browser's exact placement after it
    // is shown.
    EXPECT_EQ(form.size(), QSize(800, 457));
    form.show();
    EXPECT_EQ(form.Browser().source(), QUrl("chm:/index.html"));
    EXPECT_EQ(form.Browser().geometry(), QRect(-2, -2, 564, 388));
    // A page chosen by hand must survive the window being activated again; the default topic is
    // loaded only when the window first opens.
    form.Browser().setSource(QUrl("chm:/second.html"));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(form.Browser().source(), QUrl("chm:/second.html")) << "coming back keeps the page";
    // Escape hides the window and leaves the object alive, so isHidden can still be asked.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_TRUE(form.isHidden());
}

TEST_F(ManualWindowTest, PrintingLoadsItsModuleAndAsksForAPrinter)
{
    // Scans the process's memory map (Linux /proc) for the Qt print-support library, to tell
    // whether it has been loaded yet.
    const auto printingMapped = [] {
        std::ifstream maps("/proc/self/maps");
        const std::string text((std::istreambuf_iterator<char>(maps)), {});
        return text.find("libQt6PrintSupport") != std::string::npos;
    };
    // The library must not be loaded before printing is first asked for; triggering the print
    // action is what loads it.
    EXPECT_FALSE(printingMapped()) << "the printing library is mapped before the first print";
    TIntroductionForm form(User.get(), nullptr, SmallManual);
    form.show();
    QString asked;
    QTimer closer;
    // Every 10 ms the timer looks for a modal window other than the form, records its class name
    // and closes it, so the blocking print call returns.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* window = QApplication::activeModalWidget(); window && window != &form) {
            asked = QString::fromLatin1(window->metaObject()->className());
            window->close();
        }
    });
    closer.start(10);
    // trigger() blocks in the printer dialog until the timer closes it; asked then names that
    // dialog's class.
    form.findChild<QAction*>("acPrint")->trigger();
    EXPECT_EQ(asked, "QPrintDialog") << "no printer was asked for";
    EXPECT_TRUE(printingMapped());
}

TEST_F(ManualWindowTest, TheAutomaticOpeningFollowsAutoShow)
{
    User->Options().WriteBool("IntroductionForm", "AutoShow", false);
    // An automatic call with AutoShow off opens no window and returns false.
    EXPECT_FALSE(ShowIntroduction(nullptr, *User, true)) << "no window when turned off";

    // Asked for (F1), the manual opens whatever the setting; it is closed here
    // as soon as it is on screen.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* window = QApplication::activeModalWidget())
            window->close();
    });
    closer.start(10);
    // A call made on request ignores the setting; the timer closes the modal window and the call
    // returns true.
    EXPECT_TRUE(ShowIntroduction(nullptr, *User, false));
    User->Options().WriteBool("IntroductionForm", "AutoShow", true);
    EXPECT_TRUE(ShowIntroduction(nullptr, *User, true));
    // The about box is modal as well; the same timer closes it, and the test only needs the call
    // to return.
    ShowAbout(nullptr, User.get());
}

TEST(AboutBox, ShowsTheVersionAndTheSite)
{
    TAboutForm about(nullptr, nullptr);
    EXPECT_EQ(about.size(), QSize(510, 373));
    EXPECT_TRUE(about.findChild<QLabel*>("lbVersion")->text().contains(ProgramVersion()));
    EXPECT_EQ(about.findChild<QLabel*>("lbSite")->text(), TSite::Address());
    QStringList opened;
    // SetOpener installs a recorder in place of the real link opener and returns the one before
    // it, which is put back right away so no later test opens links into the list.
    const auto previous = TSite::SetOpener([&](const QString& link) { opened << link; });
    about.lbSiteClick();
    TSite::SetOpener(previous);
    // Clicking the site label opens exactly one link: the visit link tagged with the About origin.
    EXPECT_EQ(opened, QStringList({TSite::Link("visit", "About")}));
}

TEST(Site, BuildsTheLinks)
{
    const QString version = ProgramVersion();
    // Only the lowercase action names visit, checkupdate and support pass through; any other, such
    // as "Visit" or an empty string, becomes none. The origin goes into the link exactly as given,
    // spaces and ampersand included.
    const struct {
        const char* Action;
        const char* Origin;
        QString Link;
    } cases[] = {
        {"visit", "StartForm",
         "http://www.kexora.org/welcome?action=visit&version=" + version + "&from=StartForm"},
        {"checkupdate", "About",
         "http://www.kexora.org/welcome?action=checkupdate&version=" + version + "&from=About"},
        {"support", "About",
         "http://www.kexora.org/welcome?action=support&version=" + version + "&from=About"},
        {"Visit", "About",
         "http://www.kexora.org/welcome?action=none&version=" + version + "&from=About"},
        {"", "a b&c",
         "http://www.kexora.org/welcome?action=none&version=" + version + "&from=a b&c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TSite::Link(c.Action, c.Origin), c.Link) << c.Action;
}

} // namespace
