#include "session/SessionForm.h"

#include "common/Messages.h"
#include "common/TimingTrace.h"
#include "keyboard/CourseKeys.h"
#include "keyboard/KXKeyboard.h"
#include "model/Course.h"
#include "model/KXBase.h"
#include "model/StatisticSaver.h"
#include "model/Task.h"
#include "persistence/IniOptions.h"
#include "persistence/StudyLanguages.h"
#include "persistence/User.h"
#include "platform/AudioDevice.h"
#include "platform/Folders.h"
#include "platform/KeyboardHook.h"
#include "platform/Pointer.h"
#include "platform/QtText.h"
#include "platform/SoundRing.h"
#include "platform/TrayIcon.h"
#include "session/CourseStore.h"
#include "session/KXFingerHint.h"
#include "session/KXStatusBar.h"
#include "session/KXTaskStatisticVisualizer.h"
#include "session/KXTaskVisualizer.h"
#include "session/Metronome.h"
#include "session/SessionLayout.h"
#include "session/SessionSettings.h"
#include "session/Wallpaper.h"

#include <QApplication>
#include <QHideEvent>
#include <QListWidget>
#include <QMetaObject>
#include <QScreen>
#include <QShowEvent>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <stdexcept>

namespace {

// A computer without a sound device says so once per run, not at every
// session.
bool SoundMessageShown = false;

// Time enough for the end of a task to be drawn before the next picture is
// decoded; nothing beside the seconds a task takes to type.
constexpr int PictureTurnDelayMs = 30;

const char* const DefaultStatusLine0 =
    "<color value=#EEEEEE>F1:</color>Info  <color value=#EEEEEE>F2:</color>Metronome  "
    "<color value=#EEEEEE>F3:</color>Keyboard  <color value=#EEEEEE>F4:</color>Statistics  "
    "<color value=#EEEEEE>F5:</color>View  <color value=#EEEEEE>F6:</color>Change Status Bar  "
    "<color value=#EEEEEE>F7:</color>Hint  <color value=#EEEEEE>F10:</color>About  <color "
    "value=#EEEEEE>PgUp/PgDn:</color>Tempo "
    "[[METRONOME_TEMPO]]<space><color value=#EEEEEE>Esc:</color>Exit";
const char* const DefaultStatusLine1 =
    "<color value=#EEEEEE>[USERNAME]</color><space/>   Max Proficiency: <color "
    "value=#EEEEEE>[MAX_PROQ_CPM]</color>cpm / <color value=#EEEEEE>[MAX_PROQ_WPM]</color>wpm   "
    "Tasks Completed: <color value=#EEEEEE>[TASKS_COUNT]</color>   Chars Typed: <color "
    "value=#EEEEEE>[CHARS_COUNT]</color>   Time Spent On Tasks: <color "
    "value=#EEEEEE>[TASKS_TIME]</color>min.   <color value=#EEEEEE>[HH]:[MM]</color>";

// The current task's figures while it is typed.
const char* const DefaultFiguresLine =
    "This task: <color value=#EEEEEE>[TASK_CPM]</color>cpm   Errors: <color "
    "value=#EEEEEE>[TASK_ERRORS]</color>[COURSE]";

// The fingers by finger zone, as messages of the window.
const char* const FingerMessages[] = {nullptr,    "Finger.1", "Finger.2", "Finger.3", "Finger.4",
                                      "Finger.5", "Finger.6", "Finger.7", "Finger.8", "Finger.9"};

QString TwoDigits(int v)
{
    return QString::asprintf("%02d", v);
}

// The on-screen keyboard takes no keys while the manual, the about box or the
// settings are open over the session: their keys reach them untouched, and
// none is drawn pressed behind them. It takes keys again as it did before.
class TKeyboardPause {
public:
    explicit TKeyboardPause(TKXKeyboard& keyboard) : Keyboard(keyboard), Was(keyboard.Enabled)
    {
        Keyboard.Enabled = false;
    }
    ~TKeyboardPause() { Keyboard.Enabled = Was; }
    TKeyboardPause(const TKeyboardPause&) = delete;
    TKeyboardPause& operator=(const TKeyboardPause&) = delete;

private:
    TKXKeyboard& Keyboard;
    bool Was;
};

} // namespace

