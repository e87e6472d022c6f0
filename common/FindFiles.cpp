/*
 * Lists the files in a folder, and optionally in all its subfolders, whose names match a wildcard
 * mask, as path strings in a caller's vector. FindFiles empties the list and hands the work to
 * Search. Search reads one folder's entries, sorts them by name, recurses into the subfolders
 * first and then appends this folder's matching non-folder entries. MatchesMask does the name
 * test: '?' matches any one character, '*' matches any run, and other characters compare without
 * regard to case. Each result is the folder text plus the name, so a relative folder gives
 * relative paths and an empty folder gives bare names from the current directory.
 */
#include "common/FindFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
char Fold(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool Search(std::string folder, const std::string& mask, bool recurse,
            std::vector<std::string>& list)
{
    // The separator lets later concatenations form paths. An empty folder gets none, so its
    // results stay bare names.
    if (!folder.empty() && folder.back() != static_cast<char>(fs::path::preferred_separator))
        folder.push_back(static_cast<char>(fs::path::preferred_separator));
    std::error_code ec;
    const fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
    if (!fs::is_directory(dir, ec))
        return false;

    // Directory order is not defined on every file system: sort by name so
    // that the result does not depend on it.
    std::vector<fs::directory_entry> entries;
    // An error while reading ends the loop with the entries gathered so far, and Search still
    // returns true. Only a top-level folder that is not a directory gives false.
    for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return a.path().filename() < b.path().filename();
    });

    // The files of subfolders land in the list before this folder's own files. The return value of
    // the recursive call is ignored, so an unreadable subfolder contributes nothing.
    if (recurse) {
        for (const auto& entry : entries) {
            std::error_code e;
            if (entry.is_directory(e))
                Search(folder + entry.path().filename().string(), mask, recurse, list);
        }
    }
    for (const auto& entry : entries) {
        std::error_code e;
        // If the type check fails, it reports false and the entry is tested against the mask like
        // a file.
        if (entry.is_directory(e))
            continue;
        const std::string name = entry.path().filename().string();
        if (MatchesMask(name, mask))
            list.push_back(folder + name);
    }
    return true;
}
} // namespace

// With mask "a*c" and name "abbc": 'a' matches; '*' records starM=1 and starN=1. Then 'b' against
// 'c' fails twice, and each failure retries with the star taking one more character. Finally 'c'
// matches and the result is true.
bool MatchesMask(const std::string& name, const std::string& mask)
{
    // Iterative wildcard match with one backtrack point for the last '*'.
    size_t n = 0, m = 0, starM = std::string::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || Fold(mask[m]) == Fold(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (starM != std::string::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end of the mask match the empty rest. An empty mask matches only an empty
    // name.
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

bool FindFiles(const std::string& folder, const std::string& mask, bool recurse,
               std::vector<std::string>& list)
{
    // Clearing first means the list holds only this call's results, and it stays empty when the
    // folder is not a directory.
    list.clear();
    return Search(folder, mask, recurse, list);
}
