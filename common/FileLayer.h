#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The few file operations the statistics writer makes, one call each, so
// that tests can fail any step (a full disk) or stop the program between two
// steps (a kill) and look at what is left on disk. The default layer calls
// the system directly. Every call returns 0 (or the count written) on
// success and -1 with errno set on failure, like the system calls.
class TFileLayer {
public:
    virtual ~TFileLayer() = default;

    // Opens for writing: exclusive creation of a new file, or an existing one.
    virtual int CreateNew(const std::string& path);
    virtual int OpenExisting(const std::string& path);
    virtual long long Size(int fd);
    virtual long long WriteAt(int fd, const char* bytes, std::size_t count, long long offset);
    virtual int Truncate(int fd, long long size);
    virtual int Sync(int fd);
    virtual int Close(int fd);
    // A second name for a file; fails with EEXIST when the name is taken.
    virtual int Link(const std::string& existing, const std::string& name);
    virtual int Rename(const std::string& from, const std::string& to);
    virtual int Remove(const std::string& path);
    // Makes the folder's entries (a new name, a rename) durable.
    virtual int SyncFolder(const std::string& folder);

    // The layer of the system.
    static TFileLayer& System();
};

// Writes all bytes at the offset, over short writes; false with errno set.
bool WriteAllAt(TFileLayer& layer, int fd, const char* bytes, std::size_t count, long long offset);
