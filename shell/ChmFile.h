#pragma once

#include <QByteArray>

#include <optional>
#include <string>

struct chmFile;

// A compiled help file, read with chmlib: its objects by path ("/index.html",
// "/images/a.png") and the default topic recorded in it.
class TChmFile {
public:
    explicit TChmFile(const std::string& fileName);
    ~TChmFile();
    TChmFile(const TChmFile&) = delete;
    TChmFile& operator=(const TChmFile&) = delete;

    bool IsOpen() const { return Handle != nullptr; }
    const std::string& FileName() const { return Name; }

    // The object's bytes; none when the path does not resolve or cannot be
    // read whole. A path without a leading "/" is taken from the root.
    std::optional<QByteArray> Read(const std::string& path) const;
    bool Contains(const std::string& path) const;

    // The default topic of the help project, with a leading "/"; empty when
    // the file records none.
    std::string DefaultTopic() const;

private:
    std::string Name;
    chmFile* Handle = nullptr;
};
