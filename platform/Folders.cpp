/*
 * Finds the program's folder and the user's data folder, and judges whether a folder is fit to
 * hold one user's data. UserDataFolder tries XDG_DATA_HOME, then HOME, then the password database,
 * and every folder it or ProgramFolder returns passes through WithTrailingSeparator.
 * CanMakeFolderIn tests writability by making a real folder and removing it again.
 * ForeignFolderReason instead reads the owner and permission bits of the folder and of its parent
 * with stat. The two checks share no state and can be called in either order.
 */
#include "platform/Folders.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// The home folder of the user as the password database knows it.
std::string HomeFromPasswordDatabase()
{
    // sysconf gives -1 when the system sets no limit, so the buffer then starts at 16384 bytes.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r reports ERANGE when the buffer is too small. The buffer doubles, 16384, 32768 and
    // so on, until it reaches 1 MiB, and then the loop stops with found still null.
    while (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    // A missing or relative home is treated as no home at all.
    if (!found || !found->pw_dir || found->pw_dir[0] != '/')
        return {};
    return found->pw_dir;
}

// Others than the user (and the user's own group) may write to it.
bool WritableByOthers(const struct stat& status)
{
    // Group write access is only excused when the file's group is the effective group.
    return (status.st_mode & S_IWOTH) || ((status.st_mode & S_IWGRP) && status.st_gid != getegid());
}
} // namespace

std::string WithTrailingSeparator(std::string path)
{
    // For example, "/tmp" becomes "/tmp/", while "/tmp/" and "" come back unchanged.
    const char sep = static_cast<char>(fs::path::preferred_separator);
    if (!path.empty() && path.back() != sep)
        path.push_back(sep);
    return path;
}

std::string ProgramFolder()
{
    std::error_code ec;
#if defined(__linux__)
    // This works only where /proc exists. Otherwise, or on failure, the working directory is used,
    // and a failing current_path yields "".
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return WithTrailingSeparator(exe.parent_path().string());
#endif
    return WithTrailingSeparator(fs::current_path(ec).string());
}

std::string UserDataFolder()
{
    // A non-empty XDG_DATA_HOME is taken as it is, without checking that it is absolute.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return WithTrailingSeparator(xdg);
    std::string home;
    if (const char* variable = std::getenv("HOME"); variable && *variable)
        home = variable;
    else
        home = HomeFromPasswordDatabase();
    if (home.empty())
        return {};
    return WithTrailingSeparator((fs::path(home) / ".local" / "share").string());
}

bool CanMakeFolderIn(const std::string& folder, std::string* reason)
{
    // The count is shared by all calls and threads; the atomic increment gives concurrent callers
    // distinct names.
    static std::atomic<unsigned> count{0};
    const std::string prefix =
        WithTrailingSeparator(folder) + "~" + std::to_string(static_cast<long>(getpid())) + "-";
    int error = EEXIST;
    // Only EEXIST moves on to the next name. After 64 taken names the reason reported is EEXIST's
    // text.
    for (int attempt = 0; attempt < 64 && error == EEXIST; ++attempt) {
        const std::string probe = prefix + std::to_string(count++) + "~";
        if (mkdir(probe.c_str(), 0700) == 0) {
            rmdir(probe.c_str());
            return true;
        }
        error = errno;
    }
    if (reason)
        *reason = std::strerror(error);
    return false;
}

std::string ForeignFolderReason(const std::string& folder)
{
    struct stat status {};
    // A folder stat cannot read reports no reason, the same answer as a fit folder.
    if (stat(folder.c_str(), &status) != 0)
        return {};
    if (status.st_uid != geteuid())
        return "it belongs to another user";
    if (WritableByOthers(status))
        return "other users may write to it";
    // lexically_normal keeps a trailing separator, and "/a/b/" then has an empty filename.
    // Dropping it gives "/a/b", whose parent is "/a".
    fs::path path = fs::path(folder).lexically_normal();
    if (!path.has_filename())
        path = path.parent_path();
    const fs::path parent = path.parent_path();
    struct stat parentStatus {};
    if (parent.empty() || stat(parent.c_str(), &parentStatus) != 0)
        return {};
    // A parent owned by root, such as /home, is accepted.
    if (parentStatus.st_uid != geteuid() && parentStatus.st_uid != 0)
        return "the folder it lies in, " + parent.string() + ", belongs to another user";
    // The sticky bit, as on a world-writable /tmp, keeps others from renaming or removing entries
    // they do not own.
    if (WritableByOthers(parentStatus) && !(parentStatus.st_mode & S_ISVTX))
        return "other users may replace it: they may write to the folder it lies in, " +
               parent.string();
    return {};
}