TSessionForm::TSessionForm(TUser* user, QWidget* owner, TKXBase* base, TSessionServices services)
    : TMultilangForm("SessionForm", owner), User(user), Base(base), Services(std::move(services))
{
    // The form and the components of its description.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    move(SessionLayout::InitialLeft, SessionLayout::InitialTop);

    pnBasePanel = new QWidget(this);
    pnBasePanel->setObjectName("pnBasePanel");
    pnBasePanel->setAutoFillBackground(true);
    QPalette grey = pnBasePanel->palette();
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    pnBasePanel->setPalette(grey);
    pnBasePanel->resize(SessionLayout::WorkAreaWidth, SessionLayout::WorkAreaHeight);

    pnWorkPanel = new QWidget(pnBasePanel);
    pnWorkPanel->setObjectName("pnWorkPanel");
    pnWorkPanel->setAutoFillBackground(true);
    pnWorkPanel->setPalette(black);
    pnWorkPanel->setGeometry(1, 1, SessionLayout::WorkPanelWidth, SessionLayout::WorkPanelHeight);

    lbStatusBar = new QListWidget(this);
    lbStatusBar->setObjectName("lbStatusBar");
    lbStatusBar->addItem(QString::fromLatin1(DefaultStatusLine0));
    lbStatusBar->addItem(QString::fromLatin1(DefaultStatusLine1));
    lbStatusBar->hide();

    RxTrayIcon = std::make_unique<TTrayIcon>();
    RxTrayIcon->SetHint(QStringLiteral("Kexora"));
    RxTrayIcon->OnClick = [this] { RxTrayIconClick(); };

    UpdateTimer = new QTimer(this);
    UpdateTimer->setObjectName("UpdateTimer");
    UpdateTimer->setInterval(1000);
    connect(UpdateTimer, &QTimer::timeout, this,
            [this] { Execute(TSessionCommand::StatusBarUpdate); });
    FiguresTimer = new QTimer(this);
    FiguresTimer->setObjectName("FiguresTimer");
    FiguresTimer->setInterval(250);
    connect(FiguresTimer, &QTimer::timeout, this, [this] { UpdateTaskFigures(); });
    // The picture changes a moment after a task ends: its decoding, on the
    // loader's thread, then starts while the interface thread waits for keys
    // rather than while it ends the task and draws the next one, where the
    // two would share a processor.
    PictureTurn = new QTimer(this);
    PictureTurn->setObjectName("PictureTurn");
    PictureTurn->setSingleShot(true);
    PictureTurn->setInterval(PictureTurnDelayMs);
    connect(PictureTurn, &QTimer::timeout, this, [this] {
        if (FWallpaper)
            FWallpaper->Next();
    });

    // 1. The messages of the window and the texts of the components above.
    Localise();

    // 2. Sound rings, user, base and counters.
    ClickSounds = std::make_unique<TSoundRing>();
    ErrorSounds = std::make_unique<TSoundRing>();
    MetronomeSounds = std::make_unique<TSoundRing>();

    // 3. The wallpaper, with its first picture chosen.
    FWallpaper = new TWallpaper(pnWorkPanel);
    FWallpaper->setObjectName("Wallpaper");
    FWallpaper->Next();

    // 4. The keyboard; it subscribes to the key source.
    FKeyboard = new TKXKeyboard(pnWorkPanel);
    FKeyboard->setObjectName("Keyboard");
    FKeyboard->OnKey = [this](std::uint32_t time, int scanCode, int virtualKey,
                              std::uint8_t character, bool down) {
        return CALLBACK_Key(time, scanCode, virtualKey, character, down);
    };

    // 5. The metronome.
    FMetronome = std::make_unique<TMetronome>(45, [this] { CALLBACK_MetronomeTick(); });

    // 6. The language in use names the folder of the statistics file.
    User->SetLanguage(Base->Name());

    // 7. The layout and the information file of the language.
    // A language that shares another's base has its own layout and its own
    // information file all the same.
    TStudyLanguage language;
    std::string ignored; // the start window has told of a base that is not there
    FindStudyLanguage(ProgramFolder() + "Modules/Languages/", Base->Name(), language, ignored);
    const std::string layoutFile = language.LayoutFile();
    // 8 (before the layout, whose characters are converted to its code page).
    // The keys draw the base's bytes in its character set.
    const int charset = Base->Alphabet().Charset();
    FKeyboard->SetCharset(charset);
    FKeyboard->LoadLayout(layoutFile);

    // 9. The task.
    FTask = std::make_unique<TTask>(User, Base);
    FTask->OnError = [this] { CALLBACK_TaskError(); };
    FTask->OnCorrect = [this] { CALLBACK_TaskCorrect(); };
    FTask->OnComplete = [this] { CALLBACK_TaskComplete(); };
    // The statistics file is written off the interface thread; a failure is
    // shown here, in the session, after the key that finished the task.
    FSaver = std::make_unique<TStatisticSaver>(FTask->Statistic().GetFolder(),
                                               FTask->Statistic().StartTime());
    FSaver->SetFailureHandler([this](const std::string& message) {
        QMetaObject::invokeMethod(
            this, [this, message] { Services.Message(message); }, Qt::QueuedConnection);
    });

    // 10. The task view.
    FTaskView = new TKXTaskVisualizer(pnWorkPanel);
    FTaskView->setObjectName("Task");
    FTaskView->SetCharset(charset);
    FTaskView->AttachTask(FTask.get());
    {
        std::string letters;
        for (int byte = 1; byte < 256; ++byte)
            if (Base->Alphabet().IndexOf(static_cast<std::uint8_t>(byte)) != 0)
                letters.push_back(static_cast<char>(byte));
        FTaskView->PrepareGlyphsWhenIdle(std::move(letters));
    }
    // After the view has drawn the change, the hint moves to the next
    // character.
    FTask->OnChange = [this, viewChange = std::move(FTask->OnChange)] {
        if (viewChange)
            viewChange();
        TaskChanged();
    };

    // 11. The statistics panel.
    FStatistic = new TKXTaskStatisticVisualizer(pnWorkPanel);
    FStatistic->setObjectName("TaskStatistic");
    FStatistic->SetAverageWordLength(language.AverageWordLength());
    FStatistic->AttachTask(FTask.get());

    // 12. The status bar.
    FStatusBar = new TKXStatusBar(pnWorkPanel);
    FStatusBar->setObjectName("StatusBar");
    FStatusBar->SetCharset(charset);

    // The finger hint under the keyboard follows the keys the hint lights.
    FFingerHint = new TKXFingerHint(pnWorkPanel);
    FFingerHint->setObjectName("FingerHint");
    FKeyboard->OnHintChange = [this] { FFingerHint->SetKeys(FKeyboard->Hint().Lit()); };
    // The task's figures under it, in the status bar's style.
    FTaskFigures = new TKXStatusBar(pnWorkPanel);
    FTaskFigures->setObjectName("TaskFigures");
    FTaskFigures->SetCharset(charset);
    FTaskFigures->setText(QString::fromLatin1(DefaultFiguresLine));

    // 13. Sounds.
    OpenSounds();

    // 14. The texts of the components made since the first localisation.
    FormLanguageUpdate();
    {
        std::array<QString, TKXFingerHint::FingerZones> names;
        for (std::size_t zone = 1; zone < names.size(); ++zone)
            names[zone] = GetMessage(QString::fromLatin1(FingerMessages[zone]));
        FFingerHint->SetTexts(names, GetMessage("Finger.WithShift"),
                              GetMessage("Finger.WithAltGr"));
    }

    // 15. The first status bar line.
    if (lbStatusBar->count() > 0) {
        FStatusBar->setText(lbStatusBar->item(0)->text());
        lbStatusBar->setCurrentRow(0);
    }
    Execute(TSessionCommand::StatusBarUpdate);
    FTaskFigures->setPlaceholder("COURSE", CourseProgressText());
    UpdateTaskFigures(/*force=*/true);

    // 16. The remembered settings; ends with the layout.
    {
        // A fresh profile gets all its defaults in one write of the file.
        const TDeferredWrites together(User->Options());
        LoadState(User->Options(), "SessionForm");
    }

    // The picture stays decoded only beneath the controls that come and go
    // over it while typing; the keyboard's inside hides it.
    FWallpaper->KeepBeneath(FStatistic);
    FWallpaper->KeepBeneath(FFingerHint);
    FWallpaper->AddCover(FKeyboard, [keyboard = FKeyboard] { return keyboard->OpaqueInside(); });

    // 17. Every session starts with the keyboard in view.
    FWallpaper->show();
    FKeyboard->show();
    FTaskView->show();
    FStatusBar->show();
    FFingerHint->show();
    FTaskFigures->show();
    FStatistic->hide();
    UpdateTimer->start();
    FiguresTimer->start();
}

