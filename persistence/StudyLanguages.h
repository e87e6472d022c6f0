#pragma once

#include <string>
#include <vector>

// The languages of study installed in a languages folder.
//
// A language is a base "<name>.Base" with its layout "<name>.Layout" and its
// information file "<name>.Info" beside it. A language may also share the
// base of another one and bring only a layout of its own: its information
// file then names that base in section "GENERAL", key "Base", without the
// extension ("English (Dvorak).Info" holds "Base=English" and sits beside
// "English (Dvorak).Layout"). Each language keeps its own name everywhere
// else: its statistics folder, its course progress, the start window's list.
struct TStudyLanguage {
    std::string Folder; // with a trailing separator
    std::string Name;
    // The "Base" key of the information file: the language whose base this
    // one shares, empty when it has its own.
    std::string SharedBase;

    std::string BaseFile() const;
    std::string LayoutFile() const;
    std::string InfoFile() const;
    // The information file of the language whose base is loaded (InfoFile
    // when the base is the language's own).
    std::string BaseInfoFile() const;
    // "AverageWordLength" of the language's information file, else of the
    // one of the base it shares (a property of the base's text), else 1.
    double AverageWordLength() const;
};

// The names of the languages in the folder: one per "*.Base" file and one
// per "*.Info" file that names a shared base, each once, in the order of the
// bytes of their names. Empty when the folder does not exist.
std::vector<std::string> StudyLanguages(const std::string& folder);

// The files of the named language in the folder. Returns false, with the
// reason in error naming the information file, when its "Base" key names no
// base of the folder; language is filled in even then (its base file is the
// one named, so that a later load reports it too).
bool FindStudyLanguage(const std::string& folder, const std::string& name, TStudyLanguage& language,
                       std::string& error);
