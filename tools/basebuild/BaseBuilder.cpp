/*
 * Builds a language base from text files. Run performs Analyse and then Write: Analyse checks the
 * settings and code page, loads the fold table and alphabet, reads and cleans the inputs, makes
 * the alphabet, cuts the text into runs of kept characters and counts every sequence of Depth
 * characters; Write then stores the base and the optional info and shares files. The steps share
 * state through members: Page, Params, Fold, Listed, Texts, CharCounts, KeptRuns, Sequences and
 * the report Rep, and each step relies on those the earlier ones filled. LoadAlphabet is a shorter
 * path that checks the code page and loads the tables and alphabet without reading any input.
 * Analysed records a complete analysis, and Write refuses to run without it.
 */
#include "tools/basebuild/BaseBuilder.h"

#include "common/AtomicFile.h"
#include "model/BaseWriter.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

// The texts are appended to the "Dropped" line of the summary; Count is no reason and gives an
// empty text.
const char* DropReasonText(TDropReason reason)
{
    switch (reason) {
    case TDropReason::NotInAlphabet:
        return "not in the alphabet";
    case TDropReason::TooRare:
        return "rarer than the minimum count";
    case TDropReason::NotInCodePage:
        return "not in the code page";
    case TDropReason::Control:
        return "control characters";
    case TDropReason::InvalidUtf8:
        return "invalid UTF-8";
    case TDropReason::Count:
        break;
    }
    return "";
}

long long TBuildReport::Dropped() const
{
    long long total = 0;
    for (long long n : DroppedBy)
        total += n;
    return total;
}

// A comma goes before each digit that leaves a multiple of three digits to its right: 1234567
// becomes "1,234,567" and -1234 becomes "-1,234".
std::string GroupDigits(long long n)
{
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out.push_back(',');
        out.push_back(digits[i]);
    }
    return n < 0 ? "-" + out : out;
}

// A folder is refused with its own message before opening; on a failed open the message takes its
// text from errno. bytes is only assigned on success.
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error)
{
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        error = "cannot read " + path + ": it is a folder";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) {
        error = "cannot read " + path + ": read error";
        return false;
    }
    bytes = std::move(content).str();
    return true;
}

namespace {
// Code pages with more than one byte per character cannot hold a base.
bool IsSingleByteCodePage(int codePage, const TCodePage* page)
{
    // Code pages known to use more than one byte per character are refused by number.
    static const int multiByte[] = {932,   936,   949,   950,   1200,  1201,  12000, 12001, 20932,
                                    50220, 50221, 50222, 51932, 51949, 54936, 65000, 65001};
    if (!page ||
        std::find(std::begin(multiByte), std::end(multiByte), codePage) != std::end(multiByte))
        return false;
    // Every printable ASCII byte from 0x20 to 0x7E must map to the same code point, so a page that
    // moves any of them is refused as well.
    for (int b = 0x20; b < 0x7F; ++b)
        if (page->ToUnicode(static_cast<unsigned char>(b)) != static_cast<char32_t>(b))
            return false;
    return true;
}

bool FolderExists(const std::string& file)
{
    // A bare file name such as "English.Base" has no parent, and the current folder is checked.
    fs::path folder = fs::path(file).parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code ec;
    return fs::is_directory(folder, ec);
}
} // namespace

TBaseBuilder::TBaseBuilder(TBaseBuildOptions options) : Opts(std::move(options)) {}

// Stores the message and passes the status through, so a caller can return Fail(...) in one
// statement.
TBuildStatus TBaseBuilder::Fail(TBuildStatus status, const std::string& text)
{
    Error = text;
    return status;
}

TBuildStatus TBaseBuilder::Run(std::istream& standardInput)
{
    const TBuildStatus status = Analyse(standardInput);
    return status == TBuildStatus::Ok ? Write() : status;
}

