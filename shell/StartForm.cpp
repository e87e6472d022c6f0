#include "shell/StartForm.h"

#include "common/Messages.h"
#include "common/TimingTrace.h"
#include "model/KXBase.h"
#include "persistence/IniOptions.h"
#include "persistence/StudyLanguages.h"
#include "persistence/User.h"
#include "platform/Folders.h"
#include "platform/Heap.h"
#include "shell/ProgramInfo.h"
#include "shell/SettingsForm.h"
#include "shell/Site.h"
#include "shell/StartWidgets.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCollator>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {
constexpr int ClientWidth = 806;
constexpr int ClientHeight = 463;
constexpr unsigned FrameColour = 0xDF8019; // red-low, as stored
constexpr int MinimumScreenWidth = 1024;
const char* const Section = "StartForm";

// Restores the window whatever way a load or a session ends.
class TBusyGuard {
public:
    explicit TBusyGuard(std::function<void()> done) : Done(std::move(done)) {}
    ~TBusyGuard() { Done(); }
    TBusyGuard(const TBusyGuard&) = delete;
    TBusyGuard& operator=(const TBusyGuard&) = delete;

private:
    std::function<void()> Done;
};
} // namespace

TStartForm::TStartForm(QWidget* owner, TUser& user, const std::string& languagesFolder)
    : TMultilangForm(QStringLiteral("StartForm"), owner), User(user),
      Languages(WithTrailingSeparator(languagesFolder)), Owner(owner)
{
    ScreenWidth = [this] {
        const QScreen* display = screen() ? screen() : QGuiApplication::primaryScreen();
        return display ? display->geometry().width() : MinimumScreenWidth;
    };
    CreateComponents();
    Localise();
    ShowVersion();
    ShowUserName();
    CentreOnScreen(this);
    FillLanguages();
    const TDeferredWrites together(User.Options());
    LoadState(User.Options(), Section);
    TraceTiming("start window made");
}

TStartForm::~TStartForm()
{
    FormDestroy();
}

std::string TStartForm::LanguagesFolder()
{
    return ProgramFolder() + "Modules/Languages/";
}

