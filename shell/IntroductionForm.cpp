/*
 * Builds the fixed-size manual window: a help browser inside a bordered panel, print and close
 * controls, and the check box that decides whether the manual opens by itself. The check box
 * starts checked and takes the user's stored value when there is a user. Its state is written back
 * to the user's options when the form is destroyed. The help file is opened on the first show
 * only. Escape, the OK button and the close picture all trigger the same close action.
 */
#include "shell/IntroductionForm.h"

#include "persistence/IniOptions.h"
#include "persistence/User.h"
#include "platform/Folders.h"
#include "shell/HelpBrowser.h"
#include "shell/Modules.h"
#include "shell/ProgramInfo.h"
#include "shell/StartWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

namespace {
const char* const Section = "IntroductionForm";
const char* const AutoShowKey = "AutoShow";

// Flat picture buttons that take no focus, so clicking print or OK leaves keyboard focus in the
// browser. The icon fills the whole button.
QPushButton* PictureButton(QWidget* parent, const char* name, const QString& picture,
                           const QRect& place)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setGeometry(place);
    button->setIcon(QIcon(picture));
    button->setIconSize(place.size());
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    return button;
}
} // namespace

TIntroductionForm::TIntroductionForm(TUser* user, QWidget* owner, const std::string& manualFile)
    : TMultilangForm(QStringLiteral("IntroductionForm"), owner), User(user), Manual(manualFile)
{
    CreateComponents();
    Localise();
    CentreOnScreen(this);
    // Overrides the checked default set in CreateComponents; without a user the box stays checked.
    if (User)
        cbAutoShow->setChecked(AutoShow(*User));
}

TIntroductionForm::~TIntroductionForm()
{
    // Saves whatever the box shows at destruction, whether the form was closed by OK, Escape or
    // the close picture.
    if (User)
        User->Options().WriteBool(Section, AutoShowKey, cbAutoShow->isChecked());
}

std::string TIntroductionForm::ManualFile()
{
    return ProgramFolder() + "Manual.chm";
}

bool TIntroductionForm::AutoShow(TUser& user)
{
    // The default of true applies when the option is absent.
    return user.Options().ReadBool(Section, AutoShowKey, true);
}

bool TIntroductionForm::AutoShowChecked() const
{
    return cbAutoShow->isChecked();
}

void TIntroductionForm::CreateComponents()
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Kexora Manual"));
    setFixedSize(800, 457);
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, Qt::white);
    setPalette(face);

    auto* border = new TShape(this, ColorFromBgr(0xDF8019), 0);
    border->setObjectName("spFormBorder");
    border->setGeometry(rect());

    imLogotype = new QLabel(this);
    imLogotype->setObjectName("imLogotype");
    imLogotype->setGeometry(5, 5, 76, 307);
    imLogotype->setPixmap(QPixmap(QStringLiteral(":/pictures/INTRO_LOGOTYPE.png")));

    imLeftBg = new QLabel(this);
    imLeftBg->setObjectName("imLeftBg");
    imLeftBg->setGeometry(640, 5, 155, 447);
    imLeftBg->setPixmap(QPixmap(QStringLiteral(":/pictures/INTRO_RIGHT.jpg")));

    shPageBorder = new TShape(this, ColorFromBgr(0xFCE2C7), 0);
    shPageBorder->setObjectName("shPageBorder");
    // Lies one pixel around the panel below: 119,23 with 562 x 386, against 120,24 with 560 x 384.
    shPageBorder->setGeometry(119, 23, 562, 386);

    pnBrowser = new QWidget(this);
    pnBrowser->setObjectName("pnBrowser");
    pnBrowser->setGeometry(120, 24, 560, 384);
    pnBrowser->setAutoFillBackground(true);
    pnBrowser->setPalette(face);
    pnBrowser->installEventFilter(this);
    cwBrowser = new THelpBrowser(pnBrowser);
    cwBrowser->setObjectName("cwBrowser");
    // Sized here once; later panel resizes come through the event filter.
    pnBrowserResize();

    acClose = new QAction(this);
    acClose->setObjectName("acClose");
    acClose->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(acClose, &QAction::triggered, this, &TIntroductionForm::acCloseExecute);
    addAction(acClose);
    acPrint = new QAction(this);
    acPrint->setObjectName("acPrint");
    connect(acPrint, &QAction::triggered, this, &TIntroductionForm::acPrintExecute);
    addAction(acPrint);

    lsbPrint = PictureButton(this, "lsbPrint", QStringLiteral(":/pictures/BUTTON_PRINT.png"),
                             QRect(708, 280, 60, 60));
    lsbPrint->setToolTip(QStringLiteral("Print the page"));
    connect(lsbPrint, &QPushButton::clicked, acPrint, &QAction::trigger);
    lsbOK = PictureButton(this, "lsbOK", QStringLiteral(":/pictures/BUTTON_OK.png"),
                          QRect(708, 350, 60, 60));
    lsbOK->setToolTip(QStringLiteral("Close the manual"));
    connect(lsbOK, &QPushButton::clicked, acClose, &QAction::trigger);

    imClose = new QLabel(this);
    imClose->setObjectName("imClose");
    imClose->setGeometry(776, 5, 19, 19);
    imClose->setPixmap(QPixmap(QStringLiteral(":/pictures/CLOSE.png")));
    imClose->setCursor(Qt::PointingHandCursor);
    imClose->installEventFilter(this);

    cbAutoShow = new QCheckBox(QStringLiteral("Display automatically before the session"), this);
    cbAutoShow->setObjectName("cbAutoShow");
    cbAutoShow->move(120, 424);
    cbAutoShow->adjustSize();
    cbAutoShow->setChecked(true);
    cbAutoShow->setFocusPolicy(Qt::NoFocus);
    // Lifts the form's outer frame above every child made after it.
    border->raise();
}

void TIntroductionForm::LanguageUpdated()
{
    // Text from the language file can change the width the check box needs.
    cbAutoShow->adjustSize();
}

void TIntroductionForm::showEvent(QShowEvent* event)
{
    TMultilangForm::showEvent(event);
    FormShow();
}

void TIntroductionForm::FormShow()
{
    raise();
    // Brings the window to the front and makes it active each time it shows.
    activateWindow();
    // The start page once, when the window first shows: coming back to the
    // window (from the print dialog, say) keeps the page the user is reading.
    if (!Navigated) {
        Navigated = true;
        cwBrowser->OpenHelpFile(Manual);
    }
    // Focus goes to the browser on every show, not only the first.
    cwBrowser->setFocus();
}

void TIntroductionForm::resizeEvent(QResizeEvent* event)
{
    TMultilangForm::resizeEvent(event);
    pnBrowserResize();
}

void TIntroductionForm::pnBrowserResize()
{
    // The browser's own border lies outside the visible panel.
    cwBrowser->setGeometry(-2, -2, pnBrowser->width() + 4, pnBrowser->height() + 4);
}

bool TIntroductionForm::eventFilter(QObject* watched, QEvent* event)
{
    // Not consumed: the panel still gets its own resize handling.
    if (watched == pnBrowser && event->type() == QEvent::Resize)
        pnBrowserResize();
    if (watched == imClose && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            imClose->rect().contains(mouse->position().toPoint()))
            acClose->trigger();
        // Every release on the close picture is consumed; only a left-button release inside it
        // closes the form.
        return true;
    }
    return TMultilangForm::eventFilter(watched, event);
}

void TIntroductionForm::acCloseExecute()
{
    accept();
}

void TIntroductionForm::acPrintExecute()
{
    PrintText(this, cwBrowser, QStringLiteral("Print the manual's page"));
}