TSessionForm::~TSessionForm()
{
    FormDestroy();
    TickSounds = nullptr;
    ClickSounds.reset();
    ErrorSounds.reset();
    MetronomeSounds.reset();
    Device.reset();
}

void TSessionForm::DeclareMessages()
{
    AddMessage("ERR.AudioDeviceError",
               "Error opening sound device. Kexora goes on without sound; to turn sound off, "
               "clear \"Play sounds\" in the settings (F8 in the session, or "
               "\"Settings\" in the start window).");
    AddMessage("ERR.TasksNotSaved",
               "Finished tasks not saved: %1. The statistics file cannot be written (is the "
               "disk full?).//Free some space and choose Retry, or Cancel to leave without "
               "them.");
    for (std::size_t zone = 1; zone < TKXFingerHint::DefaultNames.size(); ++zone)
        AddMessage(QString::fromLatin1(FingerMessages[zone]),
                   QString::fromLatin1(TKXFingerHint::DefaultNames[zone]));
    // %1: the finger of the key, %2: the finger on Shift.
    AddMessage("Finger.WithShift", TKXFingerHint::DefaultWithShift);
    // %1: the finger of the key, %2: the finger on right Alt (AltGr).
    AddMessage("Finger.WithAltGr", TKXFingerHint::DefaultWithAltGr);
    // The course's place in the strip of the task's figures: characters
    // unlocked and of how many, then, once one has been unlocked, the newest.
    AddMessage("Course.Progress", "   Course: <color value=#EEEEEE>%1</color> of "
                                  "<color value=#EEEEEE>%2</color>");
    AddMessage("Course.Newest", ", new: <color value=#EEEEEE>%1</color>");
}

