#pragma once

#include "session/SessionCommands.h"
#include "session/SessionServices.h"
#include "ui/MultilangForm.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class QListWidget;
class QTimer;
class TAudioDevice;
class TCourse;
class TIniOptions;
class TKXBase;
class TKXFingerHint;
class TKXKeyboard;
class TKXStatusBar;
class TKXTaskStatisticVisualizer;
class TKXTaskVisualizer;
class TMetronome;
class TSoundRing;
class TStatisticSaver;
class TTask;
class TTrayIcon;
class TUser;
class TWallpaper;

// The training session: a borderless full-screen window in which the user
// types one generated task after another. It owns the task, the wallpaper,
// the on-screen keyboard, the task view, the statistics panel, the status
// bar, the metronome and the sounds, turns keystrokes into task input or
// commands, and remembers its settings in the user's profile under
// "SessionForm".
class TSessionForm : public TMultilangForm {
    Q_OBJECT

public:
    // The user and the base are lent for the life of the window; the
    // services say what the session may open and where its messages go.
    TSessionForm(TUser* user, QWidget* owner, TKXBase* base, TSessionServices services = {});
    ~TSessionForm() override;

    TSessionForm(const TSessionForm&) = delete;
    TSessionForm& operator=(const TSessionForm&) = delete;

    // Starts the first task and shows the window modally until it closes.
    void RunSession();
    // The task, so the start window can set the generator's level.
    TTask& Task() { return *FTask; }
    // Runs the session as the step-by-step course of its language, from
    // where the user left it; call before RunSession.
    void StartCourse();
    // The course, or nullptr in a session of free texts.
    TCourse* Course() { return FCourse.get(); }

    void LoadState(TIniOptions& options, const std::string& section);
    void SaveState(TIniOptions& options, const std::string& section);
    // Fits the window to its monitor, places the work area and arranges it.
    void UpdateLayout();

    // The receiver of the keyboard's key events: true lets the key pass on.
    bool CALLBACK_Key(std::uint32_t time, int scanCode, int virtualKey, std::uint8_t character,
                      bool down);
    // The receiver of the mouse events of the program's windows; never swallows.
    bool CALLBACK_Mouse(int message);
    void CALLBACK_TaskCorrect();
    void CALLBACK_TaskError();
    void CALLBACK_TaskComplete();
    // Called on the metronome's thread: only starts a loaded sound.
    void CALLBACK_MetronomeTick();
    // Runs a command of the session, as its key or the status bar's clock does.
    void Execute(TSessionCommand command);

    // What the session has counted since it began.
    std::int64_t TasksTime() const { return FTasksTime; }
    int TasksCount() const { return FTasksCount; }
    int CharsCount() const { return FCharsCount; }
    int MaxProQCpm() const { return FMaxProQCpm; }
    int WindowPosition() const { return FWindowPosition; }
    int WorkspaceType() const { return FWorkspaceType; }

    // The parts, for the start window, the layout and tests.
    TKXKeyboard& Keyboard() { return *FKeyboard; }
    TKXTaskVisualizer& TaskView() { return *FTaskView; }
    TKXTaskStatisticVisualizer& StatisticPanel() { return *FStatistic; }
    TKXStatusBar& StatusBar() { return *FStatusBar; }
    TKXFingerHint& FingerHint() { return *FFingerHint; }
    // The current task's speed and errors, under the finger hint.
    TKXStatusBar& TaskFigures() { return *FTaskFigures; }
    TMetronome& Metronome() { return *FMetronome; }
    TWallpaper& Wallpaper() { return *FWallpaper; }
    TSoundRing& ClickRing() { return *ClickSounds; }
    TSoundRing& ErrorRing() { return *ErrorSounds; }
    TSoundRing& MetronomeRing() { return *MetronomeSounds; }
    QWidget& BasePanel() { return *pnBasePanel; }
    QWidget& WorkPanel() { return *pnWorkPanel; }
    // The missing sound device is reported once per run; tests start over.
    static void ForgetSoundMessage();

    // Saves the session's statistics file on a thread of its own.
    TStatisticSaver& Saver() { return *FSaver; }

    // Ends the modal showing once the completed tasks are on disk, or the
    // user has been told how many are not and chose to leave without them.
    void done(int result) override;

protected:
    void DeclareMessages() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Opens the device and the sounds unless the user turned sound off.
    void OpenSounds();
    void CloseSounds();
    void FormShow();
    void FormHide();
    void FormActivate();
    void FormDestroy();

    void actExitExecute();
    void actShowHideKeyboardExecute();
    void actShowAboutExecute();
    void actShowIntroductionExecute();
    void actShowStatisticExecute();
    void actShowSettingsExecute();
    void actOnOffMetronomeExecute();
    void actMetronomeUpExecute();
    void actMetronomeDownExecute();
    void actNewTaskExecute();
    void actToTrayExecute();
    void actMonitorUpExecute();
    void actMonitorDownExecute();
    void actChangeWorkspaceExecute();
    void actStatusBarUpdateExecute();
    void actStatusBarTurnExecute();
    void actHintModeExecute();
    // The next task, and what the generator could not do told.
    void NewTask();
    // The task changed: the hint moves on, the figures are due.
    void TaskChanged();
    // The current task's speed and errors, when a key came since the last
    // time.
    void UpdateTaskFigures(bool force = false);
    void PlaceUnderKeyboard();
    void RxTrayIconClick();
    void CompileWorkspace(int type);
    void SaveCourse();
    QString CourseProgressText() const;
    void ShowCourseProgress();
    void TakeFocusBack();

    TUser* User;
    TKXBase* Base;
    TSessionServices Services;

    QWidget* pnBasePanel = nullptr;
    QWidget* pnWorkPanel = nullptr;
    QListWidget* lbStatusBar = nullptr;
    QTimer* UpdateTimer = nullptr;
    QTimer* FiguresTimer = nullptr; // at most four updates of the task's figures a second
    QTimer* PictureTurn = nullptr;  // the next picture, once the task's end is drawn
    std::unique_ptr<TTrayIcon> RxTrayIcon;

    std::unique_ptr<TSoundRing> ClickSounds;
    std::unique_ptr<TSoundRing> ErrorSounds;
    std::unique_ptr<TSoundRing> MetronomeSounds;
    std::shared_ptr<TAudioDevice> Device;
    // The ring the metronome's thread plays from: filled before the
    // metronome can start, emptied after it has stopped.
    std::atomic<TSoundRing*> TickSounds{nullptr};

    std::unique_ptr<TCourse> FCourse;
    std::unique_ptr<TTask> FTask;
    std::unique_ptr<TStatisticSaver> FSaver;
    TWallpaper* FWallpaper = nullptr;
    TKXKeyboard* FKeyboard = nullptr;
    TKXTaskVisualizer* FTaskView = nullptr;
    TKXTaskStatisticVisualizer* FStatistic = nullptr;
    TKXStatusBar* FStatusBar = nullptr;
    TKXFingerHint* FFingerHint = nullptr;
    TKXStatusBar* FTaskFigures = nullptr;
    std::unique_ptr<TMetronome> FMetronome;

    // Milliseconds; 32 bits would overflow after 24.8 days of task time.
    std::int64_t FTasksTime = 0;
    int FTasksCount = 0;
    int FCharsCount = 0;
    int FMaxProQCpm = 0;
    int FWindowPosition = 0;
    int FWorkspaceType = 0;
    bool FiguresDue = false;
    int ShownTaskCpm = -1;
    int ShownTaskErrors = -1;

    bool Destroyed = false;
    bool PendingAutoShow = false;
    bool Minimised = false; // sent to the task bar where there is no tray
};
