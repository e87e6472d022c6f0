#pragma once

#include "ui/MultilangForm.h"

#include <QIcon>

#include <memory>
#include <string>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class TUser;
class TUsers;

// The login window: shows the users as large icons, lets the user pick one
// (which closes the window with that profile) or add a new one by name.
class TLoginForm : public TMultilangForm {
    Q_OBJECT

public:
    // Chooses the users folder as TUsers() does; throws its error when none
    // is usable.
    explicit TLoginForm(QWidget* parent = nullptr);
    // With a list of users of the caller's choosing (tests).
    explicit TLoginForm(std::unique_ptr<TUsers> users, QWidget* parent = nullptr);
    ~TLoginForm() override;

    // Opens the profile of the trimmed default name (creating the user when it
    // does not exist yet). Without a usable default name (empty, as at the very
    // first start) the window is shown so that the user picks or creates a
    // profile; closing it without a choice returns none.
    std::unique_ptr<TUser> Login(const std::string& defaultName);
    // The first half of Login, without a window: the profile of the trimmed
    // default name in the list of users, or none when the name is empty or
    // cannot be a user's. The start-up logs the remembered user in this way
    // and makes the window only when someone has to choose in it.
    static std::unique_ptr<TUser> OpenRemembered(const std::string& defaultName, TUsers& users);
    // Shows the window for a choice; none when it is closed without one.
    std::unique_ptr<TUser> Choose();

    // The profile chosen in the window, handed over to the caller.
    std::unique_ptr<TUser> TakeUser();
    const TUser* GetUser() const { return User.get(); }
    TUsers& GetUsers() { return *Users; }

    static constexpr const char* UserCreatedText = "Создан новый пользователь.";
    static constexpr const char* UserExistsText = "Такой пользователь уже есть.";
    // %1 the longest name in bytes, %2 the length of the name given.
    static constexpr const char* UserNameTooLongText =
        "Имя пользователя слишком длинное: имя папки может занимать не больше %1 байт, а это "
        "имя занимает %2.";
    // %1 the user's folder.
    static constexpr const char* UserNotCreatedText =
        "Пользователь не создан: не удалось создать папку %1.";

protected:
    void DeclareMessages() override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void CreateComponents();
    void acUpdateExecute();
    void lvUserListSelectItem();
    void ChooseUser(const QListWidgetItem* item);
    void edNewUserNameChange(const QString& text);
    void btAddNewUserClick();

    std::unique_ptr<TUsers> Users;
    std::unique_ptr<TUser> User;
    QIcon UserListIcon;

    QLabel* Label1 = nullptr;
    QListWidget* lvUserList = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* edNewUserName = nullptr;
    QPushButton* btAddNewUser = nullptr;
    QAction* acUpdate = nullptr;
    QAction* acLogin = nullptr;
};