void TSessionForm::StartCourse()
{
    FCourse = std::make_unique<TCourse>(*Base, CourseKeys(*FKeyboard));
    {
        const TDeferredWrites together(User->Options());
        CourseStore::Load(User->Options(), Base->Name(), FCourse->Progress());
    }
    FTask->SetCourse(FCourse.get());
    ShowCourseProgress();
}

void TSessionForm::ShowCourseProgress()
{
    FTaskFigures->setPlaceholder("COURSE", CourseProgressText());
    PlaceUnderKeyboard(); // the strip is as wide as its text
}

void TSessionForm::SaveCourse()
{
    if (FCourse)
        CourseStore::Save(User->Options(), Base->Name(), FCourse->Progress());
}

QString TSessionForm::CourseProgressText() const
{
    // Outside the course the place shows nothing: a tag that draws nothing,
    // as an empty value would leave the place's name in the text.
    if (!FCourse)
        return QStringLiteral("<none/>");
    const TCourseProgress& progress = FCourse->Progress();
    QString text = GetMessage("Course.Progress")
                       .arg(progress.UnlockedCount())
                       .arg(progress.Order().Chars().size());
    if (const std::uint8_t newest = progress.Newest()) {
        // The character as the bar draws it; a "<" would begin a tag of the
        // mark-up, so its look-alike stands in.
        QString shown = ByteToQString(newest, Base->Alphabet().Charset());
        if (shown == QLatin1String("<"))
            shown = QString(QChar(0xFE64));
        text += GetMessage("Course.Newest").arg(shown);
    }
    return text;
}

void TSessionForm::ForgetSoundMessage()
{
    SoundMessageShown = false;
}

void TSessionForm::OpenSounds()
{
    const TSessionSettings defaults;
    TIniOptions& options = User->Options();
    const TDeferredWrites together(options);
    // Sound turned off: no device is opened at all.
    if (!options.ReadBool(TSessionSettings::Section, TSessionSettings::SoundKey, defaults.Sound))
        return;
    const int volume = options.ReadInteger(TSessionSettings::Section, TSessionSettings::VolumeKey,
                                           defaults.Volume);
    Device = TAudioDevice::OpenDefault();
    if (!Device) {
        if (!SoundMessageShown) {
            SoundMessageShown = true;
            Services.Message(GetMessage("ERR.AudioDeviceError").toStdString());
        }
        return;
    }
    Device->SetVolume(volume);
    const std::string folder =
        (Services.SoundFolder.empty() ? ProgramFolder()
                                      : WithTrailingSeparator(Services.SoundFolder)) +
        "Environment/Sounds/";
    // Ten copies of each sound, so ten quick plays can overlap. A file that
    // cannot be read leaves its ring empty, without a message.
    ClickSounds->LoadFile(Device, folder + "Click.wav", 10);
    ErrorSounds->LoadFile(Device, folder + "Error.wav", 10);
    MetronomeSounds->LoadFile(Device, folder + "Metronome.wav", 10);
    TickSounds = MetronomeSounds.get();
    // The sounds keep the device open; the window's own reference goes.
    Device.reset();
}

void TSessionForm::CloseSounds()
{
    TickSounds = nullptr;
    ClickSounds->Clear();
    ErrorSounds->Clear();
    MetronomeSounds->Clear();
    Device.reset();
}

