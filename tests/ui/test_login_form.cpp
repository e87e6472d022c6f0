#include "ui/LoginForm.h"

#include "persistence/User.h"
#include "persistence/Users.h"
#include "support/MessageCapture.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class LoginFormTest : public testing::Test {
protected:
    void SetUp() override { TMultilangForm::ClearLanguageFile(); }

    std::unique_ptr<TLoginForm> MakeForm()
    {
        auto form = std::make_unique<TLoginForm>(
            std::make_unique<TUsers>(std::vector<std::string>{Folder / "Users"}));
        List = form->findChild<QListWidget*>("lvUserList");
        Edit = form->findChild<QLineEdit*>("edNewUserName");
        Add = form->findChild<QPushButton*>("btAddNewUser");
        return form;
    }

    QStringList Names() const
    {
        QStringList names;
        for (int i = 0; i < List->count(); ++i)
            names << List->item(i)->text();
        return names;
    }

    TTempFolder Folder;
    QListWidget* List = nullptr;
    QLineEdit* Edit = nullptr;
    QPushButton* Add = nullptr;
};

TEST_F(LoginFormTest, ShowsTheUsersOnShow)
{
    fs::create_directories(Folder.Path() / "Users/Ann");
    auto form = MakeForm();
    ASSERT_TRUE(List && Edit && Add);
    EXPECT_EQ(form->windowTitle(), "Kexora Login [test mode]");
    EXPECT_EQ(form->size(), QSize(261, 252));
    EXPECT_FALSE(Add->isEnabled());
    fs::create_directories(Folder.Path() / "Users/Bob");
    form->show();
    EXPECT_EQ(Names(), QStringList({"Ann", "Bob"}));
    EXPECT_FALSE(List->item(0)->icon().isNull());
}

TEST_F(LoginFormTest, AddingAUserListsItWithoutChoosingIt)
{
    auto form = MakeForm();
    form->show();
    EXPECT_TRUE(Names().isEmpty());
    TMessageCapture messages;
    QTest::keyClicks(Edit, "  Student ");
    EXPECT_TRUE(Add->isEnabled());
    QTest::mouseClick(Add, Qt::LeftButton);
    EXPECT_EQ(messages.Texts, std::vector<std::string>{"Создан новый пользователь."});
    EXPECT_EQ(Names(), QStringList({"Student"}));
    EXPECT_TRUE(fs::is_directory(Folder.Path() / "Users/Student"));
    EXPECT_EQ(form->GetUser(), nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Edit->text(), "  Student ") << "the edit keeps its text";

    // The same name again changes nothing and says that the user exists.
    QTest::mouseClick(Add, Qt::LeftButton);
    ASSERT_EQ(messages.Texts.size(), 2u);
    EXPECT_EQ(messages.Texts[1], "Такой пользователь уже есть.");
    EXPECT_EQ(Names(), QStringList({"Student"}));
}

TEST_F(LoginFormTest, ANameTypedAtOnceAndEnterAddTheUserAndEnterAgainChoosesIt)
{
    fs::create_directories(Folder.Path() / "Users/Ann");
    auto form = MakeForm();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), Edit) << "the name field has the keys at once";

    // Keys go where the window sends them: no click on the field first.
    TMessageCapture messages;
    for (const char key : std::string("Bob"))
        QTest::keyClick(form->windowHandle(), key);
    QTest::keyClick(form->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(Edit->text(), "Bob");
    EXPECT_EQ(messages.Texts, std::vector<std::string>{"Создан новый пользователь."});
    EXPECT_EQ(Names(), QStringList({"Ann", "Bob"}));
    EXPECT_TRUE(form->isVisible()) << "adding does not choose";
    EXPECT_EQ(form->GetUser(), nullptr);

    // The new user is the current one in the list; Enter chooses it.
    EXPECT_EQ(QApplication::focusWidget(), List);
    ASSERT_TRUE(List->currentItem());
    EXPECT_EQ(List->currentItem()->text(), "Bob");
    EXPECT_TRUE(List->selectedItems().isEmpty());
    QTest::keyClick(form->windowHandle(), Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    const std::unique_ptr<TUser> user = form->TakeUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->GetName(), "Bob");
}

