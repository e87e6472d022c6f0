// Quality report of a language base: how closely the generator's texts follow
// the corpus the base was built from, and how strongly one error's weight
// changes the next text.
//
// usage: kexora-language-report [--seed N] [--chars N] BASEBUILD-OPTIONS -o BASE CORPUS...
// The base-builder options are those the base was built with; the corpus is
// cleaned the same way, and nothing is written.

#include "common/Random.h"
#include "model/KXBase.h"
#include "model/KXGenerator.h"
#include "tools/basebuild/BaseBuildCommand.h"
#include "tools/basebuild/BaseBuilder.h"
#include "tools/basebuild/CharacterRules.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TReportSettings {
    std::uint32_t Seed = 12345;
    int Chars = 100000;
};

using TShares = std::vector<double>; // by canonical position, 1..Count

class TLanguageReport {
public:
    TLanguageReport(const TKXBase& base, const TCodePage& page) : Base(base), Page(page) {}

    // Maps the byte through the code page to Unicode and asks iswalpha, whose answer depends on
    // the LC_CTYPE locale that main sets, so letters outside ASCII count only under a UTF-8
    // locale.
    bool IsLetter(std::uint8_t ch) const
    {
        return std::iswalpha(static_cast<wint_t>(Page.ToUnicode(ch))) != 0;
    }

    // Counts each byte whose alphabet index lies in 1..Count into its own slot and divides by the
    // number counted; slot 0 and bytes with other indexes (such as the newlines joining corpus
    // runs, unless they are in the alphabet) are skipped. For example, in "aab", if 'a' has index
    // 1 and 'b' index 2, shares[1] is 2/3 and shares[2] is 1/3. An empty text gives all zeros.
    TShares Shares(const std::string& text) const
    {
        TShares shares(static_cast<std::size_t>(Base.Alphabet().Count()) + 1, 0.0);
        long long total = 0;
        for (char c : text) {
            const int i = Base.Alphabet().IndexOf(static_cast<std::uint8_t>(c));
            if (i > 0 && i <= Base.Alphabet().Count()) {
                shares[static_cast<std::size_t>(i)] += 1;
                ++total;
            }
        }
        for (double& s : shares)
            s = total ? s / total : 0;
        return shares;
    }

    // Words: maximal runs of letters, an apostrophe between two letters
    // included; in canonical form, so that capitals match small letters.
    std::vector<std::string> Words(const std::string& text) const
    {
        std::vector<std::string> words;
        std::string word;
        // The loop runs one step past the end: there ch is 0 and neither test holds, so a word
        // still open at the end of the text is flushed.
        for (std::size_t i = 0; i <= text.size(); ++i) {
            const auto ch = i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0;
            const bool letter = i < text.size() && IsLetter(ch);
            // An apostrophe joins only when a word is already open and the next byte is a letter,
            // so "don't" stays one word, "'tis" gives "tis" and "dogs'" gives "dogs".
            const bool joiner = ch == '\'' && !word.empty() && i + 1 < text.size() &&
                                IsLetter(static_cast<std::uint8_t>(text[i + 1]));
            if (letter || joiner) {
                // A zero from Normalize keeps the byte as it was, which is how a joining
                // apostrophe gets into the word.
                const std::uint8_t canonical = Base.Alphabet().Normalize(ch);
                word.push_back(static_cast<char>(canonical ? canonical : ch));
            } else if (!word.empty()) {
                words.push_back(word);
                word.clear();
            }
        }
        return words;
    }

private:
    // Both are references, so the base and the code page must outlive the report; in Report they
    // belong to locals declared before it.
    const TKXBase& Base;
    const TCodePage& Page;
};

// Half the sum of absolute differences, taken over slots 1 and up; the result lies between 0 and
// 1. For example, {0.5, 0.5} against {1, 0} gives (0.5 + 0.5) / 2 = 0.5. Both vectors come from
// Shares on one base, so they have the same size.
double TotalVariation(const TShares& a, const TShares& b)
{
    double sum = 0;
    for (std::size_t i = 1; i < a.size(); ++i)
        sum += std::fabs(a[i] - b[i]);
    return sum / 2;
}

std::string Shown(const TCodePage& page, std::uint8_t ch)
{
    // A bare space would be invisible in the printed report, so it is written as a word; other
    // bytes are converted through the code page.
    return ch == ' ' ? "space" : page.ToUtf8(std::string(1, static_cast<char>(ch)));
}

