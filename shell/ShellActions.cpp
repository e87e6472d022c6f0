#include "shell/ShellActions.h"

#include "shell/AboutForm.h"
#include "shell/IntroductionForm.h"

#include "platform/Heap.h"

bool ShowIntroduction(QWidget* owner, TUser& user, bool automatic)
{
    if (automatic && !TIntroductionForm::AutoShow(user))
        return false;
    {
        TIntroductionForm form(&user, owner);
        form.exec();
    }
    // The manual's pages and pictures are gone with its window.
    ReleaseFreedMemory();
    return true;
}

void ShowAbout(QWidget* owner, TUser* user)
{
    TAboutForm form(user, owner);
    form.exec();
}
