#pragma once

// The statistics window as the program loads it: a module of its own
// (libkexora-statistics.so beside the program) that the program opens when it
// first shows the window, so that a session that never opens it never maps
// the chart library. This header is all the program includes of it.

#include <string>

class QWidget;
class TUser;

// What the statistics window needs of the language besides its name (the
// user's language): the keyboard layout file for the keys page (empty: the
// built-in layout) and the font character set of the language's bytes.
struct TStatisticLanguage {
    std::string LayoutFile;
    int Charset = 0;
};

// The module's file name, and its one entry: shows the statistics window of
// the user's current language modally and deletes it when it closes.
inline constexpr char StatisticModuleFile[] = "libkexora-statistics.so";
inline constexpr char StatisticModuleEntry[] = "KexoraShowUserStatistic";
extern "C" void KexoraShowUserStatistic(QWidget* owner, TUser& user,
                                        const TStatisticLanguage& language);
using TShowUserStatistic = decltype(&KexoraShowUserStatistic);
