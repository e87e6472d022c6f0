#pragma once

#include "ui/MultilangForm.h"

#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

class QAction;
class TIniOptions;
class TLoginForm;
class TStartForm;
class TUser;
class TUsers;

// How the start window was left: closed (the run ends), or by its user link,
// to choose another user in the login window.
enum class TStartWindowEnd { Closed, SwitchUser };

// Neither candidate for the program's data folder could take a new folder.
// Its text is the code "769CFE97"; Explanation() names the two folders and
// why each was refused.
class EDataFolderError : public std::runtime_error {
public:
    EDataFolderError(std::string programFolder, std::string userFolder,
                     std::string programReason = {}, std::string userReason = {});
    std::string Explanation() const;

    const std::string ProgramFolder;
    const std::string UserFolder;
    const std::string ProgramReason;
    const std::string UserReason;
};

// The hidden main window: it chooses the folder of "Options.ini", and one
// second after start runs the main flow: the login, the start window, and the
// name of the user written back for the next start. It is never shown.
class TMainForm : public TMultilangForm {
    Q_OBJECT

public:
    // Uses the program folder and the per-user data folder + "Kexora";
    // throws EDataFolderError when neither can be written.
    explicit TMainForm(QWidget* parent = nullptr);
    // The same with folders of the caller's choosing (tests).
    TMainForm(const std::string& programFolder, const std::string& userDataFolder,
              QWidget* parent = nullptr);
    ~TMainForm() override;

    // The folder test: creates the folder when asked (a failure is ignored),
    // then makes and removes a probe folder in it; with ownFolder, a folder
    // that belongs to another user or that others may write to is refused. On
    // success DataFolder is the folder (without a trailing separator); on
    // failure FolderRefusal() says why.
    bool TryDataFolder(const std::string& folder, bool create, bool ownFolder = false);
    const std::string& FolderRefusal() const { return LastRefusal; }
    const std::string& GetDataFolder() const { return DataFolder; }
    TIniOptions& Options() { return *OptionsStore; }

    // The main flow: login, start window, the user's name written back. The
    // start window's user link goes back to the login window and on to the
    // start window of the user chosen there (of the same user when the login
    // window is closed without a choice). The login window is made only when
    // someone has to choose in it.
    void acRunExecute();
    QTimer& StartTimer() { return Timer; }

    // Makes the list of users (tests give one over their own users folder).
    std::function<std::unique_ptr<TUsers>()> UsersFactory;
    // Makes the login window over the list of users.
    std::function<std::unique_ptr<TLoginForm>(std::unique_ptr<TUsers> users)> LoginFactory;
    // Shows the start window for the user, modally (tests replace it). Left
    // empty, the program's own start window shows, made ahead while the start
    // timer runs.
    std::function<TStartWindowEnd(TUser& user)> ShowStartWindow;

signals:
    // The run is over: the main flow has ended, with or without a user.
    void Finished();

private:
    // What the main flow needs first, made while the start timer runs: the
    // list of users, the remembered user and that user's start window, or
    // (with no one to remember) the login window, ready to show.
    struct TPreparedRun;

    void StartTimerTimer();
    void PrepareRun();
    TStartWindowEnd RunStartWindow(TUser& user, std::unique_ptr<TStartForm> prepared);
    std::unique_ptr<TStartForm> MakeStartWindow(TUser& user);

    std::string DataFolder;
    std::string LastRefusal;
    std::unique_ptr<TIniOptions> OptionsStore;
    QTimer Timer;
    QAction* acRun = nullptr;
    std::unique_ptr<TPreparedRun> Prepared;
    bool RunStarted = false;
};
