#include "shell/SessionRunner.h"

#include "model/KXBase.h"
#include "model/Task.h"
#include "persistence/User.h"
#include "platform/Folders.h"
#include "platform/Heap.h"
#include "session/SessionForm.h"
#include "shell/Modules.h"
#include "shell/SettingsForm.h"
#include "shell/ShellActions.h"
#include "statistics_viewer/StatisticModule.h"

namespace {

// What a session of the program may open: the manual, the about box, the
// statistics window and the settings. Its messages go to the program's
// message boxes.
TSessionServices ProgramSessionServices()
{
    TSessionServices services;
    services.ShowIntroduction = [](QWidget* owner, TUser& user, bool automatic) {
        ShowIntroduction(owner, user, automatic);
    };
    services.ShowAbout = [](QWidget* owner) { ShowAbout(owner); };
    services.ShowStatistic = [](QWidget* owner, TUser& user, const TKXBase& base) {
        const std::string layout = ProgramFolder() + "Modules/Languages/" + base.Name() + ".Layout";
        ShowStatisticWindow(owner, user, TStatisticLanguage{layout, base.Alphabet().Charset()});
        // Its charts and the statistics files it read are gone with it.
        ReleaseFreedMemory();
    };
    services.ShowSettings = [](QWidget* owner, TUser& user) {
        return TSettingsForm::ShowFor(owner, user);
    };
    return services;
}

} // namespace

TStartForm::TSessionRunner SessionRunner(QWidget* startWindow)
{
    // The session window has no owner: it is a window of its own on the
    // monitor of its first place, not a child of the hidden start window.
    (void)startWindow;
    return [](TUser& user, TKXBase& base, int level) {
        TSessionForm session(&user, nullptr, &base, ProgramSessionServices());
        if (level == TStartForm::CourseLevel)
            session.StartCourse();
        else if (level != 0)
            session.Task().Generator().SetLevel(level);
        session.RunSession();
    };
}
