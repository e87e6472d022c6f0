/*
 * The login dialog shows the user folders of a TUsers list as icons, lets the person pick one or
 * add a new one, and hands back the chosen profile. Login first tries a remembered name without
 * showing anything; otherwise Choose runs the dialog modally. Selecting or activating an item goes
 * through ChooseUser, which opens the profile into User and accepts. acUpdate rebuilds the list
 * from disk whenever the window is shown, clicked or a user is added. User is empty while the
 * dialog runs and is set only by the first item chosen, then moved out to the caller.
 */
#include "ui/LoginForm.h"

#include "common/Messages.h"
#include "persistence/User.h"
#include "persistence/Users.h"
#include "platform/QtText.h"
#include "ui/UserIcon.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace {
// Each item keeps its folder's name as the file system spells it; the caption
// only shows it.
constexpr int FolderNameRole = Qt::UserRole;
// The widget geometries below fit this fixed client area: x = 8 plus width 245 leaves 261 - 253 =
// 8 pixels on the right.
constexpr int ClientWidth = 261;
constexpr int ClientHeight = 252;
constexpr int LargeIconSize = 32;

// The chosen user, whose profile tells the user once, in a message box, when
// it cannot be written.
std::unique_ptr<TUser> OpenUser(const std::string& name, TUsers& users)
{
    auto user = std::make_unique<TUser>(name, users);
    user->Options().SetFailureReporter([](const std::string& text) { ShowMessage(text); });
    return user;
}
} // namespace

// Delegates to the main constructor with a default-constructed list of users.
TLoginForm::TLoginForm(QWidget* parent) : TLoginForm(std::make_unique<TUsers>(), parent) {}

TLoginForm::TLoginForm(std::unique_ptr<TUsers> users, QWidget* parent)
    : TMultilangForm(QStringLiteral("LoginForm"), parent), Users(std::move(users))
{
    // Every method dereferences Users, so a null list throws before any widget is made.
    if (!Users)
        throw std::invalid_argument("TLoginForm needs a list of users");
    CreateComponents();
    Localise();
}

TLoginForm::~TLoginForm() = default;

