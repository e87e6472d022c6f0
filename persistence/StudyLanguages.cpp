/*
 * Resolves the files of a language of study from its name and a languages folder, following the
 * "Base" key of its information file when it shares another language's base. Information files are
 * opened as read-only TIniOptions stores, so a missing key reads as empty and is not written back.
 * StudyLanguages lists names by scanning the folder. FindStudyLanguage fills a TStudyLanguage
 * whose path methods build each file name from Folder, Name and SharedBase.
 */
#include "persistence/StudyLanguages.h"

#include "common/FindFiles.h"
#include "persistence/IniOptions.h"

#include <algorithm>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {
const char* const Section = "GENERAL";

// Only "/" counts as a separator: "langs" becomes "langs/", while an empty folder stays empty, so
// the file names built from it are relative to the working directory.
std::string WithSeparator(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/')
        return folder;
    return folder + '/';
}

std::string Stem(const std::string& path)
{
    return fs::path(path).stem().string();
}

std::string SharedBaseOf(const std::string& infoFile)
{
    TIniOptions info(infoFile, /*writable=*/false);
    return info.ReadString(Section, "Base", "");
}

// A base is named like its file without the extension, in the same folder.
bool IsPlainName(const std::string& name)
{
    return name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}
} // namespace

std::string TStudyLanguage::BaseFile() const
{
    return Folder + (SharedBase.empty() ? Name : SharedBase) + ".Base";
}

std::string TStudyLanguage::LayoutFile() const
{
    return Folder + Name + ".Layout";
}

std::string TStudyLanguage::InfoFile() const
{
    return Folder + Name + ".Info";
}

std::string TStudyLanguage::BaseInfoFile() const
{
    return SharedBase.empty() ? InfoFile() : Folder + SharedBase + ".Info";
}

double TStudyLanguage::AverageWordLength() const
{
    constexpr double None = -1;
    TIniOptions own(InfoFile(), /*writable=*/false);
    const double length = own.ReadFloat(Section, "AverageWordLength", None);
    // The -1 default marks a missing or non-positive value. With no shared base it falls back to
    // 1.0 at once, without opening a second file.
    if (length > 0 || SharedBase.empty())
        return length > 0 ? length : 1.0;
    TIniOptions shared(BaseInfoFile(), /*writable=*/false);
    const double sharedLength = shared.ReadFloat(Section, "AverageWordLength", None);
    return sharedLength > 0 ? sharedLength : 1.0;
}

std::vector<std::string> StudyLanguages(const std::string& folder)
{
    const std::string languages = WithSeparator(folder);
    // The set drops a name found both ways and orders the names by bytes. For example,
    // "English.Base" plus "English (Dvorak).Info" holding Base=English gives "English", "English
    // (Dvorak)".
    std::set<std::string> names;
    std::vector<std::string> files;
    FindFiles(languages, "*.Base", false, files);
    for (const std::string& file : files)
        names.insert(Stem(file));
    FindFiles(languages, "*.Info", false, files);
    for (const std::string& file : files)
        if (!SharedBaseOf(file).empty())
            names.insert(Stem(file));
    return {names.begin(), names.end()};
}

bool FindStudyLanguage(const std::string& folder, const std::string& name, TStudyLanguage& language,
                       std::string& error)
{
    language = TStudyLanguage{WithSeparator(folder), name, ""};
    language.SharedBase = SharedBaseOf(language.InfoFile());
    if (language.SharedBase.empty())
        return true;
    const std::string where = language.InfoFile() + ": the key \"Base\" in [" + Section +
                              "] names the base \"" + language.SharedBase + "\", ";
    // Checked before the existence test, so a name such as "../x" is refused rather than looked up
    // outside the folder.
    if (!IsPlainName(language.SharedBase)) {
        error = where + "which is not the name of a base in the same folder";
        return false;
    }
    std::error_code ignored;
    if (!fs::exists(language.BaseFile(), ignored)) {
        error = where + "but there is no " + language.BaseFile();
        return false;
    }
    return true;
}