void TStartForm::CreateComponents()
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QString::fromLatin1(ProgramTitle));
    setFixedSize(ClientWidth, ClientHeight);
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, Qt::white);
    setPalette(face);
    const QColor frame = ColorFromBgr(FrameColour);

    imSplash = new QLabel(this);
    imSplash->setObjectName("imSplash");
    imSplash->setGeometry(5, 5, 796, 303);

    imRightTx = new QLabel(this);
    imRightTx->setObjectName("imRightTx");
    imRightTx->setGeometry(5, 308, 796, 150);
    SetPictures(true);

    cgBaseLoading = new TGradientProgress(this, QColor(Qt::yellow), ColorFromBgr(0x8000FF),
                                          ColorFromBgr(0xFFFBF0));
    cgBaseLoading->setObjectName("cgBaseLoading");
    cgBaseLoading->setGeometry(7, 296, 792, 10);
    cgBaseLoading->hide();

    QFont titleFont = font();
    titleFont.setBold(true);

    spLanguage = new TShape(this, frame, 8);
    spLanguage->setObjectName("spLanguage");
    // The band under the picture: the languages take the most of it, in
    // columns of six rows, so that a long list is seen whole.
    spLanguage->setGeometry(16, 322, 384, 100);
    lbLearningLanguageTitle = new QLabel(QStringLiteral("  Language of study: "), this);
    lbLearningLanguageTitle->setObjectName("lbLearningLanguageTitle");
    lbLearningLanguageTitle->setFont(titleFont);
    lbLearningLanguageTitle->setStyleSheet(
        QStringLiteral("color: %1; background: white;").arg(frame.name()));
    lbLearningLanguageTitle->adjustSize();
    lbLearningLanguageTitle->move(28, 314);

    lbLanguage = new QListWidget(this);
    lbLanguage->setObjectName("lbLanguage");
    lbLanguage->setGeometry(24, 330, 368, 91);
    lbLanguage->setFrameShape(QFrame::NoFrame);
    // Down and then on in a further column: every language in sight.
    lbLanguage->setFlow(QListView::TopToBottom);
    lbLanguage->setWrapping(true);
    lbLanguage->setUniformItemSizes(true);
    lbLanguage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(lbLanguage, &QListWidget::itemDoubleClicked, this, [this] { acStart->trigger(); });

    spTask = new TShape(this, frame, 8);
    spTask->setObjectName("spTask");
    spTask->setGeometry(412, 322, 180, 100);
    lbTaskTitle = new QLabel(QStringLiteral(" Difficulty Level: "), this);
    lbTaskTitle->setObjectName("lbTaskTitle");
    lbTaskTitle->setFont(titleFont);
    lbTaskTitle->setStyleSheet(lbLearningLanguageTitle->styleSheet());
    lbTaskTitle->adjustSize();
    lbTaskTitle->move(424, 314);

    pnLevels = new QWidget(this);
    pnLevels->setObjectName("pnLevels");
    // Four choices in the frame: the three levels and the course.
    pnLevels->setGeometry(418, 334, 172, 84);
    LevelGroup = new QButtonGroup(this);
    LevelGroup->setExclusive(true);
    const struct {
        QCheckBox** Box;
        const char* Name;
        const char* Text;
        int Level;
    } levels[] = {{&rbLevel4, "rbLevel4", "Nice and Easy", 4},
                  {&rbLevel3, "rbLevel3", "Half and Halfer", 3},
                  {&rbLevel2, "rbLevel2", "Hard and Deadly", 2},
                  {&rbCourse, "rbCourse", "Step by Step", CourseLevel}};
    int row = 0;
    for (const auto& level : levels) {
        auto* box = new QCheckBox(QString::fromLatin1(level.Text), pnLevels);
        box->setObjectName(level.Name);
        box->setGeometry(6, row * 21, 166, 16);
        box->setFocusPolicy(Qt::NoFocus);
        LevelGroup->addButton(box, level.Level);
        *level.Box = box;
        ++row;
    }

    // What the course is, in one line under the frames.
    lbCourseNote = new QLabel(
        QStringLiteral(
            "Step by Step: a course that unlocks letters one by one as you master them."),
        this);
    lbCourseNote->setObjectName("lbCourseNote");
    QFont noteFont = font();
    noteFont.setPointSizeF(noteFont.pointSizeF() * 0.9);
    lbCourseNote->setFont(noteFont);
    lbCourseNote->setStyleSheet(QStringLiteral("color: %1;").arg(frame.name()));
    lbCourseNote->setGeometry(20, 423, 570, 13);

    acStart = new QAction(this);
    acStart->setObjectName("acStart");
    acStart->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    connect(acStart, &QAction::triggered, this, &TStartForm::acStartExecute);
    addAction(acStart);
    acClose = new QAction(this);
    acClose->setObjectName("acClose");
    acClose->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(acClose, &QAction::triggered, this, &TStartForm::acCloseExecute);
    addAction(acClose);

    lbStart = new QPushButton(QStringLiteral("START     "), this);
    lbStart->setObjectName("lbStart");
    lbStart->setGeometry(604, 333, 182, 80);
    lbStart->setFocusPolicy(Qt::NoFocus);
    lbStart->setAutoDefault(false);
    lbStart->setCursor(Qt::PointingHandCursor);
    QFont startFont = font();
    startFont.setBold(true);
    startFont.setPixelSize(32);
    lbStart->setFont(startFont);
    lbStart->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; border: 1px solid #0B5CAB; border-radius: 10px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #4BA3F2, stop:1 #1970C8); }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #62B2F7, stop:1 #1E7BD6); }"
        "QPushButton:pressed { background: #155FA8; }"
        "QPushButton:disabled { background: #9FBFDF; }"));
    connect(lbStart, &QPushButton::clicked, acStart, &QAction::trigger);
    connect(acStart, &QAction::changed, lbStart,
            [this] { lbStart->setEnabled(acStart->isEnabled()); });

    imClose = new QLabel(this);
    imClose->setObjectName("imClose");
    imClose->setGeometry(782, 5, 19, 19);
    imClose->setPixmap(QPixmap(QStringLiteral(":/pictures/CLOSE.png")));
    imClose->setCursor(Qt::PointingHandCursor);
    imClose->installEventFilter(this);

    lbVersion = new QLabel(this);
    lbVersion->setObjectName("lbVersion");
    lbVersion->move(12, 440);

    sbSite = new QPushButton(QString::fromLatin1(TSite::Host), this);
    sbSite->setObjectName("sbSite");
    sbSite->setGeometry(688, 436, 107, 19);
    sbSite->setFlat(true);
    sbSite->setFocusPolicy(Qt::NoFocus);
    sbSite->setCursor(Qt::PointingHandCursor);
    sbSite->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; text-decoration: "
                                         "underline; text-align: right; }")
                              .arg(frame.name()));
    connect(sbSite, &QPushButton::clicked, this, &TStartForm::sbSiteClick);
    CreateUserLinks();

    // The thin frame lies over everything else.
    spFormBorder = new TShape(this, frame, 0);
    spFormBorder->setObjectName("spFormBorder");
    spFormBorder->setGeometry(0, 0, ClientWidth, ClientHeight);
    spFormBorder->raise();

    for (QWidget* picture : {static_cast<QWidget*>(imSplash), static_cast<QWidget*>(imRightTx)})
        picture->installEventFilter(this);
}

