#pragma once

#include "persistence/StudyLanguages.h"

#include <string>
#include <vector>

// The languages that ship, found the way the program finds them
// (persistence/StudyLanguages.h) in data/Modules/Languages. A language's base
// is the base of its own name or, for a language that shares another's (a
// layout of its own over the same letters), the base its information file
// names with "Base=".
struct TShippedLanguage {
    std::string Name;     // of the information file, the layout and the statistics folder
    std::string BaseName; // empty when its information file names no base of the folder
};

inline std::string ShippedLanguagesFolder()
{
    return std::string(KEXORA_SOURCE_DIR) + "/data/Modules/Languages/";
}

inline std::vector<TShippedLanguage> ShippedLanguages()
{
    std::vector<TShippedLanguage> languages;
    for (const std::string& name : StudyLanguages(ShippedLanguagesFolder())) {
        TStudyLanguage files;
        std::string error;
        const bool found = FindStudyLanguage(ShippedLanguagesFolder(), name, files, error);
        languages.push_back({name, !found                     ? ""
                                   : files.SharedBase.empty() ? name
                                                              : files.SharedBase});
    }
    return languages;
}