// Report, error and Analysed are reset, so a builder can be analysed again. The order is needed:
// LoadTables uses the Page that CheckSettings set, a derived alphabet needs CharCounts from
// ReadInputs, and CutRuns needs the alphabet. CutRuns cannot fail; CountSequences fails when no
// sequence is left or there are too many.
TBuildStatus TBaseBuilder::Analyse(std::istream& standardInput)
{
    Rep = TBuildReport{};
    Error.clear();
    Analysed = false;
    if (!CheckSettings() || !LoadTables() || !ReadInputs(standardInput) || !MakeAlphabet())
        return TBuildStatus::BadInput;
    CutRuns();
    if (!CountSequences())
        return TBuildStatus::BadInput;
    Analysed = true;
    return TBuildStatus::Ok;
}

// Page is set before the single-byte check, which also refuses a null page. Params is reset here
// with a fresh alphabet for the charset, so Analyse and LoadAlphabet both start from clean
// parameters. The charset range is checked again here, apart from the command-line parser.
bool TBaseBuilder::CheckCodePage()
{
    if (!Opts.CodePage) {
        Error = "no code page given (--codepage)";
        return false;
    }
    Page = TCodePage::Get(*Opts.CodePage);
    if (!IsSingleByteCodePage(*Opts.CodePage, Page)) {
        Error = "unknown code page " + std::to_string(*Opts.CodePage) +
                " (a single-byte code page such as 1250 to 1257 is needed)";
        return false;
    }
    if (!Opts.Charset || *Opts.Charset < 0 || *Opts.Charset > 255) {
        Error = "the character set (--charset) must be a number from 0 to 255";
        return false;
    }
    Params = TKXBaseParameters();
    Params.Alphabet = TAlphabet(static_cast<std::uint8_t>(*Opts.Charset));
    return true;
}

// Without a corpus nothing can be derived, so this path needs an alphabet file.
TBuildStatus TBaseBuilder::LoadAlphabet()
{
    Rep = TBuildReport{};
    Error.clear();
    Analysed = false;
    if (Opts.AlphabetFile.empty())
        return Fail(TBuildStatus::BadInput, "no alphabet given (--alphabet)");
    if (!CheckCodePage() || !LoadTables() || !MakeAlphabet())
        return TBuildStatus::BadInput;
    return TBuildStatus::Ok;
}

bool TBaseBuilder::CheckSettings()
{
    if (!CheckCodePage())
        return false;
    if (Opts.Depth < 1 || Opts.Depth > 32) {
        Error = "the depth must be from 1 to 32";
        return false;
    }
    if (Opts.MinCount < 0) {
        Error = "the minimum count must not be negative";
        return false;
    }
    if (Opts.WordLength && !(*Opts.WordLength > 0 && *Opts.WordLength < 1000)) {
        Error = "the word length must be a positive number";
        return false;
    }
    if (Opts.Inputs.empty()) {
        Error = "no input files given";
        return false;
    }
    // Standard input is read to its end in one go, so it can appear only once among the inputs.
    if (std::count(Opts.Inputs.begin(), Opts.Inputs.end(), "-") > 1) {
        Error = "standard input (-) can be read only once";
        return false;
    }
    // The output folders are checked before the missing -o, so a missing folder of --info is
    // reported even when -o is also missing.
    for (const std::string* out : {&Opts.Output, &Opts.InfoOutput, &Opts.SharesOutput}) {
        if (!out->empty() && !FolderExists(*out)) {
            Error = "the output folder of " + *out + " does not exist";
            return false;
        }
    }
    if (Opts.Output.empty()) {
        Error = "no output file given (-o)";
        return false;
    }

    // By default the name is the output's stem: "out/English.Base" gives "English". It must
    // convert to the code page without loss and fit 255 bytes.
    const std::string name = Opts.Name.empty() ? fs::path(Opts.Output).stem().string() : Opts.Name;
    bool lossless = true;
    const std::string nameBytes = Page->FromUtf8(name, &lossless);
    if (!lossless || nameBytes.size() > 255) {
        Error = "the language name \"" + name + "\" does not fit code page " +
                std::to_string(*Opts.CodePage) + " (or is longer than 255 characters)";
        return false;
    }
    Params.LanguageName.Set(nameBytes);
    Params.Depth = Opts.Depth;
    return true;
}

