/*
 * Replaces a file by writing a uniquely named hidden temporary file beside it and then renaming
 * that file over the target. WriteFileAtomically resolves a symbolic link, checks the folder and
 * the target, and creates the temporary exclusively through WriteNewFile, trying new names while a
 * name is taken. It then copies the old permissions and runs the replace step, which is a rename
 * unless the caller supplies one. TemporaryName and TargetOfTemporary share one name pattern, so a
 * leftover temporary can be traced back to its target.
 */
#include "common/AtomicFile.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string_view>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {
enum class TCreateResult { Written, NameTaken, Failed };

// Creates a new file exclusively and writes the bytes into it, down to the
// disk. A file that was created but not written completely is removed again.
TCreateResult WriteNewFile(const fs::path& path, const std::string& bytes, int& error)
{
    // The "x" mode fails with EEXIST when the name exists, which tells a taken name apart from
    // other failures.
    std::FILE* file = std::fopen(path.string().c_str(), "wbx");
    if (!file) {
        error = errno;
        return error == EEXIST ? TCreateResult::NameTaken : TCreateResult::Failed;
    }
    // errno is cleared so that a run with no failing call leaves error at 0, and the caller then
    // reports EIO.
    errno = 0;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Each call sits before "&& ok", so it still runs after an earlier failure.
    ok = std::fflush(file) == 0 && ok;
#ifndef _WIN32
    ok = fsync(fileno(file)) == 0 && ok;
#endif
    // errno is taken before fclose, which could overwrite it.
    error = errno;
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        std::error_code ec;
        fs::remove(path, ec);
        return TCreateResult::Failed;
    }
    return TCreateResult::Written;
}

// The file a write must replace: the target of a symbolic link rather than
// the link itself.
fs::path WriteTarget(const fs::path& path)
{
    std::error_code ec;
    // Only a path that is itself a link gets resolved; if resolving fails, the link path is
    // returned and the rename replaces the link.
    if (fs::is_symlink(path, ec)) {
        const fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec)
            return resolved;
    }
    return path;
}
} // namespace

fs::path TemporaryName(const fs::path& folder, const fs::path& target, int attempt)
{
    static std::atomic<unsigned> counter{0};
    // The name combines the low 24 bits of the clock ticks, a counter shared by the process and
    // the attempt. For target "a.stat", ticks ending in 0x1f3a, counter 5 and attempt 0, the name
    // is ".a.stat.1f3a-5-0.tmp".
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    std::ostringstream name;
    name << '.' << target.filename().string() << '.' << std::hex << (ticks & 0xFFFFFF) << '-'
         << counter++ << '-' << attempt << ".tmp";
    return folder / name.str();
}

std::string TargetOfTemporary(const std::string& fileName)
{
    // "." target "." hex "-" decimal "-" decimal ".tmp"
    static constexpr std::string_view suffix = ".tmp";
    // The shortest accepted name is a dot, one character and ".tmp".
    if (fileName.size() < 2 + suffix.size() || fileName.front() != '.' ||
        fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::string();
    const std::string middle = fileName.substr(1, fileName.size() - 1 - suffix.size());
    // The split is at the last dot, so a target containing dots, such as "a.stat", stays whole; a
    // dot at 0 would mean an empty target.
    const std::size_t dot = middle.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return std::string();
    const std::string stamp = middle.substr(dot + 1);
    int dashes = 0;
    // Decimal parts pass the hex-digit test too. ".a.stat.1f3a-5-0.tmp" gives the stamp "1f3a-5-0"
    // with two dashes, so it returns "a.stat".
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        const char c = stamp[i];
        if (c == '-') {
            if (i == 0 || stamp[i - 1] == '-' || i + 1 == stamp.size())
                return std::string();
            ++dashes;
        } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return std::string();
        }
    }
    return dashes == 2 ? middle.substr(0, dot) : std::string();
}

bool RenameOver(const fs::path& temporary, const fs::path& target)
{
    std::error_code ec;
    fs::rename(temporary, target, ec);
    return !ec;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error,
                         const TReplaceStep& replace)
{
    const fs::path target = WriteTarget(path);
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code ec;
    // The error_code overloads turn filesystem errors into a false result instead of exceptions.
    if (!fs::is_directory(folder, ec)) {
        error = "Can't write " + path + ": the folder " + folder.string() + " does not exist";
        return false;
    }
    const fs::file_status status = fs::status(target, ec);
    const bool exists = status.type() != fs::file_type::not_found;
    if (exists && status.type() != fs::file_type::regular) {
        error = "Can't write " + path + ": it is not a plain file";
        return false;
    }
    if (exists) {
        // A file we may not write keeps its text, although the folder would
        // let a rename replace it.
        std::FILE* probe = std::fopen(target.string().c_str(), "r+b");
        if (!probe) {
            error = "Can't write " + path + ": " + std::strerror(errno);
            return false;
        }
        std::fclose(probe);
    }

    fs::path temporary;
    int err = 0;
    TCreateResult created = TCreateResult::NameTaken;
    // Only a taken name is retried, with at most eight names; any other failure ends the loop.
    for (int attempt = 0; attempt < 8 && created == TCreateResult::NameTaken; ++attempt) {
        temporary = TemporaryName(folder, target, attempt);
        created = WriteNewFile(temporary, bytes, err);
    }
    if (created != TCreateResult::Written) {
        error = "Can't write " + path + ": " + std::strerror(err ? err : EIO);
        return false;
    }
    if (exists)
        fs::permissions(temporary, status.permissions(), fs::perm_options::replace, ec);
    // When the replace step fails, the temporary is removed so nothing stays behind.
    if (!(replace ? replace(temporary, target) : RenameOver(temporary, target))) {
        fs::remove(temporary, ec);
        error = "Can't write " + path + ": the new file could not take the old one's place";
        return false;
    }
    return true;
}
