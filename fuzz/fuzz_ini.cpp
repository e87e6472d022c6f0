// The INI layer and the options store: any text reads back byte for byte, a
// value that Set accepts reads back as written, and no typed read throws.

#include "FuzzSupport.h"

#include "persistence/IniDocument.h"
#include "persistence/IniOptions.h"

#include <algorithm>
#include <vector>

namespace {
// The value Find must give back after Set wrote it.
std::string Expected(std::string value)
{
    std::replace_if(
        value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    std::string_view v = TrimIniBlanks(value);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.substr(1, v.size() - 2);
    return std::string(v.substr(0, TIniDocument::MaxValueLength));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The input is a file, then, after NUL bytes, a section, a key and a value.
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t nul = input.find('\0', start);
        if (nul == std::string::npos)
            break;
        parts.push_back(input.substr(start, nul - start));
        start = nul + 1;
    }
    parts.push_back(input.substr(start));
    const std::string& text = parts[0];

    TIniDocument document(text);
    fuzz::Check(document.Text() == text, "the text does not round-trip");
    for (const std::string& key : document.Keys("Main"))
        (void)document.Find("Main", key);

    if (parts.size() == 4) {
        const std::string& section = parts[1];
        const std::string& key = parts[2];
        const std::string& value = parts[3];
        const bool set = document.Set(section, key, value);
        fuzz::Check(
            set == (TIniDocument::IsWritableSection(section) && TIniDocument::IsWritableKey(key)),
            "Set disagrees with the name checks");
        if (set) {
            const auto found = document.Find(section, key);
            fuzz::Check(found.has_value(), "a value set cannot be found");
            fuzz::Check(*found == Expected(value), "a value set reads back otherwise", *found);
            fuzz::Check(TIniDocument(document.Text()).Find(section, key) == found,
                        "a value set reads back otherwise from the text");
        } else {
            fuzz::Check(document.Text() == text, "a refused Set changed the text");
        }
    }

    // The options store on the same text: typed reads never throw, and a value
    // that is no number is mended to one.
    const std::string path = fuzz::WriteScratch(
        "Fuzz.ini", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    TIniOptions options(path, true);
    const std::vector<std::string> sections = {"Main", "SessionForm"};
    for (const std::string& section : sections) {
        for (const std::string& key : TIniDocument(text).Keys(section)) {
            (void)options.ReadInteger(section, key, 7);
            if (!TIniDocument::IsWritableKey(key)) // a bare CR inside a hand-edited name
                continue;
            fuzz::Check(options.GetLastError().empty(), "a read failed", options.GetLastError());
            const std::string stored = options.ReadString(section, key, "7");
            try {
                (void)TIniOptions::TextToInteger(stored);
            } catch (const EConvertError&) {
                fuzz::Fail("a value that is no number was not mended", stored);
            }
            (void)options.ReadFloat(section, key, 0.5);
            (void)options.ReadColor(section, key, 0xFF);
            (void)options.ReadBool(section, key, true);
        }
    }
    for (const std::string& part : parts) {
        try {
            (void)TIniOptions::TextToInteger(part);
        } catch (const EConvertError&) {
        }
        try {
            (void)TIniOptions::TextToFloat(part);
            const bool doubledSign = part.size() >= 2 && (part[0] == '+' || part[0] == '-') &&
                                     (part[1] == '+' || part[1] == '-');
            fuzz::Check(!doubledSign, "a doubled sign read as a number", part);
        } catch (const EConvertError&) {
        }
    }
    return 0;
}