bool TBaseBuilder::LoadTables()
{
    std::string bytes;
    std::string problem;
    // The fold table is loaded before the alphabet, because the capitals added to the alphabet
    // below leave out those the fold table replaces.
    if (!Opts.FoldFile.empty()) {
        if (!ReadWholeFile(Opts.FoldFile, bytes, Error))
            return false;
        if (!Fold.Parse(bytes, problem)) {
            Error = "fold table " + Opts.FoldFile + ", " + problem;
            return false;
        }
        unsigned char b = 0;
        // Only the replacements must exist in the code page; the characters being replaced need
        // not, as they never reach the counted text.
        for (const auto& [from, to] : Fold.Entries())
            for (char32_t ch : to)
                if (!Page->FromUnicode(ch, b)) {
                    Error = "fold table " + Opts.FoldFile + ": the replacement " +
                            DescribeChar(ch) + " of " + DescribeChar(from) +
                            " is not in code page " + std::to_string(Page->Number());
                    return false;
                }
    }
    if (!Opts.AlphabetFile.empty()) {
        if (!ReadWholeFile(Opts.AlphabetFile, bytes, Error))
            return false;
        if (!Listed.Parse(bytes, problem)) {
            Error = "alphabet " + Opts.AlphabetFile + ", " + problem;
            return false;
        }
        if (Listed.Entries().empty()) {
            Error = "alphabet " + Opts.AlphabetFile + " lists no characters";
            return false;
        }
        unsigned char b = 0;
        for (const TAlphabetEntry& e : Listed.Entries())
            for (char32_t ch : e.Members)
                if (!Page->FromUnicode(ch, b)) {
                    Error = "alphabet " + Opts.AlphabetFile + ": the character " +
                            DescribeChar(ch) + " is not in code page " +
                            std::to_string(Page->Number());
                    return false;
                }
        // A capital that the fold table replaces never reaches the counted
        // text, so it is no member of the alphabet.
        Listed.AddCapitals([this](char32_t ch) {
            unsigned char byte = 0;
            return Page->FromUnicode(ch, byte) && !Fold.Find(ch);
        });
    }
    return true;
}