void TStartForm::DeclareMessages()
{
    AddMessage(QStringLiteral("Version"), QStringLiteral("Version: "));
    AddMessage(QStringLiteral("ERR.ScreenResolutionError"),
               QStringLiteral("Please, note - resolution of 1024x768 or higher is required for "
                              "correct operation."));
    AddMessage(QStringLiteral("User"), QStringLiteral("User: "));
    AddMessage(QStringLiteral("ERR.NoLanguage"),
               QStringLiteral("No language of study is installed: the folder %1 holds no "
                              "\"*.Base\" file."));
}

void TStartForm::LanguageUpdated()
{
    // The version comes from the program, never from the language file.
    ShowVersion();
    ShowUserName();
    lbLearningLanguageTitle->adjustSize();
    lbTaskTitle->adjustSize();
}

void TStartForm::ShowVersion()
{
    lbVersion->setText(GetMessage(QStringLiteral("Version")) + ProgramVersion());
    lbVersion->adjustSize();
}

void TStartForm::FillLanguages()
{
    lbLanguage->clear();
    QStringList names;
    for (const std::string& name : StudyLanguages(Languages))
        names << QString::fromStdString(name);
    // In the order a reader of the interface's language expects, capitals
    // or not.
    QCollator order;
    order.setCaseSensitivity(Qt::CaseInsensitive);
    order.setNumericMode(true);
    std::stable_sort(names.begin(), names.end(), order);
    lbLanguage->addItems(names);
    if (lbLanguage->count() > 0)
        lbLanguage->setCurrentRow(0);
    ArrangeLanguages();
}

