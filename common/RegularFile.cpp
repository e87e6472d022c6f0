/*
 * Opens paths through POSIX calls only when they name regular files. OpenRegularFileDescriptor
 * does the core work: it opens without blocking, checks the descriptor's type with fstat, then
 * clears O_NONBLOCK. OpenRegularFile turns an fopen-style mode into open flags and wraps the
 * descriptor with fdopen. ReadRegularFile builds on that to read a whole file. Each reason goes
 * through SetReason, which accepts a null pointer.
 */
#include "common/RegularFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void SetReason(std::string* reason, std::string text)
{
    if (reason)
        *reason = std::move(text);
}

// What the file system holds in a file's place, for the reason of a refusal.
std::string Kind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "it is a named pipe, not a file";
    if (S_ISDIR(mode))
        return "it is a folder, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a file";
    return "it is not a plain file";
}

// Only the first character and the presence of '+' and 'x' count, so 'b' is ignored. For example,
// "w+bx" gives O_RDWR|O_CREAT|O_TRUNC|O_EXCL and "rb" gives O_RDONLY.
int FlagsOfMode(const char* mode)
{
    const bool plus = std::strchr(mode, '+') != nullptr;
    int flags = 0;
    switch (mode[0]) {
    case 'w':
        flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        break;
    case 'a':
        flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        break;
    default:
        flags = plus ? O_RDWR : O_RDONLY;
        break;
    }
    if (std::strchr(mode, 'x'))
        flags |= O_EXCL;
    return flags;
}
} // namespace

int OpenRegularFileDescriptor(const std::string& path, int flags, std::string* reason)
{
    // Without waiting: a named pipe opens at once for reading (and fails at
    // once for writing), and is then refused for what it is.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        struct stat status {};
        // After a failed open, stat tells whether something other than a file sits at the path. A
        // named pipe opened for writing with no reader fails at once and is then reported as a
        // named pipe. errno is saved first because stat can overwrite it.
        if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
            SetReason(reason, Kind(status.st_mode));
        else
            SetReason(reason, std::strerror(error));
        errno = error;
        return -1;
    }
    struct stat status {};
    // The status is zero-filled, so a zero mode means fstat itself failed and the text of its
    // error is given. A non-regular file is closed and reported with errno set to EINVAL.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int error = errno;
        SetReason(reason, status.st_mode ? Kind(status.st_mode) : std::strerror(error));
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::FILE* OpenRegularFile(const std::string& path, const char* mode, std::string* reason)
{
    const int fd = OpenRegularFileDescriptor(path, FlagsOfMode(mode), reason);
    if (fd < 0)
        return nullptr;
    // fdopen takes no "x": the exclusive creation is done.
    std::string streamMode;
    // The stream mode copies every character but 'x', so "wbx" becomes "wb".
    for (const char* c = mode; *c; ++c) {
        if (*c != 'x')
            streamMode.push_back(*c);
    }
    std::FILE* file = ::fdopen(fd, streamMode.c_str());
    // On fdopen failure the descriptor is closed here, so the caller has nothing to release.
    if (!file) {
        SetReason(reason, std::strerror(errno));
        ::close(fd);
    }
    return file;
}

bool IsRegularFile(const std::string& path, std::string* reason)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        SetReason(reason, std::strerror(errno));
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        SetReason(reason, Kind(status.st_mode));
        return false;
    }
    return true;
}

bool ReadRegularFile(const std::string& path, std::string& bytes, std::string* reason)
{
    std::FILE* file = OpenRegularFile(path, "rb", reason);
    if (!file)
        return false;
    std::string text;
    char buffer[8192];
    std::size_t read = 0;
    // fread returns 0 at both end of file and error, so ferror is checked afterwards to tell them
    // apart.
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, read);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    // On failure bytes keeps its old contents, and the reason is the generic EIO text.
    if (failed) {
        SetReason(reason, std::strerror(EIO));
        return false;
    }
    bytes = std::move(text);
    return true;
}