TEST_F(LoginFormTest, BlanksOnlyEnableTheButtonButAddNothing)
{
    auto form = MakeForm();
    form->show();
    TMessageCapture messages;
    QTest::keyClicks(Edit, "   ");
    EXPECT_TRUE(Add->isEnabled());
    QTest::mouseClick(Add, Qt::LeftButton);
    EXPECT_TRUE(messages.Texts.empty());
    EXPECT_TRUE(Names().isEmpty());
    Edit->clear();
    EXPECT_FALSE(Add->isEnabled());
}

TEST_F(LoginFormTest, UnsafeNameIsRefusedWithAReason)
{
    auto form = MakeForm();
    form->show();
    TMessageCapture messages;
    QTest::keyClicks(Edit, "../../outside");
    QTest::mouseClick(Add, Qt::LeftButton);
    ASSERT_EQ(messages.Texts.size(), 1u);
    EXPECT_NE(messages.Texts[0].find("cannot be used"), std::string::npos);
    EXPECT_FALSE(fs::exists(Folder.Path() / "outside"));
    EXPECT_TRUE(Names().isEmpty());
}

TEST_F(LoginFormTest, SelectingAUserClosesTheWindowWithThatProfile)
{
    fs::create_directories(Folder.Path() / "Users/Ann");
    fs::create_directories(Folder.Path() / "Users/Bob");
    auto form = MakeForm();
    form->show();
    ASSERT_EQ(Names(), QStringList({"Ann", "Bob"}));
    const QRect bob = List->visualItemRect(List->item(1));
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, bob.center());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    const std::unique_ptr<TUser> user = form->TakeUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->GetName(), "Bob");
    EXPECT_EQ(user->GetFolder(), Folder / "Users/Bob");
}

// Folders made on other systems may bear names that are not UTF-8. Each is
// shown as well as it can be and opened by its own bytes, never by the text
// shown.
TEST_F(LoginFormTest, FolderNamesThatAreNotUtf8AreShownAndOpenedAsThemselves)
{
    const struct {
        const char* Folder;
        const char* Shown;
    } cases[] = {
        {"Jos\xE9", "José"},                          // a byte of an older code page
        {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "Иван"}, // UTF-8 as it is
        {"\xD0\x98\xFF", "Иÿ"},                       // UTF-8 with a stray byte
        {"Ren\xC3", "RenÃ"},                          // a sequence cut short
        {"\xC0\xAF\xED\xA0\x80x", "À¯í\u00A0€x"},     // an overlong form and a surrogate
    };
    for (const auto& c : cases) {
        fs::create_directories(Folder.Path() / "Users" / c.Folder);
        WriteBytes(Folder.Path() / "Users" / c.Folder / "Profile.ini",
                   std::string("[StartForm]\r\nLanguage=") + c.Folder + "\r\n");
    }
    const std::size_t folders = std::size(cases);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Shown);
        auto form = MakeForm();
        form->show();
        ASSERT_EQ(List->count(), static_cast<int>(folders));
        const QList<QListWidgetItem*> items =
            List->findItems(QString::fromUtf8(c.Shown), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << Names().join(", ").toStdString();
        items.front()->setSelected(true);
        const std::unique_ptr<TUser> user = form->TakeUser();
        ASSERT_TRUE(user);
        EXPECT_EQ(user->GetName(), c.Folder);
        EXPECT_EQ(user->Options().ReadString("StartForm", "Language", ""), c.Folder)
            << "the profile in the folder, not a new one";
        EXPECT_EQ(static_cast<std::size_t>(std::distance(
                      fs::directory_iterator(Folder.Path() / "Users"), fs::directory_iterator())),
                  folders)
            << "no other folder was made";
    }
}