void TSessionForm::Execute(TSessionCommand command)
{
    // The session's commands by TSessionCommand, in its order.
    static constexpr std::array<void (TSessionForm::*)(), SessionCommandCount> Commands{
        &TSessionForm::actExitExecute,
        &TSessionForm::actShowIntroductionExecute,
        &TSessionForm::actOnOffMetronomeExecute,
        &TSessionForm::actShowHideKeyboardExecute,
        &TSessionForm::actShowStatisticExecute,
        &TSessionForm::actChangeWorkspaceExecute,
        &TSessionForm::actStatusBarTurnExecute,
        &TSessionForm::actHintModeExecute,
        &TSessionForm::actShowSettingsExecute,
        &TSessionForm::actShowAboutExecute,
        &TSessionForm::actNewTaskExecute,
        &TSessionForm::actMetronomeUpExecute,
        &TSessionForm::actMetronomeDownExecute,
        &TSessionForm::actMonitorUpExecute,
        &TSessionForm::actMonitorDownExecute,
        &TSessionForm::actToTrayExecute,
        &TSessionForm::actStatusBarUpdateExecute,
    };
    const auto index = static_cast<std::size_t>(command);
    if (index < Commands.size())
        (this->*Commands[index])();
}

void TSessionForm::NewTask()
{
    FTask->NewTask();
    // A base that cannot make the text says why, once.
    for (const std::string& report : FTask->Generator().TakeReports())
        Services.Message(report);
}

void TSessionForm::RunSession()
{
    NewTask();
    if (FCourse)
        ShowCourseProgress();
    exec();
}

// --- keys and mouse ---------------------------------------------------------

bool TSessionForm::CALLBACK_Key(std::uint32_t time, int /*scanCode*/, int virtualKey,
                                std::uint8_t character, bool down)
{
    // A dead key is a typing key that types nothing yet; a key it does not
    // compose with types the dead key's character first, both timed at the
    // key that completes them.
    const TKXKeyboard::TTypedKey& typed = FKeyboard->Typed();
    const bool active = isActiveWindow();
    const TKeyAction action =
        SessionKeyAction({virtualKey, down, character != 0 || typed.DeadWaiting, active});
    if (action.Use == TKeyUse::Type) {
        if (FTask->Position() < static_cast<int>(FTask->Text().size()))
            FStatistic->Conceal();
        if (typed.Accent != 0)
            FTask->KeyPressed(time, typed.Accent);
        if (character != 0)
            FTask->KeyPressed(time, character);
        HidePointer();
        return false;
    }
    // Any other key pressed in the session brings the pointer back.
    if (active && down)
        ShowPointer();
    if (action.Use == TKeyUse::Command)
        Execute(action.Command);
    return action.Use == TKeyUse::Pass;
}

bool TSessionForm::CALLBACK_Mouse(int message)
{
    ShowPointer();
    const bool press = message == MouseMessage::LButtonDown ||
                       message == MouseMessage::RButtonDown || message == MouseMessage::MButtonDown;
    if (isVisible() && press && isActiveWindow())
        Execute(TSessionCommand::ShowIntroduction);
    return true;
}

void TSessionForm::CALLBACK_TaskCorrect()
{
    ClickSounds->Play();
}

void TSessionForm::CALLBACK_TaskError()
{
    ErrorSounds->Play();
}

void TSessionForm::CALLBACK_MetronomeTick()
{
    if (TSoundRing* ring = TickSounds.load(std::memory_order_acquire))
        ring->Play();
}

void TSessionForm::CALLBACK_TaskComplete()
{
    // Let the interface catch up (the last character drawn), but keep the
    // keys that come meanwhile for the next task: handled here, they would
    // reach a finished task and be lost.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const TTimingSpan span("task end");
    TTaskStatistic& statistic = FTask->Statistic();
    if (const TResult saved = statistic.Save(*FSaver); !saved)
        Services.Message(saved.ErrorText());
    FTasksTime += statistic.GetTaskTime();
    FTasksCount += 1;
    FCharsCount += statistic.GetKeyCount();
    FMaxProQCpm = std::max(FMaxProQCpm, statistic.GetProficiency());

    // Nothing is drawn before the event loop runs again: each control asks
    // for its own repaint, and the picture beneath stays untouched but for
    // the figures panel. Tasks that end in quick succession make one change.
    if (!PictureTurn->isActive())
        PictureTurn->start();
    FStatistic->UpdateAndShow();
    actStatusBarUpdateExecute();
    NewTask();
    if (FCourse) {
        // The keystrokes of the task and an unlock are kept at once.
        SaveCourse();
        ShowCourseProgress();
    }
}

// --- actions ----------------------------------------------------------------

void TSessionForm::actExitExecute()
{
    ShowPointer();
    FMetronome->Stop();
    QCoreApplication::processEvents();
    close();
}

void TSessionForm::done(int result)
{
    // The tasks of the session are on disk before it ends; when the disk is
    // full the user may free space and try again.
    if (FSaver) {
        for (int unsaved = FSaver->Flush(); unsaved > 0; unsaved = FSaver->Flush()) {
            const QString text = GetMessage("ERR.TasksNotSaved").arg(unsaved);
            if (!Services.Retry(text.toStdString()))
                break;
        }
    }
    TMultilangForm::done(result);
}

