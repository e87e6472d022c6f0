/*
 * Opens the statistics and print windows through entries looked up in modules beside the program;
 * each call asks ModuleEntry again, and after LoadEntry has reported a failure the call does
 * nothing more.
 */
#include "shell/Modules.h"

#include "common/Messages.h"
#include "platform/Folders.h"
#include "platform/Modules.h"
#include "shell/PrintModule.h"
#include "statistics_viewer/StatisticModule.h"

namespace {

// The entry of a module beside the program; null once a message has said
// what cannot be done and why.
template <typename TEntry>
TEntry LoadEntry(const char* file, const char* entry, const std::string& failure)
{
    std::string error;
    // The module path is the program folder joined with the file name, e.g. ProgramFolder() +
    // "libkexora-print.so"; a failure shows as "Printing is not available: " followed by the
    // loader's error.
    const auto address =
        reinterpret_cast<TEntry>(ModuleEntry(ProgramFolder() + file, entry, &error));
    if (!address)
        ShowMessage(failure + ": " + error);
    return address;
}

} // namespace

void ShowStatisticWindow(QWidget* owner, TUser& user, const TStatisticLanguage& language)
{
    if (const auto show = LoadEntry<TShowUserStatistic>(StatisticModuleFile, StatisticModuleEntry,
                                                        "The statistics window cannot be opened"))
        show(owner, user, language);
}

void PrintText(QWidget* owner, QTextEdit* text, const QString& title)
{
    if (const auto print =
            LoadEntry<TPrintText>(PrintModuleFile, PrintModuleEntry, "Printing is not available"))
        print(owner, text, title);
}
