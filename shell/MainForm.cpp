#include "shell/MainForm.h"

#include "common/Messages.h"
#include "common/TimingTrace.h"
#include "persistence/IniOptions.h"
#include "persistence/User.h"
#include "persistence/Users.h"
#include "platform/Application.h"
#include "platform/Folders.h"
#include "shell/LanguageChoice.h"
#include "shell/ProgramInfo.h"
#include "shell/SessionRunner.h"
#include "shell/StartForm.h"
#include "ui/LoginForm.h"

#include <QAction>

#include <exception>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
const char* const General = "GENERAL";
const char* const DefaultUserKey = "DefaultUser.Name";

std::string WithoutTrailingSeparator(std::string path)
{
    while (path.size() > 1 && path.back() == static_cast<char>(fs::path::preferred_separator))
        path.pop_back();
    return path;
}
} // namespace

EDataFolderError::EDataFolderError(std::string programFolder, std::string userFolder,
                                   std::string programReason, std::string userReason)
    : std::runtime_error("769CFE97"), ProgramFolder(std::move(programFolder)),
      UserFolder(std::move(userFolder)), ProgramReason(std::move(programReason)),
      UserReason(std::move(userReason))
{
}

std::string EDataFolderError::Explanation() const
{
    const auto because = [](const std::string& reason) {
        return reason.empty() ? std::string() : " (" + reason + ")";
    };
    const std::string perUser =
        UserFolder.empty()
            ? "a per-user folder (no home folder is known: HOME is not set and the user has no "
              "home folder in the password database)"
            : UserFolder + because(UserReason);
    return std::string(what()) + ": Kexora can write its settings neither in its program folder " +
           ProgramFolder + because(ProgramReason) + " nor in " + perUser +
           "; make one of them writable for your user alone and start Kexora again.";
}

TMainForm::TMainForm(QWidget* parent)
    : TMainForm(ProgramFolder(),
                UserDataFolder().empty() ? std::string() : UserDataFolder() + "Kexora", parent)
{
}

TMainForm::TMainForm(const std::string& programFolder, const std::string& userDataFolder,
                     QWidget* parent)
    : TMultilangForm(QStringLiteral("MainForm"), parent)
{
    // The second counts from here: what the window does next, and what the
    // run can make ahead, is done while the timer runs.
    Timer.setSingleShot(false);
    // A coarse timer may fire up to 5 % early; the start window waits the
    // full second.
    Timer.setTimerType(Qt::PreciseTimer);
    Timer.setInterval(1000);
    connect(&Timer, &QTimer::timeout, this, &TMainForm::StartTimerTimer);
    Timer.start();
    TraceTiming("start timer set");

    setWindowTitle(QString::fromLatin1(ProgramTitle));
    acRun = new QAction(this);
    acRun->setObjectName("acRun");
    connect(acRun, &QAction::triggered, this, &TMainForm::acRunExecute);
    addAction(acRun);

    // The user's own choice, a file beside the program, or the shipped
    // translation for the desktop's language, in this order.
    SetProgramLanguageFolders(
        {userDataFolder.empty() ? std::string() : WithTrailingSeparator(userDataFolder),
         WithTrailingSeparator(programFolder)});
    if (const std::string languageFile =
            ChooseLanguageFile(ProgramLanguageFolders(), DesktopLanguage());
        !languageFile.empty())
        SetLanguageFile(languageFile);
    Localise();

    const std::string programData = WithoutTrailingSeparator(programFolder);
    const std::string userData = WithoutTrailingSeparator(userDataFolder);
    if (!TryDataFolder(programData, true)) {
        const std::string programReason = LastRefusal;
        if (!TryDataFolder(userData, true, true))
            throw EDataFolderError(programData, userData, programReason, LastRefusal);
    }
    OptionsStore =
        std::make_unique<TIniOptions>((fs::path(DataFolder) / "Options.ini").string(), true);
    OptionsStore->SetFailureReporter([](const std::string& text) { ShowMessage(text); });

    UsersFactory = [] { return std::make_unique<TUsers>(); };
    LoginFactory = [](std::unique_ptr<TUsers> users) {
        return std::make_unique<TLoginForm>(std::move(users));
    };

    // Once the message loop runs, the rest of the second is free.
    QTimer::singleShot(0, this, &TMainForm::PrepareRun);
}

TMainForm::~TMainForm() = default;

