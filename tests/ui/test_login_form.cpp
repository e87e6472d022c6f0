/*
 * These tests check the login dialog against a temporary Users folder. Covered are listing user
 * folders when the form is shown, adding a user from the name field by button or Enter, refusing
 * blank and path-like names, and choosing a user by click, by Enter, or through Login. MakeForm
 * builds each form and finds its list, name field and add button by object name. Folders made on
 * disk before show stand in for existing users. TMessageCapture collects the messages the form
 * shows as text.
 */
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
    // Clearing before each test keeps a language file set by an earlier test from changing the
    // form's texts.
    void SetUp() override { TMultilangForm::ClearLanguageFile(); }

    std::unique_ptr<TLoginForm> MakeForm()
    {
        // The form owns its TUsers, which looks only in the temporary Users folder.
        auto form = std::make_unique<TLoginForm>(
            std::make_unique<TUsers>(std::vector<std::string>{Folder / "Users"}));
        // findChild returns null if an object name changes, which the first test asserts against.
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
    // Bob is created after the form is built but before show, yet he is listed. The list is read
    // when the form is shown.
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
    // The stored name is trimmed to "Student", while the edit keeps its spaces.
    QTest::keyClicks(Edit, "  Student ");
    EXPECT_TRUE(Add->isEnabled());
    QTest::mouseClick(Add, Qt::LeftButton);
    EXPECT_EQ(messages.Texts, std::vector<std::string>{"Создан новый пользователь."});
    EXPECT_EQ(Names(), QStringList({"Student"}));
    EXPECT_TRUE(fs::is_directory(Folder.Path() / "Users/Student"));
    // Adding does not choose, so there is still no user.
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
    // Keys go to the window, not the field. This only works if the field already has focus when
    // the form opens.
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
    // Blanks count as text for the button. Trimmed, they leave no name, so nothing is added and no
    // message appears.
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
    // A name that leads out of the Users folder is refused with a message, and no folder is made
    // outside.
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
    // A click on the centre of the second row selects Bob. The dialog then closes as Accepted, and
    // TakeUser hands over the user.
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, bob.center());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    const std::unique_ptr<TUser> user = form->TakeUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->GetName(), "Bob");
    EXPECT_EQ(user->GetFolder(), Folder / "Users/Bob");
}

TEST_F(LoginFormTest, LoginWithANameOpensItWithoutTheWindow)
{
    auto form = MakeForm();
    // A non-blank name is trimmed, and its folder is created without the window being shown.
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
    // With a blank name, Login lets the user choose. The zero-delay timer on the form selects Ann
    // once the form runs its events.
    QTimer::singleShot(0, form.get(), [this] { List->item(0)->setSelected(true); });
    std::unique_ptr<TUser> user = form->Login("   ");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->GetName(), "Ann");

    // A remembered name that is not a plain folder name is not opened either.
    QTimer::singleShot(0, form.get(), [&form] { form->reject(); });
    // The timer rejects the form, so Login returns no user for "../Ann".
    EXPECT_EQ(form->Login("../Ann"), nullptr);
    EXPECT_FALSE(fs::exists(Folder.Path() / "Ann"));
}

} // namespace
