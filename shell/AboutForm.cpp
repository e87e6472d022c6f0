/*
 * Builds a fixed-size, frameless about box that stays on top of other windows. It holds a
 * background picture, the version and credits, a link to the site and two ways to close. The
 * version and site texts are set after Localise, and set again on each language change. Clicks on
 * the close picture and the link arrive as mouse releases through the form's event filter. The OK
 * button and the close picture both end in acCloseExecute, which accepts the dialog.
 */
#include "shell/AboutForm.h"

#include "shell/ProgramInfo.h"
#include "shell/Site.h"
#include "shell/StartWidgets.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QThread>

namespace {
const char* const Credits = "A touch-typing tutor.<br><br>"
                            "Written by the Kexora developers.<br>"
                            "Language texts: see DATA-LICENSES.md.<br>"
                            "Free software under the GNU General Public<br>"
                            "License, version 3 or later.";
} // namespace

TAboutForm::TAboutForm(TUser* user, QWidget* owner)
    : TMultilangForm(QStringLiteral("AboutForm"), owner), User(user)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("About Kexora"));
    setFixedSize(510, 373);
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, Qt::white);
    setPalette(face);

    imBackground = new QLabel(this);
    imBackground->setObjectName("imBackground");
    // There is a 5-pixel margin on each side: 5 + 500 + 5 = 510 wide and 5 + 363 + 5 = 373 high,
    // matching setFixedSize.
    imBackground->setGeometry(5, 5, 500, 363);
    imBackground->setPixmap(QPixmap(QStringLiteral(":/pictures/ABOUT_BACKGROUND.jpg")));

    imClose = new QLabel(this);
    imClose->setObjectName("imClose");
    // Sits in the background's top-right corner: 486 + 19 = 505, which is the background's right
    // edge.
    imClose->setGeometry(486, 5, 19, 19);
    imClose->setPixmap(QPixmap(QStringLiteral(":/pictures/CLOSE.png")));
    imClose->setCursor(Qt::PointingHandCursor);
    imClose->installEventFilter(this);

    lbVersion = new QLabel(this);
    lbVersion->setObjectName("lbVersion");
    lbVersion->setGeometry(29, 112, 400, 20);

    lbText = new QLabel(this);
    lbText->setObjectName("lbText");
    lbText->setGeometry(29, 138, 400, 150);
    lbText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbText->setTextFormat(Qt::RichText);
    lbText->setText(QString::fromLatin1(Credits));

    lbSite = new QLabel(this);
    lbSite->setObjectName("lbSite");
    lbSite->setGeometry(29, 320, 300, 20);
    lbSite->setCursor(Qt::PointingHandCursor);
    lbSite->setStyleSheet(QStringLiteral("color: %1; text-decoration: underline;")
                              .arg(ColorFromBgr(0xDF8019).name()));
    lbSite->installEventFilter(this);

    lsbOK = new QPushButton(this);
    lsbOK->setObjectName("lsbOK");
    lsbOK->setGeometry(441, 304, 60, 60);
    lsbOK->setIcon(QIcon(QStringLiteral(":/pictures/BUTTON_OK.png")));
    lsbOK->setIconSize(QSize(60, 60));
    lsbOK->setFlat(true);
    lsbOK->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    // Enter presses OK, as it is the dialog's default button.
    lsbOK->setDefault(true);
    connect(lsbOK, &QPushButton::clicked, this, &TAboutForm::acCloseExecute);

    // Made after the other children, so it is stacked above all of them.
    auto* border = new TShape(this, ColorFromBgr(0xDF8019), 0);
    border->setObjectName("spFormBorder");
    border->setGeometry(rect());

    // Localise runs first so that ShowFixedTexts has the last word on the version and the site
    // address. Centring comes after the fixed size, so the real size is used.
    Localise();
    ShowFixedTexts();
    CentreOnScreen(this);
}

TAboutForm::~TAboutForm() = default;

void TAboutForm::LanguageUpdated()
{
    ShowFixedTexts();
}

void TAboutForm::ShowFixedTexts()
{
    // The version and the address come from the program.
    lbVersion->setText(QStringLiteral("<b>Kexora ") + ProgramVersion() + QStringLiteral("</b>"));
    lbSite->setText(TSite::Address());
}

void TAboutForm::acCloseExecute()
{
    QThread::yieldCurrentThread();
    accept();
    QThread::yieldCurrentThread();
}

void TAboutForm::lbSiteClick()
{
    TSite(QStringLiteral("visit"), QStringLiteral("About"));
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only releases are handled. A click counts when the left button is let go inside the label,
    // so pressing and dragging off it does nothing.
    if (event->type() == QEvent::MouseButtonRelease && (watched == imClose || watched == lbSite)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* label = static_cast<QLabel*>(watched);
        if (mouse->button() == Qt::LeftButton &&
            label->rect().contains(mouse->position().toPoint())) {
            if (watched == imClose)
                acCloseExecute();
            else
                lbSiteClick();
        }
        // Every mouse release on these two labels is consumed, whether or not it acted.
        return true;
    }
    return TMultilangForm::eventFilter(watched, event);
}