void TLoginForm::CreateComponents()
{
    setWindowTitle(QStringLiteral("Kexora Login [test mode]"));
    setFixedSize(ClientWidth, ClientHeight);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    Label1 = new QLabel(QStringLiteral("Выберите пользователя:"), this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(8, 8, 245, 16);

    lvUserList = new QListWidget(this);
    lvUserList->setObjectName("lvUserList");
    lvUserList->setGeometry(8, 26, 245, 149);
    lvUserList->setViewMode(QListView::IconMode);
    lvUserList->setIconSize(QSize(LargeIconSize, LargeIconSize));
    lvUserList->setGridSize(QSize(76, 62));
    lvUserList->setMovement(QListView::Static);
    lvUserList->setResizeMode(QListView::Adjust);
    lvUserList->setWrapping(true);
    lvUserList->setWordWrap(true);
    lvUserList->setSelectionMode(QAbstractItemView::SingleSelection);
    lvUserList->setAccessibleName(QStringLiteral("Имя пользователя"));
    UserListIcon = UserIcon(); // drawn once, not on every refresh of the list
    // Any change of selection chooses at once; there is no separate confirm button.
    connect(lvUserList, &QListWidget::itemSelectionChanged, this,
            &TLoginForm::lvUserListSelectItem);
    // Enter on the current user (after adding one, say) chooses it too.
    connect(lvUserList, &QListWidget::itemActivated, this,
            [this](const QListWidgetItem* item) { ChooseUser(item); });

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 182, 245, 3);

    Label2 = new QLabel(QStringLiteral("Добавить нового пользователя:"), this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(8, 190, 245, 16);

    Label3 = new QLabel(QStringLiteral("Имя:"), this);
    Label3->setObjectName("Label3");
    Label3->setGeometry(8, 218, 38, 16);

    edNewUserName = new QLineEdit(this);
    edNewUserName->setObjectName("edNewUserName");
    edNewUserName->setGeometry(48, 214, 116, 24);
    connect(edNewUserName, &QLineEdit::textChanged, this, &TLoginForm::edNewUserNameChange);

    btAddNewUser = new QPushButton(QStringLiteral("Добавить"), this);
    btAddNewUser->setObjectName("btAddNewUser");
    btAddNewUser->setGeometry(170, 213, 83, 26);
    // Stays disabled until the name field has text; edNewUserNameChange switches it.
    btAddNewUser->setEnabled(false);
    // Without this, Enter in the dialog would press the button as the default; the returnPressed
    // connection below is the only route from Enter to it.
    btAddNewUser->setAutoDefault(false);
    connect(btAddNewUser, &QPushButton::clicked, this, &TLoginForm::btAddNewUserClick);
    // Enter in the name field adds the user rather than closing the window.
    connect(edNewUserName, &QLineEdit::returnPressed, btAddNewUser, &QPushButton::click);

    acUpdate = new QAction(this);
    acUpdate->setObjectName("acUpdate");
    connect(acUpdate, &QAction::triggered, this, &TLoginForm::acUpdateExecute);
    acLogin = new QAction(this);
    acLogin->setObjectName("acLogin");
    addAction(acUpdate);
    addAction(acLogin);
}

void TLoginForm::DeclareMessages()
{
    AddMessage(QStringLiteral("UserCreated"), QString::fromUtf8(UserCreatedText));
    AddMessage(QStringLiteral("UserNameTooLong"), QString::fromUtf8(UserNameTooLongText));
    AddMessage(QStringLiteral("UserNotCreated"), QString::fromUtf8(UserNotCreatedText));
    AddMessage(QStringLiteral("UserExists"), QString::fromUtf8(UserExistsText));
}

std::unique_ptr<TUser> TLoginForm::Login(const std::string& defaultName)
{
    // A valid remembered name opens its profile without the window ever appearing.
    if (std::unique_ptr<TUser> remembered = OpenRemembered(defaultName, *Users))
        return remembered;
    // No usable remembered name: let the user choose.
    return Choose();
}

std::unique_ptr<TUser> TLoginForm::OpenRemembered(const std::string& defaultName, TUsers& users)
{
    const std::string name = TUser::TrimName(defaultName);
    // CheckName returns an empty text for a valid name; an empty or invalid name yields null so
    // Login falls back to Choose.
    if (name.empty() || !TUser::CheckName(name).empty())
        return nullptr;
    return OpenUser(name, users);
}

std::unique_ptr<TUser> TLoginForm::Choose()
{
    // Cleared first so an earlier choice is not returned, and because ChooseUser ignores items
    // while User is set.
    User.reset();
    exec();
    // Null when the window is closed without a choice.
    return std::move(User);
}

// Moves the user out, so a second call returns null.
std::unique_ptr<TUser> TLoginForm::TakeUser()
{
    return std::move(User);
}

void TLoginForm::showEvent(QShowEvent* event)
{
    TMultilangForm::showEvent(event);
    acUpdate->trigger();
    // A new user types a name at once, without a click first.
    edNewUserName->setFocus();
    activateWindow();
}

void TLoginForm::mousePressEvent(QMouseEvent* event)
{
    TMultilangForm::mousePressEvent(event);
    // Each press on the form rereads the folders, picking up users made elsewhere.
    acUpdate->trigger();
}

void TLoginForm::acUpdateExecute()
{
    Users->Refresh();
    // clear() would otherwise emit itemSelectionChanged and run lvUserListSelectItem in the middle
    // of the rebuild.
    const QSignalBlocker blocker(lvUserList);
    lvUserList->clear();
    for (const std::string& name : Users->GetNames()) {
        // The caption is the display form of the folder name; the raw bytes kept in FolderNameRole
        // are what opening the profile uses.
        auto* item = new QListWidgetItem(UserListIcon, FileNameToQString(name), lvUserList);
        item->setData(FolderNameRole, QByteArray::fromStdString(name));
    }
}

void TLoginForm::lvUserListSelectItem()
{
    const QList<QListWidgetItem*> selected = lvUserList->selectedItems();
    if (!selected.isEmpty())
        ChooseUser(selected.front());
}

void TLoginForm::ChooseUser(const QListWidgetItem* item)
{
    // A click both selects and activates an item: the first one chooses.
    if (!item || item->text().isEmpty() || User)
        return;
    // An invalid folder name makes the profile throw; the message is shown and the dialog stays
    // open for another choice.
    try {
        const QByteArray folderName = item->data(FolderNameRole).toByteArray();
        User = OpenUser(folderName.toStdString(), *Users);
    } catch (const std::invalid_argument& error) {
        ShowMessage(error.what());
        return;
    }
    // Ends the exec in Choose, which then returns User.
    accept();
}

void TLoginForm::edNewUserNameChange(const QString& text)
{
    btAddNewUser->setEnabled(!text.isEmpty());
}

void TLoginForm::btAddNewUserClick()
{
    const std::string name = TUser::TrimName(edNewUserName->text().toStdString());
    if (name.empty())
        return;
    // The limit is in bytes, not characters; with a limit of 32 and a 40-byte name the message
    // gets 32 then 40.
    if (name.size() > TUser::MaxNameBytes) {
        ShowMessage(GetMessage(QStringLiteral("UserNameTooLong"))
                        .arg(TUser::MaxNameBytes)
                        .arg(name.size())
                        .toStdString());
        return;
    }
    std::string folder;
    Users->Refresh();
    const std::vector<std::string>& names = Users->GetNames();
    // Checked before the profile is opened, because opening creates the folder and the name would
    // then always be found.
    const bool exists = std::find(names.begin(), names.end(), name) != names.end();
    try {
        // Opening the profile creates the user; adding does not choose it.
        TUser created(name, *Users);
        folder = created.GetFolder();
    } catch (const std::invalid_argument& error) {
        ShowMessage(error.what());
        return;
    }
    // Adding leaves no user chosen, so a later click or Enter can still choose through ChooseUser.
    User.reset();
    std::error_code ec;
    // The error_code form does not throw; a missing folder after opening the profile means
    // creating it failed.
    if (!std::filesystem::is_directory(folder, ec)) {
        acUpdate->trigger();
        ShowMessage(GetMessage(QStringLiteral("UserNotCreated"))
                        .arg(FileNameToQString(folder))
                        .toStdString());
        return;
    }
    acUpdate->trigger();
    ShowMessage(
        GetMessage(QString::fromLatin1(exists ? "UserExists" : "UserCreated")).toStdString());
    // The user just added is the current one in the list (not chosen yet):
    // Enter chooses it.
    for (int i = 0; i < lvUserList->count(); ++i) {
        QListWidgetItem* added = lvUserList->item(i);
        if (added->data(FolderNameRole).toByteArray().toStdString() == name) {
            // NoUpdate makes the item current without selecting it, so no selection signal chooses
            // it; Enter activates it through itemActivated.
            lvUserList->setCurrentItem(added, QItemSelectionModel::NoUpdate);
            lvUserList->setFocus();
            break;
        }
    }
}