// For each input: read the bytes, record where invalid UTF-8 begins, decode, drop a leading byte
// order mark, collapse white space, measure words and apply the fold table, then count the
// characters. Each input counts as its own text, so no run or sequence crosses from one input to
// the next.
bool TBaseBuilder::ReadInputs(std::istream& standardInput)
{
    Texts.clear();
    CharCounts.clear();
    long long wordChars = 0;
    for (const std::string& input : Opts.Inputs) {
        std::string bytes;
        if (input == "-") {
            std::ostringstream content;
            content << standardInput.rdbuf();
            if (standardInput.bad()) {
                Error = "cannot read standard input";
                return false;
            }
            bytes = std::move(content).str();
        } else if (!ReadWholeFile(input, bytes, Error)) {
            Error = "input: " + Error;
            return false;
        }
        Rep.BytesRead += static_cast<long long>(bytes.size());
        // Only the offset of the first invalid byte of each input is kept, for the warning
        // RunRunBaseBuild prints.
        if (const std::size_t bad = FindInvalidUtf8(bytes); bad != std::string::npos)
            Rep.InvalidUtf8.emplace_back(input == "-" ? "standard input" : input,
                                         static_cast<long long>(bad));
        std::u32string decoded = Utf8ToUtf32(bytes);
        if (!decoded.empty() && decoded.front() == 0xFEFF)
            decoded.erase(0, 1);
        Rep.CharactersRead += static_cast<long long>(decoded.size());

        // Collapse white space (trimmed at both ends of the input); measure
        // the words; apply the fold table.
        std::u32string text;
        text.reserve(decoded.size());
        bool pendingSpace = false;
        for (char32_t ch : decoded) {
            // Each white-space character is counted as removed, and when a run of them is followed
            // by more text, one space is given back. Leading white space sets no pending space,
            // and trailing white space is never flushed. Example: "  ab  cd " (9 characters) gives
            // the text "ab cd", 4 removed, 2 words and 6 word characters, an average of 3.0.
            if (IsWhiteSpace(ch)) {
                pendingSpace = !text.empty();
                ++Rep.WhiteSpaceRemoved;
                continue;
            }
            if (pendingSpace) {
                text.push_back(U' ');
                --Rep.WhiteSpaceRemoved;
                ++Rep.WordTokens;
                ++wordChars;
                pendingSpace = false;
            }
            // Word characters are counted before folding, so a character folded into two still
            // counts once.
            ++wordChars;
            if (const std::u32string* replacement = Fold.Find(ch)) {
                text += *replacement;
                ++Rep.Folded;
            } else {
                text.push_back(ch);
            }
        }
        if (!text.empty()) {
            ++Rep.WordTokens; // the last word of the input, with a space after it
            ++wordChars;
        }
        // The characters are counted after folding, so a derived alphabet sees the folded text.
        for (char32_t ch : text)
            ++CharCounts[ch];
        Rep.Cleaned += static_cast<long long>(text.size());
        Texts.push_back(std::move(text));
    }
    // An input of only white space gives no words, and the measured length is then 0;
    // --word-length replaces only the length written to the info file.
    Rep.MeasuredWordLength =
        Rep.WordTokens > 0 ? static_cast<double>(wordChars) / Rep.WordTokens : 0;
    Rep.WordLength = Opts.WordLength ? *Opts.WordLength : Rep.MeasuredWordLength;
    return true;
}

bool TBaseBuilder::MakeAlphabet()
{
    std::vector<TAlphabetEntry> entries;
    if (!Opts.AlphabetFile.empty()) {
        entries = Listed.Entries();
    } else {
        // Every character of the corpus that the code page has and that occurs
        // often enough; a capital joins its small letter, and the two count
        // together, so that a rare capital is not dropped beside a common
        // small letter.
        Rep.AlphabetDerived = true;
        std::map<unsigned char, TAlphabetEntry> byCanonical;
        std::map<unsigned char, long long> groupCounts;
        unsigned char b = 0;
        for (const auto& [ch, count] : CharCounts) {
            if (IsControl(ch) || !Page->FromUnicode(ch, b))
                continue;
            char32_t canonical = ToLower(ch);
            unsigned char cb = 0;
            if (!Page->FromUnicode(canonical, cb)) {
                canonical = ch;
                cb = b;
            }
            groupCounts[cb] += count;
            TAlphabetEntry& entry = byCanonical[cb];
            if (entry.Members.empty()) {
                entry.Canonical = canonical;
                entry.Members.push_back(canonical);
            }
            if (ch != canonical)
                entry.Members.push_back(ch);
        }
        // Groups are erased after all counts are summed, so a capital seen before its small letter
        // still counts toward the group.
        for (const auto& [cb, count] : groupCounts)
            if (count < Opts.MinCount)
                byCanonical.erase(cb);
        for (auto& [cb, entry] : byCanonical)
            entries.push_back(std::move(entry));
    }
    // Index 0 marks a byte outside the alphabet (CutRuns drops bytes that normalise to 0), so at
    // most 255 positions remain.
    if (entries.size() > 255) {
        Error = "the alphabet has " + std::to_string(entries.size()) +
                " canonical characters; at most 255 fit a base";
        return false;
    }
    TAlphabet& alphabet = Params.Alphabet;
    for (const TAlphabetEntry& e : entries) {
        unsigned char b = 0;
        Page->FromUnicode(e.Canonical, b);
        // AddChar gives the canonical character's position, and every member byte the page holds
        // is pointed at that position.
        const int position = alphabet.AddChar(b);
        for (char32_t ch : e.Members)
            if (Page->FromUnicode(ch, b))
                alphabet.SetIndex(b, static_cast<std::uint8_t>(position));
    }
    Rep.AlphabetEntries = std::move(entries);
    return true;
}

