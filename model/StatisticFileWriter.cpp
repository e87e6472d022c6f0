#include "model/StatisticFileWriter.h"

#include "common/AtomicFile.h"
#include "common/FileLayer.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Reason(int error)
{
    return std::strerror(error ? error : EIO);
}

// Filesystems without hard links (some removable and network ones).
bool LinksUnsupported(int error)
{
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS ||
           error == EMLINK || error == EXDEV;
}

bool ReadWhole(const fs::path& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes bytes into a file just created and forces them to the disk.
bool FillNewFile(TFileLayer& layer, int fd, const std::string& bytes, int& error)
{
    bool ok = WriteAllAt(layer, fd, bytes.data(), bytes.size(), 0) && layer.Sync(fd) == 0;
    error = ok ? 0 : errno;
    ok = layer.Close(fd) == 0 && ok;
    if (!ok && error == 0)
        error = errno;
    return ok;
}

} // namespace

TStatisticFileWriter::TStatisticFileWriter(std::string folder, TTimePoint start, TFileLayer* layer)
    : Layer(layer ? *layer : TFileLayer::System()), Folder(std::move(folder)), Start(start)
{
}

std::string TStatisticFileWriter::FormatStartTime(TTimePoint time)
{
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d-%H-%M-%S", &local);
    return buffer;
}

std::string TStatisticFileWriter::FileName() const
{
    if (Folder.empty())
        return std::string();
    if (!Claimed.empty())
        return Claimed;
    return (fs::path(Folder) / (FormatStartTime(Start) + ".stat")).string();
}

void TStatisticFileWriter::Add(const std::string& lines, int tasks)
{
    Pending += lines;
    Tasks += tasks;
}

bool TStatisticFileWriter::Write(std::string& error)
{
    if (Pending.empty()) {
        Tasks = 0;
        return true;
    }
    const bool ok = Claimed.empty() ? Create(error) : Append(error);
    if (ok) {
        Committed += static_cast<long long>(Pending.size());
        Pending.clear();
        Tasks = 0;
    }
    return ok;
}

bool TStatisticFileWriter::Create(std::string& error)
{
    std::error_code ec;
    fs::create_directories(Folder, ec);
    if (ec) {
        error = "Can't create the folder " + Folder + ": " + ec.message();
        return false;
    }
    // The lines go to a hidden file first, which then gets the file's name
    // by a new link: the name never stands for an empty or half-written file.
    // Two sessions started in the same second, or in the hour that repeats
    // when daylight saving ends, would share a name: a name taken already
    // moves on to the next free second. Files of other sessions are never
    // replaced.
    const fs::path first = fs::path(Folder) / (FormatStartTime(Start) + ".stat");
    std::string hidden;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        hidden = TemporaryName(Folder, first, attempt).string();
        fd = Layer.CreateNew(hidden);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        error = "Can't create a statistics file in " + Folder + ": " + Reason(errno);
        return false;
    }
    int err = 0;
    if (!FillNewFile(Layer, fd, Pending, err)) {
        Layer.Remove(hidden);
        error = "Can't write " + first.string() + ": " + Reason(err);
        return false;
    }

    bool links = true;
    TTimePoint time = Start;
    for (int attempt = 0; attempt < MaxNameAttempts; ++attempt, time += std::chrono::seconds(1)) {
        const std::string name = (fs::path(Folder) / (FormatStartTime(time) + ".stat")).string();
        if (links) {
            if (Layer.Link(hidden, name) == 0) {
                Claimed = name;
                break;
            }
            err = errno;
            if (err == EEXIST)
                continue;
            if (!LinksUnsupported(err))
                break;
            links = false;
        }
        // Without links the name is taken by creating the file, and filled.
        const int named = Layer.CreateNew(name);
        if (named < 0) {
            err = errno;
            if (err == EEXIST)
                continue;
            break;
        }
        if (!FillNewFile(Layer, named, Pending, err)) {
            Layer.Remove(name);
            Layer.Remove(hidden);
            error = "Can't write " + name + ": " + Reason(err);
            return false;
        }
        Claimed = name;
        break;
    }
    Layer.Remove(hidden);
    if (Claimed.empty()) {
        error = "Can't create a statistics file in " + Folder + ": " + Reason(err ? err : EEXIST);
        return false;
    }
    Layer.SyncFolder(Folder);
    Committed = 0;
    return true;
}

bool TStatisticFileWriter::Append(std::string& error)
{
    const int fd = Layer.OpenExisting(Claimed);
    if (fd < 0) {
        const int err = errno;
        if (err == ENOENT) {
            // Removed under the session: it starts again with what is left
            // to write.
            Claimed.clear();
            Committed = 0;
            return Create(error);
        }
        error = "Can't write " + Claimed + ": " + Reason(err);
        return false;
    }
    const long long size = Layer.Size(fd);
    bool ok = size >= 0;
    // A longer file holds the torn end of a write that failed: it goes.
    if (ok && size > Committed)
        ok = Layer.Truncate(fd, Committed) == 0;
    else if (ok && size < Committed)
        Committed = size; // shortened by someone else: the lines go after what is there
    ok = ok && WriteAllAt(Layer, fd, Pending.data(), Pending.size(), Committed) &&
         Layer.Sync(fd) == 0;
    const int err = ok ? 0 : errno;
    if (!ok && size >= 0) {
        // Nothing of this save stays: the file keeps its previous lines.
        Layer.Truncate(fd, Committed);
        Layer.Sync(fd);
    }
    Layer.Close(fd);
    if (!ok)
        error = "Can't write " + Claimed + ": " + Reason(err);
    return ok;
}

int TStatisticFileWriter::Recover(const std::string& folder, TFileLayer* layer,
                                  std::chrono::seconds minimumAge)
{
    TFileLayer& files = layer ? *layer : TFileLayer::System();
    std::error_code ec;
    std::vector<fs::path> hidden;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string target = TargetOfTemporary(name);
        if (target.size() <= 5 || target.compare(target.size() - 5, 5, ".stat") != 0)
            continue;
        std::error_code fileError;
        if (!it->is_regular_file(fileError))
            continue;
        const auto written = it->last_write_time(fileError);
        if (fileError || fs::file_time_type::clock::now() - written < minimumAge)
            continue;
        hidden.push_back(it->path());
    }

    int taken = 0;
    for (const fs::path& path : hidden) {
        const fs::path target = path.parent_path() / TargetOfTemporary(path.filename().string());
        std::string bytes, stored;
        if (!ReadWhole(path, bytes))
            continue;
        std::error_code exists;
        if (fs::exists(target, exists) && !ReadWhole(target, stored))
            continue;
        // Only whole lines are taken in; a hidden file killed while written
        // may end in the middle of one.
        const std::size_t end = bytes.rfind("\r\n");
        const std::size_t whole = end == std::string::npos ? 0 : end + 2;
        const bool more = whole > stored.size() && bytes.compare(0, 1, "*") == 0 &&
                          bytes.compare(0, stored.size(), stored) == 0;
        if (!more) {
            files.Remove(path.string());
            continue;
        }
        const int fd = files.OpenExisting(path.string());
        if (fd < 0)
            continue;
        bool ok =
            (whole == bytes.size() || files.Truncate(fd, static_cast<long long>(whole)) == 0) &&
            files.Sync(fd) == 0;
        ok = files.Close(fd) == 0 && ok;
        if (ok && files.Rename(path.string(), target.string()) == 0) {
            files.SyncFolder(path.parent_path().string());
            ++taken;
        }
    }
    return taken;
}