void TSessionForm::actShowHideKeyboardExecute()
{
    FKeyboard->setVisible(!FKeyboard->isVisible());
}

void TSessionForm::actShowAboutExecute()
{
    if (Services.ShowAbout) {
        {
            const TKeyboardPause pause(*FKeyboard);
            Services.ShowAbout(this);
        }
        TakeFocusBack();
    }
}

void TSessionForm::actShowIntroductionExecute()
{
    if (Services.ShowIntroduction) {
        {
            const TKeyboardPause pause(*FKeyboard);
            Services.ShowIntroduction(this, *User, false);
        }
        TakeFocusBack();
    }
}

void TSessionForm::actShowStatisticExecute()
{
    // The window reads the files: the tasks finished so far go to disk first
    // (what an earlier save could not write is tried once more).
    FSaver->Flush();
    if (Services.ShowStatistic) {
        Services.ShowStatistic(this, *User, *Base);
        TakeFocusBack();
    }
}

void TSessionForm::actShowSettingsExecute()
{
    if (!Services.ShowSettings)
        return;
    // The window shows what the session has now, and the session takes back
    // what the window saved: the same keys of the profile on both sides.
    {
        const TDeferredWrites together(User->Options());
        SaveState(User->Options(), "SessionForm");
    }
    // Keys typed in the window are not the session's.
    bool saved = false;
    {
        const TKeyboardPause pause(*FKeyboard);
        saved = Services.ShowSettings(this, *User);
    }
    if (saved) {
        // The metronome's thread plays from a ring that is about to change.
        const bool ticking = FMetronome->IsActive();
        FMetronome->Stop();
        {
            const TDeferredWrites together(User->Options());
            LoadState(User->Options(), "SessionForm");
        }
        CloseSounds();
        OpenSounds();
        if (ticking)
            FMetronome->Start();
        actStatusBarUpdateExecute();
    }
    TakeFocusBack();
}

void TSessionForm::TakeFocusBack()
{
    // A window manager gives the keyboard back to the session when one of
    // its windows closes; a bare X server leaves it nowhere, and the session
    // would take no keys until clicked.
    if (isVisible() && !isMinimized()) {
        raise();
        activateWindow();
    }
}

void TSessionForm::actOnOffMetronomeExecute()
{
    if (FMetronome->IsActive())
        FMetronome->Stop();
    else
        FMetronome->Start();
    actStatusBarUpdateExecute(); // the status bar shows the tempo, or "off"
}

void TSessionForm::actMetronomeUpExecute()
{
    if (FMetronome->GetTempo() < 999)
        FMetronome->SetTempo(FMetronome->GetTempo() + 1);
    actStatusBarUpdateExecute();
}

void TSessionForm::actMetronomeDownExecute()
{
    if (FMetronome->GetTempo() > 10)
        FMetronome->SetTempo(FMetronome->GetTempo() - 1);
    actStatusBarUpdateExecute();
}

void TSessionForm::actNewTaskExecute()
{
    NewTask();
    if (FCourse)
        ShowCourseProgress();
}

void TSessionForm::actToTrayExecute()
{
    // Without a notification area a hidden window could never come back:
    // there the window goes to the task bar instead.
    if (TTrayIcon::IsAvailable()) {
        RxTrayIcon->Activate();
        hide();
    } else {
        Minimised = true;
        FormHide();
        showMinimized();
    }
}

void TSessionForm::RxTrayIconClick()
{
    show();
    RxTrayIcon->Deactivate();
}

void TSessionForm::actMonitorUpExecute()
{
    FWindowPosition = SessionLayout::MonitorUp(FWindowPosition);
    UpdateLayout();
}

void TSessionForm::actMonitorDownExecute()
{
    FWindowPosition = SessionLayout::MonitorDown(FWindowPosition);
    UpdateLayout();
}

void TSessionForm::actChangeWorkspaceExecute()
{
    FWorkspaceType = SessionLayout::ChangeWorkspace(FWorkspaceType);
    UpdateLayout();
}

void TSessionForm::actStatusBarUpdateExecute()
{
    const QTime now = QTime::currentTime();
    FStatusBar->setPlaceholder("USERNAME", FileNameToQString(User->GetName()));
    FStatusBar->setPlaceholder("HH", TwoDigits(now.hour()));
    FStatusBar->setPlaceholder("MM", TwoDigits(now.minute()));
    FStatusBar->setPlaceholder("SS", TwoDigits(now.second()));
    FStatusBar->setPlaceholder("TASKS_TIME",
                               QString::number(static_cast<qint64>(FTasksTime / 60000)));
    FStatusBar->setPlaceholder("TASKS_COUNT", QString::number(FTasksCount));
    FStatusBar->setPlaceholder("CHARS_COUNT", QString::number(FCharsCount));
    FStatusBar->setPlaceholder("MAX_PROQ_CPM", QString::number(FMaxProQCpm));
    FStatusBar->setPlaceholder("MAX_PROQ_WPM",
                               QString::number(FStatistic->WordsPerMinute(FMaxProQCpm)));
    FStatusBar->setPlaceholder("METRONOME_TEMPO", FMetronome->IsActive()
                                                      ? QString::number(FMetronome->GetTempo())
                                                      : QStringLiteral("off"));
}

