/*
 * Picks the users folder from an ordered list of candidates and lists the user sub-folders in it.
 * Each constructor turns its input into TUsersFolderCandidate entries. It takes the first one that
 * IsUsableFolder accepts, strips its trailing separators and calls Refresh, so an instance holds a
 * chosen folder and its sorted names from the start.
 */
#include "persistence/Users.h"

#include "platform/Folders.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {
bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Compares byte by byte after std::tolower, so "bob" sorts before "Carl". Names that
        // differ only in case compare equal, and std::sort leaves their order unspecified.
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

std::string WithoutTrailingSeparator(std::string path)
{
    // At least one character stays, so "/" is kept while "/data/Users//" becomes "/data/Users".
    while (path.size() > 1 && path.back() == static_cast<char>(fs::path::preferred_separator))
        path.pop_back();
    return path;
}
} // namespace

namespace {
std::vector<TUsersFolderCandidate> DefaultCandidateList()
{
    const std::vector<std::string> paths = TUsers::DefaultCandidates();
    // The program folder may be shared, but the per-user one must be the user's own. An empty
    // per-user path is refused by IsUsableFolder as unknown.
    return {{paths[0], false}, {paths[1], true}};
}

std::vector<TUsersFolderCandidate> SharedCandidates(const std::vector<std::string>& paths)
{
    std::vector<TUsersFolderCandidate> candidates;
    for (const std::string& path : paths)
        candidates.push_back({path, false});
    return candidates;
}
} // namespace

TUsers::TUsers() : TUsers(DefaultCandidateList()) {}

TUsers::TUsers(const std::vector<std::string>& candidates) : TUsers(SharedCandidates(candidates)) {}

TUsers::TUsers(const std::vector<TUsersFolderCandidate>& candidates)
{
    for (const TUsersFolderCandidate& candidate : candidates) {
        if (IsUsableFolder(candidate.Path, candidate.OwnFolder)) {
            Folder = WithoutTrailingSeparator(candidate.Path);
            break;
        }
    }
    if (Folder.empty())
        throw std::runtime_error("629EC837");
    Refresh();
}

std::vector<std::string> TUsers::DefaultCandidates()
{
    const std::string userData = UserDataFolder();
    return {(fs::path(ProgramFolder()) / "Users").string(),
            userData.empty() ? std::string() : (fs::path(userData) / "Kexora" / "Users").string()};
}

bool TUsers::IsUsableFolder(const std::string& folder, bool ownFolder, std::string* reason)
{
    const auto refuse = [reason](const std::string& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (folder.empty())
        return refuse("no such folder is known");
    std::error_code ec;
    fs::create_directories(folder, ec); // a failure shows in the tests below
    // The error code is reused here, so a failed creation shows only as a folder that is not
    // there.
    if (!fs::is_directory(folder, ec))
        return refuse(ec ? ec.message() : "it cannot be made");
    // A folder made ready by someone else is not used, whatever it holds.
    if (ownFolder) {
        if (const std::string why = ForeignFolderReason(folder); !why.empty())
            return refuse(why);
    }
    std::string why;
    if (!CanMakeFolderIn(folder, &why))
        return refuse("nothing can be made in it (" + why + ")");
    return true;
}

void TUsers::Refresh()
{
    Names.clear();
    std::error_code ec;
    // An error opening or advancing the iterator ends the scan quietly, keeping the names read so
    // far.
    for (fs::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // An entry whose type cannot be read is skipped, like a file.
        if (name.empty() || name.front() == '.' || !it->is_directory(typeError))
            continue;
        Names.push_back(name);
    }
    std::sort(Names.begin(), Names.end(), LessIgnoringCase);
}
