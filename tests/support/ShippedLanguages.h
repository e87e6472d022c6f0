#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The languages that ship, found the way the program finds them: one per
// information file in data/Modules/Languages. A language's base is the base
// of its own name or, for a language that shares another's (a layout of its
// own over the same letters), the base its information file names.
struct TShippedLanguage {
    std::string Name;     // of the information file, the layout and the statistics folder
    std::string BaseName; // empty when no base is found
};

inline std::string ShippedLanguagesFolder()
{
    return std::string(KEXORA_SOURCE_DIR) + "/data/Modules/Languages/";
}

inline std::vector<TShippedLanguage> ShippedLanguages()
{
    namespace fs = std::filesystem;
    const fs::path folder = ShippedLanguagesFolder();
    const auto isBase = [&](const std::string& name) {
        std::error_code ec;
        return !name.empty() && fs::is_regular_file(folder / (name + ".Base"), ec);
    };
    std::vector<TShippedLanguage> languages;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".Info")
            continue;
        TShippedLanguage language{entry.path().stem().string(), {}};
        if (isBase(language.Name)) {
            language.BaseName = language.Name;
        } else {
            // Any value of the file that names a base ("English" or "English.Base").
            std::ifstream info(entry.path());
            std::string line;
            while (language.BaseName.empty() && std::getline(info, line)) {
                const std::size_t eq = line.find('=');
                if (eq == std::string::npos)
                    continue;
                std::string value = line.substr(eq + 1);
                while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
                    value.pop_back();
                if (value.size() > 5 && value.compare(value.size() - 5, 5, ".Base") == 0)
                    value.resize(value.size() - 5);
                if (isBase(value))
                    language.BaseName = value;
            }
        }
        languages.push_back(std::move(language));
    }
    std::sort(languages.begin(), languages.end(),
              [](const auto& a, const auto& b) { return a.Name < b.Name; });
    return languages;
}