void TSessionForm::actStatusBarTurnExecute()
{
    const int count = lbStatusBar->count();
    if (count == 0)
        return;
    const int index = (lbStatusBar->currentRow() + 1) % count;
    lbStatusBar->setCurrentRow(index);
    FStatusBar->setText(lbStatusBar->item(index)->text());
}

void TSessionForm::actHintModeExecute()
{
    TKeyHint& hint = FKeyboard->Hint();
    hint.SetMode(NextHintMode(hint.Mode()));
}

void TSessionForm::TaskChanged()
{
    const std::string& text = FTask->Text();
    const auto position = static_cast<std::size_t>(FTask->Position());
    FKeyboard->SetHintCharacter(position < text.size() ? static_cast<std::uint8_t>(text[position])
                                                       : 0);
    FiguresDue = true;
}

void TSessionForm::UpdateTaskFigures(bool force)
{
    if (!FiguresDue && !force)
        return;
    FiguresDue = false;
    const TTaskStatistic& statistic = FTask->Statistic();
    const int cpm = statistic.GetProficiency();
    const int errors = statistic.GetErrorCount();
    if (cpm == ShownTaskCpm && errors == ShownTaskErrors && !force)
        return;
    // Each value set repaints the strip: only what changed.
    if (cpm != ShownTaskCpm || force)
        FTaskFigures->setPlaceholder("TASK_CPM", QString::number(cpm));
    if (errors != ShownTaskErrors || force)
        FTaskFigures->setPlaceholder("TASK_ERRORS", QString::number(errors));
    ShownTaskCpm = cpm;
    ShownTaskErrors = errors;
    // The strip is as wide as its text; more digits widen it.
    const int width = FTaskFigures->LaidOutLine().TotalWidth + 2 * TKXStatusBar::HorizontalMargin;
    if (width != FTaskFigures->width())
        PlaceUnderKeyboard();
}

void TSessionForm::PlaceUnderKeyboard()
{
    QRect finger(0, 0, 0, FFingerHint->PreferredHeight());
    QRect figures(0, 0, FTaskFigures->LaidOutLine().TotalWidth + 2 * TKXStatusBar::HorizontalMargin,
                  FTaskFigures->height());
    SessionLayout::PlaceUnderKeyboard(FKeyboard->geometry(), FStatusBar->y(), finger, figures);
    FFingerHint->setGeometry(finger);
    FTaskFigures->setGeometry(figures);
}

// --- layout -----------------------------------------------------------------

void TSessionForm::UpdateLayout()
{
    std::vector<QRect> monitors;
    for (const QScreen* screen : QGuiApplication::screens())
        monitors.push_back(screen->geometry());
    const QRect bounds = SessionLayout::FitToMonitor(geometry(), monitors);
    if (bounds != geometry())
        setGeometry(bounds);

    // A stored value out of range (a hand-edited profile) is reported once:
    // it goes back to its default, in the profile too, so that the next
    // layout and the next session find it mended.
    if (!SessionLayout::WorkAreaTop(FWindowPosition, bounds.height())) {
        Services.Message("ERROR [017]: Out of range");
        FWindowPosition = 0;
        User->Options().WriteInteger("SessionForm", "WindowPosition", FWindowPosition);
    }
    pnBasePanel->move(pnBasePanel->x(),
                      *SessionLayout::WorkAreaTop(FWindowPosition, bounds.height()));

    if (FWorkspaceType != 0 && FWorkspaceType != 1) {
        Services.Message("ERROR [018]: Out of range");
        FWorkspaceType = 0;
        User->Options().WriteInteger("SessionForm", "WorkspaceType", FWorkspaceType);
    }
    CompileWorkspace(FWorkspaceType);
}