void TStartForm::ArrangeLanguages()
{
    // As many whole rows as the list's height holds, in columns as wide as the
    // list allows and the longest name needs; a scroll bar along the bottom
    // only when the columns cannot all be shown, and then the rows above it
    // are whole too.
    const QFontMetrics metrics = lbLanguage->fontMetrics();
    const int rowHeight = metrics.height() + 1;
    int widest = 0;
    for (int i = 0; i < lbLanguage->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(lbLanguage->item(i)->text()));
    widest += 2 * metrics.averageCharWidth();
    const QSize room = lbLanguage->contentsRect().size();
    const auto columnsFor = [&](int height) {
        const int rows = std::max(1, height / rowHeight);
        return (lbLanguage->count() + rows - 1) / rows;
    };
    int columns = std::max(1, columnsFor(room.height()));
    Qt::ScrollBarPolicy bar = Qt::ScrollBarAlwaysOff;
    if (columns * widest > room.width()) {
        columns = columnsFor(room.height() - style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        bar = Qt::ScrollBarAlwaysOn;
    }
    lbLanguage->setHorizontalScrollBarPolicy(bar);
    lbLanguage->setGridSize(QSize(std::max(widest, room.width() / columns), rowHeight));
}

void TStartForm::LoadState(TIniOptions& options, const std::string& section)
{
    const QString language =
        QString::fromStdString(options.ReadString(section, "Language", "English"));
    int row = 0;
    for (int i = 0; i < lbLanguage->count(); ++i) {
        if (lbLanguage->item(i)->text().compare(language, Qt::CaseInsensitive) == 0) {
            row = i;
            break;
        }
    }
    if (lbLanguage->count() > 0)
        lbLanguage->setCurrentRow(row);

    // A stored level that is no number (a hand-edited "Level=abc") reads as
    // the default, as a missing one does.
    const int level = options.ReadInteger(section, "Level", 4);
    // An exclusive group keeps one box checked; it lets go for "none".
    LevelGroup->setExclusive(false);
    for (QAbstractButton* box : LevelGroup->buttons())
        box->setChecked(LevelGroup->id(box) == level);
    LevelGroup->setExclusive(true);
}

void TStartForm::SaveState(TIniOptions& options, const std::string& section)
{
    // Without a language there is no choice to remember: the remembered one
    // stays for the day its base comes back.
    if (const QString language = SelectedLanguage(); !language.isEmpty())
        options.WriteString(section, "Language", language.toStdString());
    const int level = CheckedLevel();
    options.WriteInteger(section, "Level", level == 0 ? 4 : level);
}

int TStartForm::CheckedLevel() const
{
    if (rbCourse->isChecked())
        return CourseLevel;
    if (rbLevel2->isChecked())
        return 2;
    if (rbLevel3->isChecked())
        return 3;
    if (rbLevel4->isChecked())
        return 4;
    return 0;
}

QString TStartForm::SelectedLanguage() const
{
    const QListWidgetItem* item = lbLanguage->currentItem();
    return item ? item->text() : QString();
}

QString TStartForm::SeasonalPicture(const QDateTime& when)
{
    const QDate date = when.date();
    const int month = date.month();
    const int day = date.day();
    if ((month == 12 && day >= 25) || (month == 1 && day == 1))
        return QStringLiteral(":/pictures/VISUAL_NEWYEAR.jpg");
    if ((month == 10 && day == 31) || (month == 11 && day == 1 && when.time().hour() < 7))
        return QStringLiteral(":/pictures/VISUAL_HALLOWEEN.jpg");
    if (month == 2 && day == 14)
        return QStringLiteral(":/pictures/VISUAL_VALENTINE.jpg");
    return {};
}

void TStartForm::paintEvent(QPaintEvent* event)
{
    TMultilangForm::paintEvent(event);
    // Drawn off screen (PrepareToShow) is not drawn on screen.
    if (!DrawnSinceShow && isVisible()) {
        DrawnSinceShow = true;
        TraceTiming("start window drawn");
    }
}

void TStartForm::SetPictures(bool on)
{
    // Read past the pixmap cache, which would keep them after the labels
    // let go of them.
    const auto picture = [](const char* name) {
        return QPixmap::fromImage(QImage(QString::fromLatin1(name)));
    };
    imSplash->setPixmap(on ? picture(":/pictures/START_SPLASH.jpg") : QPixmap());
    imRightTx->setPixmap(on ? picture(":/pictures/START_BAND.jpg") : QPixmap());
}

void TStartForm::showEvent(QShowEvent* event)
{
    DrawnSinceShow = false;
    if (imSplash->pixmap().isNull())
        SetPictures(true);
    TMultilangForm::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TStartForm::FormShow()
{
    if (ScreenWidth() < MinimumScreenWidth) {
        ShowMessage(GetMessage(QStringLiteral("ERR.ScreenResolutionError")).toStdString());
        // Closing from inside the show would leave a modal loop running.
        QTimer::singleShot(0, this, &TStartForm::acCloseExecute);
        return;
    }
    const QString picture = SeasonalPicture(Clock());
    if (!picture.isEmpty()) {
        const QPixmap seasonal = QPixmap::fromImage(QImage(picture));
        if (!seasonal.isNull())
            imSplash->setPixmap(seasonal);
    }
}

void TStartForm::FormDestroy()
{
    if (Destroyed)
        return;
    Destroyed = true;
    const TDeferredWrites together(User.Options());
    SaveState(User.Options(), Section);
}

void TStartForm::acCloseExecute()
{
    reject();
}

void TStartForm::BaseLoadingProgress(int percent)
{
    cgBaseLoading->SetPosition(percent);
    // Lets the bar repaint during the load; the disabled window takes no input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TStartForm::acStartExecute()
{
    if (!acStart->isEnabled())
        return;
    TraceTiming("start pressed");
    const QString language = SelectedLanguage();
    if (language.isEmpty()) {
        ShowMessage(GetMessage(QStringLiteral("ERR.NoLanguage"))
                        .arg(QString::fromStdString(Languages))
                        .toStdString());
        return;
    }

    // A window that is not on screen (under test, say) stays off it.
    const bool wasVisible = isVisible();
    acStart->setEnabled(false);
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cgBaseLoading->SetPosition(0);
    cgBaseLoading->show();
    bool cursorRestored = false;
    const auto ready = [&] {
        cgBaseLoading->hide();
        if (!cursorRestored)
            QApplication::restoreOverrideCursor();
        cursorRestored = true;
        setEnabled(true);
    };
    const TBusyGuard idle([&] {
        ready();
        acStart->setEnabled(true);
        if (wasVisible && isHidden())
            show();
        lbLanguage->setFocus();
    });

    auto base = std::make_unique<TKXBase>();
    base->OnProgress = [this](int percent) { BaseLoadingProgress(percent); };
    TStudyLanguage files;
    std::string problem;
    if (!FindStudyLanguage(Languages, language.toStdString(), files, problem)) {
        ready();
        ShowMessage(problem);
        return;
    }
    if (!base->Load(files.BaseFile())) {
        ready();
        ShowMessage(base->ErrorText());
        return;
    }
    base->SetName(files.Name);
    base->OnProgress = nullptr;
    if (!RunSessionHandler)
        return;

    const int level = CheckedLevel();
    // Out of sight during the session, but still in its own modal loop:
    // hiding a dialog the usual way ends that loop, and the start window
    // would be gone for good once the session is over.
    QWidget::setVisible(false);
    ready();
    // The hidden window's native window, backing store and pictures would
    // sit out the whole session; show() makes them again.
    destroy(true, true);
    SetPictures(false);
    QCoreApplication::processEvents();
    // So is what reading the base needed.
    ReleaseFreedMemory();
    RunSessionHandler(User, *base, level);
}

void TStartForm::sbSiteClick()
{
    TSite(QStringLiteral("visit"), QStringLiteral("StartForm"));
}

bool TStartForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched == imClose) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            imClose->rect().contains(mouse->position().toPoint()))
            acClose->trigger();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && watched == imClose)
        return true;
    return TMultilangForm::eventFilter(watched, event);
}

