// A command-line look at the training model: loads a language base and prints
// task texts of every level. Without a file it takes the English base beside
// the program; --sample writes a small base from a built-in text instead.
// --letters SET prints texts of only the characters of SET (UTF-8) and the
// space; --course N prints texts of step N of the step-by-step course, whose
// order comes from the base and the layout file beside it. In place of a base
// a language's information file names the language: the base it names with
// "Base=" (or its own), and its own layout.
//
//   kexora-demo [BASE_FILE | INFO_FILE | --sample] [--texts N] [--length N]
//               [--letters SET | --course N]

#include "common/CodePage.h"
#include "common/Random.h"
#include "keyboard/CourseKeys.h"
#include "model/BaseWriter.h"
#include "model/Course.h"
#include "model/KXBase.h"
#include "model/KXGenerator.h"
#include "persistence/StudyLanguages.h"
#include "platform/Folders.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

namespace fs = std::filesystem;

namespace {
const char* const SampleText =
    "It is a truth universally acknowledged, that a single man in possession of a good "
    "fortune, must be in want of a wife. However little known the feelings or views of such "
    "a man may be on his first entering a neighbourhood, this truth is so well fixed in the "
    "minds of the surrounding families, that he is considered the rightful property of some "
    "one or other of their daughters. My dear Mr. Bennet, said his lady to him one day, have "
    "you heard that Netherfield Park is let at last? Mr. Bennet replied that he had not. But "
    "it is, returned she; for Mrs. Long has just been here, and she told me all about it.";

// Counts every 4-character window of the text and writes a base.
std::string WriteSampleBase(std::string& error)
{
    const std::string text = SampleText;
    std::map<std::string, long long> counts;
    for (std::size_t i = 0; i + 4 <= text.size(); ++i)
        ++counts[text.substr(i, 4)];

    TKXBaseParameters header;
    header.LanguageName.Set("Sample");
    header.Depth = 4;
    for (unsigned char ch : text) {
        const unsigned char canonical = static_cast<unsigned char>(std::tolower(ch));
        if (header.Alphabet.IndexOf(canonical) == 0)
            header.Alphabet.SetIndex(canonical,
                                     static_cast<std::uint8_t>(header.Alphabet.AddChar(canonical)));
        header.Alphabet.SetIndex(ch, static_cast<std::uint8_t>(header.Alphabet.IndexOf(canonical)));
    }
    const std::string path = (fs::temp_directory_path() / "Sample.Base").string();
    if (!WriteBaseFile(path, header, RecordsFromCounts(counts), error))
        return std::string();
    std::cout << "Wrote " << path << " with the base writer (" << counts.size()
              << " sequences of 4 characters)\n";
    return path;
}

// Prints texts of the generator as it is set; false when it makes none.
bool PrintTexts(TKXGenerator& generator, const TCodePage& codePage, int texts, int length)
{
    for (int i = 0; i < texts; ++i) {
        const std::string text = generator.MakeText(length);
        if (text.empty()) {
            std::cerr << generator.ErrorText() << "\n";
            return false;
        }
        std::cout << "  " << codePage.ToUtf8(text) << "\n";
    }
    return true;
}

// Prints texts drawn from the chain cut down to the characters given.
int PrintRestricted(TKXGenerator& generator, const TCourseChain& chain, const TCodePage& codePage,
                    int texts, int length)
{
    if (chain.Empty()) {
        std::cerr << "These characters make no text in this language.\n";
        return 1;
    }
    generator.SetCourseChain(&chain);
    return PrintTexts(generator, codePage, texts, length) ? 0 : 1;
}
} // namespace

