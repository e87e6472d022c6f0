#include "shell/ShellActions.h"

#include "shell/AboutForm.h"
#include "shell/IntroductionForm.h"

bool ShowIntroduction(QWidget* owner, TUser& user, bool automatic)
{
    if (automatic && !TIntroductionForm::AutoShow(user))
        return false;
    TIntroductionForm form(&user, owner);
    form.exec();
    return true;
}

void ShowAbout(QWidget* owner, TUser* user)
{
    TAboutForm form(user, owner);
    form.exec();
}