void TStartForm::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        TMultilangForm::mousePressEvent(event);
        return;
    }
    // The window manager moves the window where it can; elsewhere (no
    // window manager) the window follows the mouse itself.
    if (windowHandle() && windowHandle()->startSystemMove()) {
        Dragging = false;
        return;
    }
    Dragging = true;
    DragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TStartForm::mouseMoveEvent(QMouseEvent* event)
{
    if (Dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - DragOffset);
}

void TStartForm::mouseReleaseEvent(QMouseEvent* event)
{
    Dragging = false;
    TMultilangForm::mouseReleaseEvent(event);
}

void TStartForm::moveEvent(QMoveEvent* event)
{
    TMultilangForm::moveEvent(event);
    // The hidden main window follows, so later windows open where this one is.
    if (Owner && !Owner->isVisible())
        Owner->move(pos());
}

void TStartForm::CreateUserLinks()
{
    // Two small links in the bottom row, drawn like the site's: who is
    // training (a click goes back to the login window) and the settings.
    const QString style = sbSite->styleSheet();
    sbUser = new QPushButton(this);
    sbUser->setObjectName("sbUser");
    sbSettings = new QPushButton(QStringLiteral("Settings"), this);
    sbSettings->setObjectName("sbSettings");
    for (QPushButton* link : {sbUser, sbSettings}) {
        link->setFlat(true);
        link->setFocusPolicy(Qt::NoFocus);
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(style);
    }
    sbUser->setGeometry(232, 436, 200, 19);
    sbSettings->setGeometry(440, 436, 120, 19);
    sbUser->setStyleSheet(style + QStringLiteral(" QPushButton { text-align: left; }"));
    sbSettings->setStyleSheet(sbUser->styleSheet());
    connect(sbUser, &QPushButton::clicked, this, &TStartForm::sbUserClick);
    connect(sbSettings, &QPushButton::clicked, this, &TStartForm::sbSettingsClick);
}

void TStartForm::ShowUserName()
{
    // The name comes from the profile, the words before it from the
    // language file.
    sbUser->setText(GetMessage(QStringLiteral("User")) + QString::fromStdString(User.GetName()));
}

void TStartForm::sbUserClick()
{
    SwitchUser = true;
    acCloseExecute();
}

void TStartForm::sbSettingsClick()
{
    if (TSettingsForm::ShowFor(this, User))
        FormLanguageUpdate(); // the language may have changed
}
