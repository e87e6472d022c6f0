#include "shell/SessionRunner.h"

#include "model/KXBase.h"
#include "model/Task.h"
#include "persistence/User.h"
#include "platform/Folders.h"
#include "session/SessionForm.h"
#include "session/SessionHooks.h"
#include "shell/Modules.h"
#include "shell/SettingsForm.h"
#include "shell/ShellActions.h"
#include "statistics_viewer/StatisticModule.h"

TStartForm::TSessionRunner SessionRunner(QWidget* startWindow)
{
    // The session window has no owner: it is a window of its own on the
    // monitor of its first place, not a child of the hidden start window.
    (void)startWindow;
    return [](TUser& user, TKXBase& base, int level) {
        TSessionForm session(&user, nullptr, &base);
        if (level == TStartForm::CourseLevel)
            session.StartCourse();
        else if (level != 0)
            session.Task().Generator().SetLevel(level);
        session.RunSession();
    };
}

void InstallSessionHooks()
{
    TSessionHooks& hooks = SessionHooks();
    hooks.ShowIntroduction = [](QWidget* owner, TUser& user, bool automatic) {
        ShowIntroduction(owner, user, automatic);
    };
    hooks.ShowAbout = [](QWidget* owner) { ShowAbout(owner); };
    hooks.ShowStatistic = [](QWidget* owner, TUser& user, const TKXBase& base) {
        const std::string layout = ProgramFolder() + "Modules/Languages/" + base.Name() + ".Layout";
        ShowStatisticWindow(owner, user, TStatisticLanguage{layout, base.Alphabet().Charset()});
    };
    hooks.ShowSettings = [](QWidget* owner, TUser& user) {
        return TSettingsForm::ShowFor(owner, user);
    };
}
