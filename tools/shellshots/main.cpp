#include "persistence/User.h"
#include "persistence/Users.h"
#include "platform/Application.h"
#include "shell/AboutForm.h"
#include "shell/HelpBrowser.h"
#include "shell/IntroductionForm.h"
#include "shell/StartForm.h"

#include <QDir>
#include <QTemporaryDir>

#include <iostream>

// Draws the start window, the manual window and the about box into PNG files
// in the folder given (the current folder by default), for a look at them
// without a display, optionally translated by a language file:
//   QT_QPA_PLATFORM=offscreen kexora-shellshots [OUT_DIR [LANGUAGE_FILE]]
int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir users;
    if (argc > 2) {
        TMultilangForm probe(QStringLiteral("Probe"));
        probe.SetLanguageFile(argv[2]);
    }
    TUsers list(std::vector<std::string>{users.path().toStdString()});
    TUser user("Student", list);

    TStartForm start(nullptr, user);
    start.grab().save(out + "/start-window.png");

    TIntroductionForm manual(&user, nullptr);
    manual.Browser().OpenHelpFile(TIntroductionForm::ManualFile());
    manual.grab().save(out + "/manual-window.png");

    TAboutForm about(&user, nullptr);
    about.grab().save(out + "/about-box.png");
    std::cout << "wrote start-window.png, manual-window.png, about-box.png in " << out.toStdString()
              << std::endl;
    return 0;
}
