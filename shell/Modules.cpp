#include "shell/Modules.h"

#include "common/Messages.h"
#include "platform/Folders.h"
#include "platform/Modules.h"
#include "shell/PrintModule.h"
#include "statistics_viewer/StatisticModule.h"

void ShowStatisticWindow(QWidget* owner, TUser& user, const TStatisticLanguage& language)
{
    std::string error;
    const auto show = reinterpret_cast<TShowUserStatistic>(
        ModuleEntry(ProgramFolder() + StatisticModuleFile, StatisticModuleEntry, &error));
    if (!show) {
        ShowMessage("The statistics window cannot be opened: " + error);
        return;
    }
    show(owner, user, language);
}

void PrintText(QWidget* owner, QTextEdit* text, const QString& title)
{
    std::string error;
    const auto print = reinterpret_cast<TPrintText>(
        ModuleEntry(ProgramFolder() + PrintModuleFile, PrintModuleEntry, &error));
    if (!print) {
        ShowMessage("Printing is not available: " + error);
        return;
    }
    print(owner, text, title);
}