// Each text is cut at every dropped character, and a run shorter than Depth is discarded, though
// its characters still count as kept. Example with depth 4: in "abc1defg" with '1' outside the
// alphabet, "abc" is discarded and "defg" becomes a run. Runs keep code page bytes, not alphabet
// indexes, and the space characters and capitals that form the shares are counted only in runs
// that are kept.
void TBaseBuilder::CutRuns()
{
    KeptRuns.clear();
    std::map<char32_t, long long> dropped;
    const TAlphabet& alphabet = Params.Alphabet;
    for (const std::u32string& text : Texts) {
        std::string run;
        auto endRun = [&] {
            if (static_cast<int>(run.size()) >= Opts.Depth) {
                for (const char c : run) {
                    const char32_t kept = Page->ToUnicode(static_cast<unsigned char>(c));
                    Rep.RunAccented += IsAccentedLetter(kept) ? 1 : 0;
                    Rep.RunCapitals += IsCapital(kept) ? 1 : 0;
                }
                Rep.RunCharacters += static_cast<long long>(run.size());
                KeptRuns.push_back(run);
            }
            run.clear();
        };
        for (char32_t ch : text) {
            unsigned char b = 0;
            TDropReason reason = TDropReason::Count;
            // The first matching reason wins: invalid UTF-8, control, missing from the code page,
            // then outside the alphabet, which is called too rare when the alphabet was derived
            // from the corpus.
            if (ch == TCodePage::Placeholder)
                reason = TDropReason::InvalidUtf8;
            else if (IsControl(ch))
                reason = TDropReason::Control;
            else if (!Page->FromUnicode(ch, b))
                reason = TDropReason::NotInCodePage;
            else if (alphabet.Normalize(b) == 0)
                reason = Rep.AlphabetDerived ? TDropReason::TooRare : TDropReason::NotInAlphabet;
            if (reason == TDropReason::Count) {
                run.push_back(static_cast<char>(b));
                ++Rep.Kept;
                continue;
            }
            ++Rep.DroppedBy[static_cast<int>(reason)];
            ++dropped[ch];
            endRun();
        }
        endRun();
    }
    Rep.Runs = static_cast<long long>(KeptRuns.size());
    // dropped is ordered by character and the sort is stable, so characters with the same count
    // stay in character order.
    Rep.TopDropped.assign(dropped.begin(), dropped.end());
    std::stable_sort(Rep.TopDropped.begin(), Rep.TopDropped.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
}

// Each run holds at least Depth bytes after CutRuns, so run.size() - depth + 1 cannot wrap: a run
// of 6 bytes at depth 4 gives 3 sequences. The total must fit INT_MAX, the most a base holds.
bool TBaseBuilder::CountSequences()
{
    Sequences.clear();
    const std::size_t depth = static_cast<std::size_t>(Opts.Depth);
    long long total = 0;
    for (const std::string& run : KeptRuns) {
        for (std::size_t i = 0; i + depth <= run.size(); ++i)
            ++Sequences[run.substr(i, depth)];
        total += static_cast<long long>(run.size() - depth + 1);
    }
    Rep.Sequences = total;
    if (total == 0) {
        Error = "nothing is left after cleaning: no run of " + std::to_string(Opts.Depth) +
                " kept characters (" + GroupDigits(Rep.Kept) + " characters kept, " +
                GroupDigits(Rep.Dropped()) + " dropped)";
        return false;
    }
    if (total > INT_MAX) {
        Error = "the corpus is too large: " + GroupDigits(total) +
                " sequences, a base holds at most " + GroupDigits(INT_MAX);
        return false;
    }
    // Distinct prefixes of every length: the records of each tree level.
    Rep.DistinctByLength.assign(depth + 1, 0);
    Rep.DistinctByLength[depth] = static_cast<long long>(Sequences.size());
    for (std::size_t n = 1; n < depth; ++n) {
        std::unordered_map<std::string, char> prefixes;
        for (const auto& [sequence, count] : Sequences)
            prefixes.emplace(sequence.substr(0, n), 0);
        Rep.DistinctByLength[n] = static_cast<long long>(prefixes.size());
    }
    Rep.Records = 0;
    for (std::size_t n = 1; n <= depth; ++n)
        Rep.Records += Rep.DistinctByLength[n];
    // The predicted size is the header plus one record per prefix of every length.
    Rep.FileSize = static_cast<long long>(BaseFormat::HeaderSize) +
                   Rep.Records * static_cast<long long>(BaseFormat::RecordSize);
    return true;
}

// Only a completed Analyse allows writing. The base is written first and the info and shares files
// after it, so a failure with a later file leaves the earlier files written.
TBuildStatus TBaseBuilder::Write()
{
    if (!Analysed)
        return Fail(TBuildStatus::BadInput, "nothing to write: the input was not analysed");
    // Copying into a std::map hands RecordsFromCounts the sequences sorted by their bytes.
    const std::map<std::string, long long> ordered(Sequences.begin(), Sequences.end());
    const std::vector<TBaseRecord> records = RecordsFromCounts(ordered);
    std::string problem;
    if (!WriteBaseFile(Opts.Output, Params, records, problem))
        return Fail(TBuildStatus::WriteFailed, problem);
    if (!Opts.InfoOutput.empty()) {
        char value[64];
        std::snprintf(value, sizeof value, "%.2f", Rep.WordLength);
        // The info file holds one value with two decimals, for example
        // "[GENERAL]\r\nAverageWordLength=5.37\r\n".
        const std::string info = std::string("[GENERAL]\r\nAverageWordLength=") + value + "\r\n";
        if (!WriteFileAtomically(Opts.InfoOutput, info, problem))
            return Fail(TBuildStatus::WriteFailed, problem);
    }
    if (!Opts.SharesOutput.empty() &&
        !WriteFileAtomically(Opts.SharesOutput, FormatShares(Rep), problem))
        return Fail(TBuildStatus::WriteFailed, problem);
    return TBuildStatus::Ok;
}

// The header lines start with '#', which ParseShares skips, so the file written here parses back.
std::string FormatShares(const TBuildReport& report)
{
    return "# Written by kexora-basebuild: the characters of the text the base was\n"
           "# counted from, and how many of them are accented letters and capitals.\n"
           "characters " +
           std::to_string(report.RunCharacters) + "\naccented " +
           std::to_string(report.RunAccented) + "\ncapitals " + std::to_string(report.RunCapitals) +
           "\n";
}

// Each line other than an empty line or a '#' comment must be exactly a known name and a count of
// 0 or more; an unknown name, a missing or negative count or an extra word fails. All three names
// are required, a repeated one overwrites the earlier count, and neither accented letters nor
// capitals may exceed the characters. Example: "characters 100", "accented 7" and "capitals 3"
// parse. shares is reset first, and on failure it keeps whatever was parsed up to that point.
bool ParseShares(const std::string& text, TCorpusShares& shares)
{
    shares = TCorpusShares{};
    bool seen[3] = {};
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string name, rest;
        long long count = -1;
        if (!(words >> name >> count) || count < 0 || (words >> rest))
            return false;
        const char* const names[] = {"characters", "accented", "capitals"};
        long long* const fields[] = {&shares.Characters, &shares.Accented, &shares.Capitals};
        const auto at = std::find(std::begin(names), std::end(names), name);
        if (at == std::end(names))
            return false;
        const auto i = static_cast<std::size_t>(at - std::begin(names));
        *fields[i] = count;
        seen[i] = true;
    }
    return seen[0] && seen[1] && seen[2] && shares.Accented <= shares.Characters &&
           shares.Capitals <= shares.Characters;
}
