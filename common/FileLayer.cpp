/*
 * Implements the system file layer with direct POSIX calls, each passing back the call's own
 * result and errno. It also provides the single process-wide instance and a helper that repeats
 * positioned writes until every byte is written.
 */
#include "common/FileLayer.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int TFileLayer::CreateNew(const std::string& path)
{
    // O_EXCL makes creation fail when the name exists; the umask filters the 0666 mode, and
    // O_CLOEXEC keeps the descriptor out of child processes.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

int TFileLayer::OpenExisting(const std::string& path)
{
    return ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
}

long long TFileLayer::Size(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return -1;
    return static_cast<long long>(info.st_size);
}

long long TFileLayer::WriteAt(int fd, const char* bytes, std::size_t count, long long offset)
{
    // pwrite writes at the given offset without moving the file position.
    return ::pwrite(fd, bytes, count, static_cast<off_t>(offset));
}

int TFileLayer::Truncate(int fd, long long size)
{
    return ::ftruncate(fd, static_cast<off_t>(size));
}

int TFileLayer::Sync(int fd)
{
    return ::fsync(fd);
}

int TFileLayer::Close(int fd)
{
    return ::close(fd);
}

int TFileLayer::Link(const std::string& existing, const std::string& name)
{
    return ::link(existing.c_str(), name.c_str());
}

int TFileLayer::Rename(const std::string& from, const std::string& to)
{
    return std::rename(from.c_str(), to.c_str());
}

int TFileLayer::Remove(const std::string& path)
{
    return ::unlink(path.c_str());
}

int TFileLayer::SyncFolder(const std::string& folder)
{
    // The folder is opened read-only only so that fsync can make its new names and renames
    // durable.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const int result = ::fsync(fd);
    ::close(fd);
    // The result of close is ignored; only the sync result is returned.
    return result;
}

TFileLayer& TFileLayer::System()
{
    static TFileLayer layer;
    return layer;
}

bool WriteAllAt(TFileLayer& layer, int fd, const char* bytes, std::size_t count, long long offset)
{
    // Short writes move forward: with 100 bytes, a first call writing 60 advances the pointer and
    // offset by 60, and the next call writes the remaining 40.
    while (count > 0) {
        const long long written = layer.WriteAt(fd, bytes, count, offset);
        if (written < 0) {
            // A call interrupted by a signal is simply retried.
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            // A write of zero bytes would repeat forever, so it is reported as a full disk.
            errno = ENOSPC;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
        offset += written;
    }
    return true;
}