std::string MakeText(TKXGenerator& generator, int level, int chars, std::uint32_t seed)
{
    // Reseeding before each text makes every level draw the same random sequence and makes runs
    // repeatable.
    SharedRandom().Seed(seed);
    generator.SetLevel(level);
    return generator.MakeText(chars);
}

int Report(const TBaseBuildOptions& options, const TReportSettings& settings)
{
    // Load time: the best of five loads.
    TKXBase base;
    double bestMs = 1e30;
    // Each pass reloads the same object, and the base of the last pass is the one used below; any
    // failed load ends the report with 1.
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!base.Load(options.Output)) {
            std::cerr << base.ErrorText() << "\n";
            return 1;
        }
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - start;
        bestMs = std::min(bestMs, took.count());
    }
    const auto fileSize = std::filesystem::file_size(options.Output);

    TBaseBuilder builder(options);
    std::istringstream none;
    // Analyse gets an empty stream; the code page and runs read below are what it leaves in the
    // builder.
    if (builder.Analyse(none) != TBuildStatus::Ok) {
        std::cerr << builder.ErrorText() << "\n";
        return 1;
    }
    const TCodePage& page = *builder.CodePage();
    TLanguageReport report(base, page);
    const TAlphabet& alphabet = base.Alphabet();

    std::string corpus;
    for (const std::string& run : builder.Runs()) {
        corpus += run;
        corpus += '\n'; // keeps words of different runs apart
    }
    const TShares corpusShares = report.Shares(corpus);
    std::set<std::string> corpusWords;
    for (std::string& w : report.Words(corpus))
        corpusWords.insert(std::move(w));

    // The record count is derived as (file size - header size) / record size.
    std::printf("== %s: %s bytes, %s records, load %.1f ms (best of 5)\n", base.Name().c_str(),
                GroupDigits(static_cast<long long>(fileSize)).c_str(),
                GroupDigits(static_cast<long long>((fileSize - BaseFormat::HeaderSize) /
                                                   BaseFormat::RecordSize))
                    .c_str(),
                bestMs);

    TKXGenerator generator(&base);
    // Weights are reset so that the shares below reflect the generator with no weighting from
    // errors.
    generator.ResetWeights();

    // Character shares at each level against the corpus.
    std::map<int, std::string> texts;
    // All three levels use the same seed, and only the level-4 shares are kept in generated for
    // the ranking and the adaptivity baseline.
    for (int level : {4, 3, 2})
        texts[level] = MakeText(generator, level, settings.Chars, settings.Seed);
    const TShares generated = report.Shares(texts[4]);
    std::printf("   character shares, %d characters at level 4: total variation distance %.4f"
                " (level 3: %.4f, level 2: %.4f)\n",
                settings.Chars, TotalVariation(generated, corpusShares),
                TotalVariation(report.Shares(texts[3]), corpusShares),
                TotalVariation(report.Shares(texts[2]), corpusShares));

    // The characters with the largest differences.
    std::vector<int> order;
    for (int i = 1; i <= alphabet.Count(); ++i)
        order.push_back(i);
    // Sorted by absolute difference, largest first; std::sort is not stable, so the order of equal
    // differences is unspecified.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return std::fabs(generated[a] - corpusShares[a]) >
               std::fabs(generated[b] - corpusShares[b]);
    });
    std::printf("   largest differences (generated/corpus %%):");
    for (std::size_t i = 0; i < order.size() && i < 4; ++i)
        std::printf(" %s %.2f/%.2f", Shown(page, alphabet.CharAt(order[i])).c_str(),
                    100 * generated[order[i]], 100 * corpusShares[order[i]]);
    std::printf("\n");

    // Accented letters and capitals: the generated text against the corpus.
    const auto marked = [&](const std::string& text, bool (*test)(char32_t)) {
        // Newlines are skipped so the separators between corpus runs do not lower the percentages;
        // a text with no other characters gives 0.
        long long n = 0, all = 0;
        for (const char c : text) {
            if (c == '\n')
                continue;
            n += test(page.ToUnicode(static_cast<unsigned char>(c))) ? 1 : 0;
            ++all;
        }
        return all ? 100.0 * static_cast<double>(n) / static_cast<double>(all) : 0.0;
    };
    std::printf("   accented letters %.2f %% (corpus %.2f %%), capitals %.2f %% (corpus %.2f %%)"
                " of the characters at level 4\n",
                marked(texts[4], IsAccentedLetter), marked(corpus, IsAccentedLetter),
                marked(texts[4], IsCapital), marked(corpus, IsCapital));

    // Words of three or more letters that occur in the corpus.
    std::printf("   generated words of 3+ letters found in the corpus:");
    // Only words of at least three bytes count, and each byte is one character of the code page. A
    // comma separates the levels and a newline ends the line after level 2, the last of the list.
    for (int level : {4, 3, 2}) {
        long long words = 0, found = 0;
        for (const std::string& w : report.Words(texts[level])) {
            if (w.size() < 3)
                continue;
            ++words;
            found += corpusWords.count(w) ? 1 : 0;
        }
        std::printf(" level %d %.1f %% (%lld words)%s", level, words ? 100.0 * found / words : 0.0,
                    words, level == 2 ? "\n" : ",");
    }

    // Adaptivity: one error on a letter rarer than 2 % (the one nearest 1 %):
    // its weight goes to 20, one correct keystroke relaxes it to 16.2, and the
    // next text is made with that weight.
    int chosen = 0;
    // The candidates are letters whose corpus share lies strictly between 0 and 2 %; the one
    // nearest 1 % wins, and on a tie the earlier index stays because the test is strict. chosen =
    // 0 means none was found, since 0 is no alphabet position.
    for (int i = 1; i <= alphabet.Count(); ++i) {
        const std::uint8_t ch = alphabet.CharAt(i);
        if (!report.IsLetter(ch) || corpusShares[i] >= 0.02 || corpusShares[i] <= 0)
            continue;
        if (!chosen || std::fabs(corpusShares[i] - 0.01) < std::fabs(corpusShares[chosen] - 0.01))
            chosen = i;
    }
    if (chosen) {
        const std::uint8_t ch = alphabet.CharAt(chosen);
        const double before = generated[chosen];
        generator.SetWeight(ch, 20.0);
        // One relaxation step: (20 - 1) * 0.8 + 1 = 16.2.
        generator.SetWeight(ch, (generator.GetWeight(ch) - 1.0) * 0.8 + 1.0);
        const double weight = generator.GetWeight(ch);
        // The seed is shifted by one, so this text differs from the level-4 text measured before;
        // the weights are reset right after, which leaves the generator neutral.
        const std::string next = MakeText(generator, 4, settings.Chars, settings.Seed + 1);
        generator.ResetWeights();
        const double after = report.Shares(next)[chosen];
        // The ratio after / before is printed as 0 when the letter was absent from the earlier
        // text.
        std::printf("   adaptivity: '%s' (corpus %.2f %%), weight %.1f: share %.2f %% -> %.2f %%"
                    " (x%.1f)\n",
                    Shown(page, ch).c_str(), 100 * corpusShares[chosen], weight, 100 * before,
                    100 * after, before > 0 ? after / before : 0.0);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Needed for iswalpha in IsLetter to recognise letters beyond ASCII.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    TReportSettings settings;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The flag takes the next argument as its value; as the last argument it falls through to
        // the base-builder options. strtol reads a non-number as 0, --chars is raised to at least
        // 1, and --seed is cast to 32 bits, so a negative value wraps.
        if ((arg == "--seed" || arg == "--chars") && i + 1 < argc) {
            const long value = std::strtol(argv[++i], nullptr, 10);
            if (arg == "--seed")
                settings.Seed = static_cast<std::uint32_t>(value);
            else
                settings.Chars = static_cast<int>(std::max(1L, value));
        } else {
            args.push_back(arg);
        }
    }
    TBaseBuildOptions options;
    bool help = false;
    std::string error;
    // Bad options, a help request or a missing -o all print the usage and return 2, apart from
    // Report's 0 or 1.
    if (!ParseBaseBuildArgs(args, options, help, error) || help || options.Output.empty()) {
        std::cerr << (error.empty() ? "" : error + "\n")
                  << "usage: kexora-language-report [--seed N] [--chars N] BASEBUILD-OPTIONS"
                     " -o BASE CORPUS...\n";
        return 2;
    }
    return Report(options, settings);
}
