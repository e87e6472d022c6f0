/*
 * Binds an INI document to one file name. Every read and write loads the whole file anew, and
 * every write saves the whole text through an atomic replacement, so nothing is cached between
 * calls. ReadValue and WriteValue are one-call forms of Load+Find and of Load+Set+Save.
 */
#include "persistence/IniFile.h"

#include "common/AtomicFile.h"
#include "common/RegularFile.h"

#include <system_error>

namespace fs = std::filesystem;

TIniFile::TIniFile(std::string fileName) : FileName(std::move(fileName)) {}

bool TIniFile::Load(TIniDocument& document) const
{
    std::error_code ec;
    const fs::file_status status = fs::status(FileName, ec);
    // A missing file is an empty document, so the first write creates it.
    if (status.type() == fs::file_type::not_found) {
        document = TIniDocument();
        return true;
    }
    // A failed look, or a directory or other non-regular entry, fails the load instead of reading
    // as empty, so WriteValue never writes over it.
    if (ec || status.type() != fs::file_type::regular)
        return false;
    // Opened as a plain file only: what stands in its place may have changed
    // since the look above.
    std::string text;
    if (!ReadRegularFile(FileName, text))
        return false;
    document = TIniDocument(text);
    return true;
}

bool TIniFile::Save(const TIniDocument& document) const
{
    std::string error;
    return WriteFileAtomically(FileName, document.Text(), error,
                               [this](const fs::path& temporary, const fs::path& target) {
                                   return Replace(temporary, target);
                               });
}

bool TIniFile::Replace(const fs::path& temporary, const fs::path& target) const
{
    return RenameOver(temporary, target);
}

bool TIniFile::ReadValue(const std::string& section, const std::string& key,
                         std::string& value) const
{
    TIniDocument document;
    if (!Load(document))
        return false;
    // A missing key and an empty value both give "" and true; only a file that cannot be loaded
    // gives false.
    value = document.Find(section, key).value_or(std::string());
    return true;
}

bool TIniFile::WriteValue(const std::string& section, const std::string& key,
                          const std::string& value) const
{
    TIniDocument document;
    if (!Load(document))
        return false;
    if (!document.Set(section, key, value))
        return false;
    return Save(document);
}
