#pragma once

#include <cstdio>
#include <string>

// Opening files that must be plain files. Something else in a file's place (a
// named pipe, a device, a socket, a folder) is refused at once: the opening
// never waits, as opening a named pipe does until another program opens its
// other end, and nothing is read from what is not a file.

// Opens the file like std::fopen with mode ("rb", "r+b", "wb", "w+b", "ab",
// with "x" for exclusive creation), provided it is a regular file. Returns
// nullptr when it cannot be opened or is not a regular file, with the reason
// in *reason (for example "it is a named pipe, not a file").
std::FILE* OpenRegularFile(const std::string& path, const char* mode,
                           std::string* reason = nullptr);

// The same as a file descriptor opened with the flags of open(2) (O_RDONLY,
// O_WRONLY or O_RDWR, with O_CREAT, O_TRUNC, O_EXCL, O_APPEND); -1 on
// failure. The descriptor is closed on exec and blocks as usual once open.
int OpenRegularFileDescriptor(const std::string& path, int flags, std::string* reason = nullptr);

// Whether the path names a regular file (following symbolic links); else the
// reason in *reason.
bool IsRegularFile(const std::string& path, std::string* reason = nullptr);

// Reads the whole of a regular file into bytes; false (with the reason) when
// it cannot be opened or read, or is not a regular file.
bool ReadRegularFile(const std::string& path, std::string& bytes, std::string* reason = nullptr);
