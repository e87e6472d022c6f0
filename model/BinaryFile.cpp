/*
 * Wraps a C stdio FILE handle with open, close, size, position and read calls that report failure
 * by setting ErrorText and returning false or 0. Open maps the mode flags to an fopen mode string
 * and sends read-only opens through OpenRegularFile. Close always drops the handle and the name,
 * even when fclose fails. Size, Position, Eof and Read need an open handle.
 */
#include "model/BinaryFile.h"

#include "common/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

TBinaryFile::~TBinaryFile()
{
    if (Handle)
        Close();
}

bool TBinaryFile::Open(const std::string& name, int mode)
{
    if (Handle) {
        ErrorText = "Anover file is opened now!";
        return false;
    }
    if (mode == 0)
        mode = Binary | ReadWrite | Create;
    FileName = name;

    std::error_code ec;
    const bool exists = fs::exists(name, ec);
    // Only the low two bits select the access; a value of 3 matches none of the branches below and
    // opens with "rb".
    const int access = mode & 0x3;
    if (exists && access != ReadOnly) {
        // The file gets plain attributes first, so that a read-only file can
        // be written.
        fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                        ec);
    }

    const char* how = "rb";
    // With Create set on an existing file, the file opens as "r+b", so its contents are kept
    // rather than truncated; without Create, a missing file fails to open.
    if (access == WriteOnly)
        how = (mode & Create) && !exists ? "wb" : "r+b";
    else if (access == ReadWrite)
        how = (mode & Create) && !exists ? "w+b" : "r+b";

    // A file read is a plain file, never a named pipe or a device that would
    // hold the reader. What a tool writes may go anywhere the user sends it.
    std::string reason;
    if (access == ReadOnly) {
        Handle = OpenRegularFile(name, how, &reason);
    } else {
        // errno is cleared so that a stale value is not reported; a failure that leaves errno at 0
        // falls back to the ENOENT text below.
        errno = 0;
        Handle = std::fopen(name.c_str(), how);
        if (!Handle && errno)
            reason = std::strerror(errno);
    }
    if (!Handle) {
        FileName.clear();
        ErrorText =
            "Open error - " + (reason.empty() ? std::string(std::strerror(ENOENT)) : reason);
        return false;
    }
    return true;
}

bool TBinaryFile::Close()
{
    if (!Handle) {
        ErrorText = "File not opened!";
        return false;
    }
    // errno is read right after fclose, before anything else can overwrite it, and EIO stands in
    // when fclose fails without setting it.
    errno = 0;
    const int result = std::fclose(Handle);
    const int err = errno;
    Handle = nullptr;
    FileName.clear();
    if (result != 0) {
        ErrorText = "Close error - " + std::string(std::strerror(err ? err : EIO));
        return false;
    }
    return true;
}

long long TBinaryFile::Size()
{
    if (!Handle) {
        ErrorText = "File not opened!";
        return 0;
    }
    // The current position is saved and restored around the seek to the end, so calling Size (and
    // Eof, which calls it) leaves the read position where it was.
    const long pos = std::ftell(Handle);
    std::fseek(Handle, 0, SEEK_END);
    const long size = std::ftell(Handle);
    std::fseek(Handle, pos, SEEK_SET);
    return size;
}

long long TBinaryFile::Position()
{
    if (!Handle) {
        ErrorText = "File not opened!";
        return 0;
    }
    return std::ftell(Handle);
}

bool TBinaryFile::Eof()
{
    if (!Handle) {
        ErrorText = "File not opened!";
        return false;
    }
    return Position() >= Size();
}

bool TBinaryFile::Read(void* buffer, long long n, long long* got)
{
    if (got)
        *got = 0;
    if (!Handle) {
        ErrorText = "File not opened!";
        return false;
    }
    errno = 0;
    // A short read counts as a failure only when ferror is set, so reaching the end of the file
    // still returns true; clearerr then resets the flag so later reads do not see the old error.
    const size_t read = std::fread(buffer, 1, static_cast<size_t>(n), Handle);
    if (got)
        *got = static_cast<long long>(read);
    if (read < static_cast<size_t>(n) && std::ferror(Handle)) {
        const int err = errno;
        ErrorText = "Read error - " + std::string(std::strerror(err ? err : EIO));
        std::clearerr(Handle);
        return false;
    }
    return true;
}