bool TMainForm::TryDataFolder(const std::string& folder, bool create, bool ownFolder)
{
    LastRefusal.clear();
    if (folder.empty()) {
        LastRefusal = "no such folder is known";
        return false;
    }
    std::error_code ec;
    if (create && !fs::exists(folder, ec))
        fs::create_directories(folder, ec); // a failure shows in the test below
    if (!fs::is_directory(folder, ec)) {
        LastRefusal = "it does not exist and cannot be made";
        return false;
    }
    // The same test as the users folder's, so both make the same choice.
    if (!TUsers::IsUsableFolder(folder, ownFolder, &LastRefusal))
        return false;
    DataFolder = WithoutTrailingSeparator(folder);
    return true;
}

void TMainForm::StartTimerTimer()
{
    TraceTiming("start timer");
    Timer.stop();
    try {
        // Called directly: an exception must not unwind through the action's
        // own code, which is built without unwinding and would leak.
        acRunExecute();
    } catch (const std::exception& error) {
        // Nothing would be left on screen: the run ends after the message.
        TApplication::ReportError(error.what());
    } catch (...) {
        TApplication::ReportError("Unknown error");
    }
    close();
    emit Finished();
}

struct TMainForm::TPreparedRun {
    std::unique_ptr<TUsers> Users; // handed to the login window when it is made
    std::unique_ptr<TUser> User;   // none: the login window asks
    std::unique_ptr<TLoginForm> Login;
    std::unique_ptr<TStartForm> Start;
};

void TMainForm::PrepareRun()
{
    // Only ahead of the timer's own run, and only once.
    if (RunStarted || Prepared || !Timer.isActive())
        return;
    const TTimingSpan span("run prepared");
    auto prepared = std::make_unique<TPreparedRun>();
    try {
        // The same steps, in the same order, as the run would take at the
        // timer; only sooner.
        const std::string name = OptionsStore->ReadString(General, DefaultUserKey, "");
        prepared->Users = UsersFactory();
        prepared->User = TLoginForm::OpenRemembered(name, *prepared->Users);
        if (!prepared->User) {
            // Nobody to remember (the first start): the login window opens.
            prepared->Login = LoginFactory(std::move(prepared->Users));
            const TTimingSpan drawn("login window prepared");
            prepared->Login->PrepareToShow();
        } else if (!ShowStartWindow) {
            prepared->Start = MakeStartWindow(*prepared->User);
            const TTimingSpan drawn("start window prepared");
            prepared->Start->PrepareToShow();
        }
    } catch (const std::exception&) {
        // The run at the timer meets the same error and reports it then.
        return;
    }
    Prepared = std::move(prepared);
}

std::unique_ptr<TStartForm> TMainForm::MakeStartWindow(TUser& user)
{
    auto start = std::make_unique<TStartForm>(this, user);
    start->RunSessionHandler = SessionRunner(start.get());
    return start;
}

TStartWindowEnd TMainForm::RunStartWindow(TUser& user, std::unique_ptr<TStartForm> prepared)
{
    if (ShowStartWindow)
        return ShowStartWindow(user);
    TraceTiming("user logged in");
    const std::unique_ptr<TStartForm> start =
        prepared ? std::move(prepared) : MakeStartWindow(user);
    start->exec();
    return start->SwitchUserRequested() ? TStartWindowEnd::SwitchUser : TStartWindowEnd::Closed;
}

void TMainForm::acRunExecute()
{
    RunStarted = true;
    const std::unique_ptr<TPreparedRun> prepared = std::move(Prepared);
    std::unique_ptr<TUsers> users;
    std::unique_ptr<TStartForm> start;
    // Made first, deleted last: after the start window and the user.
    std::unique_ptr<TLoginForm> login;
    std::unique_ptr<TUser> user;
    if (prepared) {
        users = std::move(prepared->Users);
        user = std::move(prepared->User);
        login = std::move(prepared->Login);
        start = std::move(prepared->Start);
    } else {
        const std::string name = OptionsStore->ReadString(General, DefaultUserKey, "");
        users = UsersFactory();
        user = TLoginForm::OpenRemembered(name, *users);
    }
    const auto loginWindow = [&]() -> TLoginForm& {
        if (!login)
            login = LoginFactory(std::move(users));
        return *login;
    };
    if (!user)
        user = loginWindow().Choose();
    if (!user)
        return;
    while (RunStartWindow(*user, std::move(start)) == TStartWindowEnd::SwitchUser) {
        OptionsStore->WriteString(General, DefaultUserKey, user->GetName());
        if (std::unique_ptr<TUser> chosen = loginWindow().Choose())
            user = std::move(chosen);
    }
    OptionsStore->WriteString(General, DefaultUserKey, user->GetName());
}