int main(int argc, char** argv)
{
    std::string path;
    bool sample = false;
    int texts = 3;
    int length = 78;
    std::string letters;
    bool restricted = false;
    int courseStep = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--texts" && i + 1 < argc)
            texts = std::atoi(argv[++i]);
        else if (arg == "--length" && i + 1 < argc)
            length = std::atoi(argv[++i]);
        else if (arg == "--letters" && i + 1 < argc) {
            letters = argv[++i];
            restricted = true;
        } else if (arg == "--course" && i + 1 < argc)
            courseStep = std::atoi(argv[++i]);
        else if (arg == "--sample")
            sample = true;
        else if (arg == "--help" || arg == "-h") {
            std::cout << "usage: kexora-demo [BASE_FILE | INFO_FILE | --sample] [--texts N]\n"
                         "                   [--length N] [--letters SET | --course N]\n";
            return 0;
        } else
            path = arg;
    }

    if (path.empty() && !sample) {
        const std::string shipped = ProgramFolder() + "Modules/Languages/English.Base";
        if (fs::exists(shipped))
            path = shipped;
    }
    if (path.empty()) {
        std::string error;
        path = WriteSampleBase(error);
        if (path.empty()) {
            std::cerr << error << "\n";
            return 1;
        }
    }

    // The language the file stands for, in the folder it lies in.
    const fs::path given(path);
    TStudyLanguage language;
    std::string error;
    if (!FindStudyLanguage(given.parent_path().string(), given.stem().string(), language, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    const std::string baseFile = given.extension() == ".Info" ? language.BaseFile() : path;

    TKXBase base;
    const auto started = std::chrono::steady_clock::now();
    if (!base.Load(baseFile)) {
        std::cerr << base.ErrorText() << "\n";
        return 1;
    }
    base.SetName(language.Name);
    const auto ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
    const TCodePage& codePage = TCodePage::ForCharset(base.Alphabet().Charset());
    std::cout << "Base " << base.Name() << ": depth " << base.Depth() << ", "
              << base.Alphabet().Count() << " characters, " << base.Root()->Count
              << " sequences, code page " << codePage.Number() << ", loaded in " << ms.count()
              << " ms\n";

    TKXGenerator generator(&base);
    if (restricted) {
        bool lossless = true;
        const std::string set = codePage.FromUtf8(letters, &lossless);
        if (!lossless) {
            std::cerr << "--letters: the code page " << codePage.Number()
                      << " of this base lacks some of the characters \"" << letters << "\"\n";
            return 1;
        }
        std::cout << "\nOnly \"" << codePage.ToUtf8(set) << "\" and the space:\n";
        return PrintRestricted(generator, TCourseChain(base, set), codePage, texts, length);
    }
    if (courseStep != 0) {
        const std::vector<TCourseKey> keys =
            LayoutCourseKeys(language.LayoutFile(), codePage.Number(), &error);
        if (!error.empty())
            std::cerr << "The built-in layout stands in: " << error << "\n";
        TCourse course(base, keys);
        const TCourseOrder& order = course.Order();
        if (order.Empty()) {
            std::cerr << "This base holds no character a key types.\n";
            return 1;
        }
        if (courseStep < 1 || courseStep > order.StepCount()) {
            std::cerr << "--course: the steps of this course are 1 to " << order.StepCount()
                      << "\n";
            return 1;
        }
        course.Progress().SetUnlockedCount(order.CountAt(courseStep));
        course.Apply(generator);
        std::cout << "\nCourse order: " << codePage.ToUtf8(order.Chars()) << "\nStep " << courseStep
                  << " of " << order.StepCount() << ", " << order.CountAt(courseStep)
                  << " characters: \"" << codePage.ToUtf8(order.UnlockedAt(courseStep)) << "\"\n";
        return PrintRestricted(generator, *course.Chain(), codePage, texts, length);
    }
    static const char* const names[] = {"", "level 1", "Hard and Deadly (level 2)",
                                        "Half and Halfer (level 3)", "Nice and Easy (level 4)"};
    for (int level = base.Depth(); level >= 1; --level) {
        generator.SetLevel(level);
        std::cout << "\n" << (level <= 4 ? names[level] : "level") << ":\n";
        if (!PrintTexts(generator, codePage, texts, length))
            return 1;
    }
    return 0;
}
