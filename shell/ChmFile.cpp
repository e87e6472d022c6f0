#include "shell/ChmFile.h"

#include "common/RegularFile.h"

#include <chm_lib.h>

namespace {
std::string Rooted(const std::string& path)
{
    return !path.empty() && path.front() == '/' ? path : "/" + path;
}

// Record 2 of the "#SYSTEM" object is the default topic.
constexpr unsigned DefaultTopicRecord = 2;
} // namespace

TChmFile::TChmFile(const std::string& fileName)
    : Name(fileName),
      // The reader opens the file by its name and would wait forever on a
      // named pipe in the manual's place.
      Handle(IsRegularFile(fileName) ? chm_open(fileName.c_str()) : nullptr)
{
}

TChmFile::~TChmFile()
{
    if (Handle)
        chm_close(Handle);
}

bool TChmFile::Contains(const std::string& path) const
{
    chmUnitInfo info;
    return Handle && chm_resolve_object(Handle, Rooted(path).c_str(), &info) == CHM_RESOLVE_SUCCESS;
}

std::optional<QByteArray> TChmFile::Read(const std::string& path) const
{
    if (!Handle)
        return std::nullopt;
    chmUnitInfo info;
    if (chm_resolve_object(Handle, Rooted(path).c_str(), &info) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    // A damaged file may claim any length; nothing real in a manual is this big.
    constexpr LONGUINT64 largest = 64 * 1024 * 1024;
    if (info.length > largest)
        return std::nullopt;
    QByteArray bytes(static_cast<qsizetype>(info.length), Qt::Uninitialized);
    if (info.length == 0)
        return bytes;
    const LONGINT64 got =
        chm_retrieve_object(Handle, &info, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                            static_cast<LONGINT64>(info.length));
    if (got != static_cast<LONGINT64>(info.length))
        return std::nullopt;
    return bytes;
}

std::string TChmFile::DefaultTopic() const
{
    const std::optional<QByteArray> system = Read("/#SYSTEM");
    if (!system)
        return {};
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(system->at(at)); };
    qsizetype pos = 4; // the version of the record list
    while (pos + 4 <= system->size()) {
        const unsigned code = byte(pos) | (byte(pos + 1) << 8);
        const unsigned length = byte(pos + 2) | (byte(pos + 3) << 8);
        pos += 4;
        if (pos + length > system->size())
            break;
        if (code == DefaultTopicRecord && length > 0) {
            std::string topic(system->constData() + pos, length);
            topic.resize(topic.find('\0') == std::string::npos ? topic.size() : topic.find('\0'));
            return topic.empty() ? topic : Rooted(topic);
        }
        pos += length;
    }
    return {};
}
