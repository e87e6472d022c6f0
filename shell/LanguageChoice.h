#pragma once

#include <functional>
#include <string>
#include <vector>

// Which language file the windows use. The program looks for
// "Localization.ini" in the user's data folder first (the choice made in the
// settings window), then beside the program (a file an administrator put
// there for everybody). With neither, the translation shipped beside the
// program for the desktop's language ("Localization.<Language>.ini") is used
// as it is, without writing anything. With no file at all the windows keep
// their built-in texts.

// The folders the program looks in: the user's data folder and the program
// folder, both with a trailing separator or empty.
struct TLanguageFolders {
    std::string User;
    std::string Program;
};

// The folders of this run: set by the main window; before that the user's
// data folder + "Kexora" and the program folder.
const TLanguageFolders& ProgramLanguageFolders();
void SetProgramLanguageFolders(TLanguageFolders folders);

// The desktop's language as the name of a shipped translation: the first set
// of LC_ALL, LC_MESSAGES and LANG decides; "Russian" for a Russian locale
// (ru, ru_RU.UTF-8, ...), "English" for any other or none. getEnv reads a
// variable (null when unset); by default the process environment.
using TGetEnv = std::function<const char*(const char*)>;
std::string DesktopLanguage(const TGetEnv& getEnv = {});

// The language file to use, or an empty text when there is none.
std::string ChooseLanguageFile(const TLanguageFolders& folders, const std::string& desktopLanguage);

// The translations shipped beside the program, by name ("English",
// "Russian"), sorted.
std::vector<std::string> ShippedLanguages(const std::string& programFolder);
// The path of a shipped translation.
std::string ShippedLanguageFile(const std::string& programFolder, const std::string& language);

// The user's own choice: the shipped translation that the user's
// "Localization.ini" is a copy of; OwnLanguageFile when it is a file of
// another kind; an empty text when the user has none (the desktop decides).
inline constexpr const char* OwnLanguageFile = "*";
std::string UserLanguage(const TLanguageFolders& folders);
// Makes the user's "Localization.ini" a copy of the shipped translation, or
// removes it for an empty language (the desktop decides again). Returns false
// with the reason in error when the file cannot be written or removed.
bool SetUserLanguage(const TLanguageFolders& folders, const std::string& language,
                     std::string& error);