void TSessionForm::CompileWorkspace(int type)
{
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    pnBasePanel->setGeometry(SessionLayout::WorkAreaLeft(width()), pnBasePanel->y(),
                             SessionLayout::WorkAreaWidth, SessionLayout::WorkAreaHeight);
    pnWorkPanel->setGeometry(1, 1, SessionLayout::WorkPanelWidth, SessionLayout::WorkPanelHeight);
    FStatusBar->SetFont("Arial", 17);
    FStatusBar->SetFontColor(0xC0C0C0);
    FStatusBar->SetColor(0x000000);
    FStatusBar->setGeometry(0, SessionLayout::WorkPanelHeight - FStatusBar->height(),
                            SessionLayout::WorkPanelWidth, FStatusBar->height());
    FStatusBar->Refresh();
    FTaskFigures->SetFont("Arial", 17);
    FTaskFigures->SetFontColor(0xC0C0C0);
    FTaskFigures->SetColor(0x000000);

    SessionLayout::TControls controls{FTaskView->geometry(), FStatistic->geometry(),
                                      FKeyboard->geometry()};
    if (type == 0)
        SessionLayout::ArrangeWorkspace0(controls);
    else
        SessionLayout::ArrangeWorkspace1(controls);
    FTaskView->setGeometry(controls.Task);
    FStatistic->move(controls.Statistic.topLeft());
    FKeyboard->move(controls.Keyboard.topLeft());
    PlaceUnderKeyboard();
    FWallpaper->setGeometry(0, 0, SessionLayout::WorkPanelWidth, SessionLayout::WorkPanelHeight);
    setUpdatesEnabled(updates);
    FWorkspaceType = type;
}

// --- settings ---------------------------------------------------------------

void TSessionForm::LoadState(TIniOptions& options, const std::string& section)
{
    FWindowPosition = options.ReadInteger(section, "WindowPosition", 0);
    FWorkspaceType = options.ReadInteger(section, "WorkspaceType", 0);
    FMetronome->SetTempo(options.ReadInteger(section, "Metronome.Tempo", 45));
    FTaskView->LoadState(options, section);
    FStatistic->LoadState(options, section);
    FKeyboard->LoadState(options, section);
    UpdateLayout();
}

void TSessionForm::SaveState(TIniOptions& options, const std::string& section)
{
    options.WriteInteger(section, "WindowPosition", FWindowPosition);
    options.WriteInteger(section, "WorkspaceType", FWorkspaceType);
    options.WriteInteger(section, "Metronome.Tempo", FMetronome->GetTempo());
    FTaskView->SaveState(options, section);
    FStatistic->SaveState(options, section);
    FKeyboard->SaveState(options, section);
}

// --- window events ----------------------------------------------------------

void TSessionForm::showEvent(QShowEvent* event)
{
    TMultilangForm::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TSessionForm::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous())
        FormHide();
    TMultilangForm::hideEvent(event);
}

void TSessionForm::changeEvent(QEvent* event)
{
    TMultilangForm::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        FormActivate();
    } else if (event->type() == QEvent::WindowStateChange && Minimised &&
               !(windowState() & Qt::WindowMinimized)) {
        Minimised = false; // back from the task bar
        FormShow();
    }
}

void TSessionForm::FormShow()
{
    // To the top and with the keyboard, as after a return from the tray.
    raise();
    activateWindow();
    InstallMouseHook([this](int message, const TMouseData&) { return CALLBACK_Mouse(message); });
    FKeyboard->Enabled = true;
    UpdateLayout();
    PendingAutoShow = true;
}

void TSessionForm::FormHide()
{
    FKeyboard->Enabled = false;
}

void TSessionForm::FormActivate()
{
    // Once per showing: the session's own dialogs give the focus back
    // without this being a new start.
    if (!PendingAutoShow)
        return;
    PendingAutoShow = false;
    QCoreApplication::processEvents();
    if (Services.ShowIntroduction) {
        {
            const TKeyboardPause pause(*FKeyboard);
            Services.ShowIntroduction(this, *User, true);
        }
        TakeFocusBack();
    }
}

void TSessionForm::FormDestroy()
{
    if (Destroyed)
        return;
    Destroyed = true;
    User->SetLanguage("");
    {
        const TDeferredWrites together(User->Options());
        SaveState(User->Options(), "SessionForm");
        SaveCourse();
    }
    RemoveMouseHook();
    UpdateTimer->stop();
    FiguresTimer->stop();
    PictureTurn->stop();
    delete FWallpaper;
    FWallpaper = nullptr;
    FSaver.reset(); // writes what is left, once
    FTask.reset();
    FCourse.reset();
    delete FTaskView;
    FTaskView = nullptr;
    delete FStatistic;
    FStatistic = nullptr;
    delete FKeyboard;
    FKeyboard = nullptr;
    delete FStatusBar;
    FStatusBar = nullptr;
    delete FFingerHint;
    FFingerHint = nullptr;
    delete FTaskFigures;
    FTaskFigures = nullptr;
    FMetronome.reset();
}