TEST_F(LoginFormTest, ANameLongerThanAFolderNameIsRefusedNamingTheLimit)
{
    auto form = MakeForm();
    form->show();
    TMessageCapture messages;
    QString cyrillic;
    for (int i = 0; i < 128; ++i)
        cyrillic += QString::fromUtf8("Ж");
    for (const QString& name : {QString(256, 'a'), cyrillic}) {
        messages.Texts.clear();
        Edit->setText(name);
        QTest::mouseClick(Add, Qt::LeftButton);
        ASSERT_EQ(messages.Texts.size(), 1u);
        EXPECT_NE(messages.Texts[0].find("255"), std::string::npos) << messages.Texts[0];
        EXPECT_NE(messages.Texts[0].find("256"), std::string::npos) << messages.Texts[0];
        EXPECT_NE(messages.Texts[0], TLoginForm::UserCreatedText);
    }
    EXPECT_TRUE(Names().isEmpty());
    EXPECT_TRUE(fs::is_empty(Folder.Path() / "Users"));

    // In the language of the window, from the language file.
    const std::string language = Folder / "Localization.ini";
    WriteBytes(language, "[LoginForm]\nMessage.UserNameTooLong=At most %1 bytes, not %2.\n");
    TMultilangForm::ClearLanguageFile();
    form->SetLanguageFile(language);
    messages.Texts.clear();
    Edit->setText(QString(300, 'b'));
    QTest::mouseClick(Add, Qt::LeftButton);
    EXPECT_EQ(messages.Texts, std::vector<std::string>{"At most 255 bytes, not 300."});
    TMultilangForm::ClearLanguageFile();

    Edit->setText(QString(255, 'a'));
    QTest::mouseClick(Add, Qt::LeftButton);
    EXPECT_EQ(messages.Texts.back(), TLoginForm::UserCreatedText);
    EXPECT_EQ(Names(), QStringList({QString(255, 'a')}));
}

TEST_F(LoginFormTest, AUserWhoseFolderCannotBeMadeIsNotReportedAsCreated)
{
    auto form = MakeForm();
    form->show();
    // The users folder has become a file: nothing can be made in it.
    fs::remove(Folder.Path() / "Users");
    WriteBytes(Folder.Path() / "Users", "not a folder");
    TMessageCapture messages;
    QTest::keyClicks(Edit, "Student");
    QTest::mouseClick(Add, Qt::LeftButton);
    ASSERT_EQ(messages.Texts.size(), 1u);
    EXPECT_NE(messages.Texts[0], TLoginForm::UserCreatedText);
    EXPECT_NE(messages.Texts[0].find(Folder / "Users/Student"), std::string::npos)
        << messages.Texts[0];
    EXPECT_TRUE(Names().isEmpty());
}

TEST_F(LoginFormTest, LoginWithANameOpensItWithoutTheWindow)
{
    auto form = MakeForm();
    const std::unique_ptr<TUser> user = form->Login("  New User ");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->GetName(), "New User");
    EXPECT_TRUE(fs::is_directory(Folder.Path() / "Users/New User"));
    EXPECT_FALSE(form->isVisible());
}

TEST_F(LoginFormTest, LoginWithoutANameLetsTheUserChoose)
{
    fs::create_directories(Folder.Path() / "Users/Ann");
    auto form = MakeForm();
    QTimer::singleShot(0, form.get(), [this] { List->item(0)->setSelected(true); });
    std::unique_ptr<TUser> user = form->Login("   ");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->GetName(), "Ann");

    // A remembered name that is not a plain folder name is not opened either.
    QTimer::singleShot(0, form.get(), [&form] { form->reject(); });
    EXPECT_EQ(form->Login("../Ann"), nullptr);
    EXPECT_FALSE(fs::exists(Folder.Path() / "Ann"));
}

} // namespace
