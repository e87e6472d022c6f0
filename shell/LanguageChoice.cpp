/*
 * Decides which localization file the program reads, and manages the user's own copy of it. The
 * active file is Localization.ini in the user folder, else the one in the program folder, else the
 * shipped Localization.<language>.ini for the desktop language. UserLanguage finds which shipped
 * file the user's copy matches byte for byte. SetUserLanguage copies a shipped file into the user
 * folder or removes the copy. The folders are held in one shared static value that
 * SetProgramLanguageFolders replaces.
 */
#include "shell/LanguageChoice.h"

#include "common/AtomicFile.h"
#include "platform/Folders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char* const ActiveName = "Localization.ini";
const char* const ShippedPrefix = "Localization.";
const char* const ShippedSuffix = ".ini";

TLanguageFolders& Folders()
{
    // The program's own folders until the main window says otherwise.
    static TLanguageFolders folders{
        UserDataFolder().empty() ? std::string() : UserDataFolder() + "Kexora/", ProgramFolder()};
    return folders;
}

bool IsFile(const std::string& path)
{
    std::error_code ec;
    // Errors count as not a file, and directories and other non-regular entries are refused.
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool ReadWhole(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    // Reaching the end sets eof and fail, which is normal; only a failed open or a bad stream is a
    // failure.
    return !in.bad();
}

} // namespace

const TLanguageFolders& ProgramLanguageFolders()
{
    return Folders();
}

void SetProgramLanguageFolders(TLanguageFolders folders)
{
    Folders() = std::move(folders);
}

std::string DesktopLanguage(const TGetEnv& getEnv)
{
    const TGetEnv read = getEnv ? getEnv : [](const char* name) { return std::getenv(name); };
    // The first variable that is set and non-empty decides, even if it names neither language.
    // With LC_ALL unset and LANG set to "ru_RU.UTF-8" the answer is Russian; LC_ALL set to "C"
    // gives English.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = read(variable);
        if (!value || !*value)
            continue;
        const std::string locale(value);
        // "ru", "ru_RU.UTF-8", "ru_UA@euro"; not "rus" or "run".
        const bool russian =
            locale.rfind("ru", 0) == 0 &&
            (locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@');
        return russian ? "Russian" : "English";
    }
    return "English";
}

std::string ChooseLanguageFile(const TLanguageFolders& folders, const std::string& desktopLanguage)
{
    if (!folders.User.empty() && IsFile(folders.User + ActiveName))
        return folders.User + ActiveName;
    if (IsFile(folders.Program + ActiveName))
        return folders.Program + ActiveName;
    if (const std::string shipped = ShippedLanguageFile(folders.Program, desktopLanguage);
        IsFile(shipped))
        return shipped;
    return {};
}

std::vector<std::string> ShippedLanguages(const std::string& programFolder)
{
    std::vector<std::string> languages;
    if (programFolder.empty())
        return languages;
    std::error_code ec;
    const std::string prefix = ShippedPrefix;
    const std::string suffix = ShippedSuffix;
    // A directory error ends the listing quietly, keeping what was found so far.
    for (fs::directory_iterator it(programFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The name must be longer than prefix plus suffix. "Localization.Russian.ini" gives
        // "Russian", while the active "Localization.ini" (16 characters against 17) is left out.
        if (name.size() > prefix.size() + suffix.size() && name.rfind(prefix, 0) == 0 &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            IsFile(it->path().string()))
            languages.push_back(
                name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
    }
    std::sort(languages.begin(), languages.end());
    return languages;
}

std::string ShippedLanguageFile(const std::string& programFolder, const std::string& language)
{
    return programFolder + ShippedPrefix + language + ShippedSuffix;
}

std::string UserLanguage(const TLanguageFolders& folders)
{
    std::string own;
    if (folders.User.empty() || !IsFile(folders.User + ActiveName) ||
        !ReadWhole(folders.User + ActiveName, own))
        return {};
    for (const std::string& language : ShippedLanguages(folders.Program)) {
        std::string shipped;
        if (ReadWhole(ShippedLanguageFile(folders.Program, language), shipped) && shipped == own)
            return language;
    }
    // A user copy that matches no shipped file is reported as OwnLanguageFile.
    return OwnLanguageFile;
}

bool SetUserLanguage(const TLanguageFolders& folders, const std::string& language,
                     std::string& error)
{
    error.clear();
    if (folders.User.empty()) {
        error = "There is no folder for the user's settings.";
        return false;
    }
    const std::string target = folders.User + ActiveName;
    std::error_code ec;
    if (language.empty()) {
        // Removing a target that does not exist removes nothing and sets no error, which still
        // counts as success.
        if (fs::remove(target, ec) || !ec)
            return true;
        error = "Can't remove " + target + ": " + ec.message();
        return false;
    }
    std::string bytes;
    const std::string source = ShippedLanguageFile(folders.Program, language);
    if (!IsFile(source) || !ReadWhole(source, bytes)) {
        error = "Can't read " + source;
        return false;
    }
    fs::create_directories(folders.User, ec); // a failure shows in the write
    return WriteFileAtomically(target, bytes, error);
}
