/*
 * Exports the program's C-linkage entry, which only shows the statistics window.
 */
#include "statistics_viewer/StatisticModule.h"

#include "statistics_viewer/UserStatisticForm.h"

extern "C" void KexoraShowUserStatistic(QWidget* owner, TUser& user,
                                        const TStatisticLanguage& language)
{
    ShowUserStatistic(owner, user, language);
}
