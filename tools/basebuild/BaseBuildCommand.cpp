/*
 * Command-line front end of kexora-basebuild. ParseBaseBuildArgs turns the arguments into
 * TBaseBuildOptions, RunBaseBuild sends them either to the typing report or to a TBaseBuilder, and
 * FormatBuildSummary prints the builder's report after a successful build. Errors from parsing and
 * from the builder go to the error stream together with the usage text or the builder's message,
 * and the exit status is the numeric value of TBuildStatus.
 */
#include "tools/basebuild/BaseBuildCommand.h"

#include "common/CodePage.h"
#include "tools/basebuild/TypingReport.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

// The usage text is printed for --help and after every command-line error; its options and exit
// statuses must match the parser and RunBaseBuild below.
std::string BaseBuildUsage()
{
    return "usage: kexora-basebuild --codepage N --charset N [--depth 4] [--name NAME]\n"
           "                        [--alphabet FILE] [--fold FILE] [--min-count 20]\n"
           "                        [--info FILE] [--word-length X] [--shares FILE]\n"
           "                        -o OUT.Base INPUT...\n"
           "Builds a language base from UTF-8 text files (- reads standard input).\n"
           "  --codepage N     Windows single-byte code page of the base (1250 to 1257, 874, ...)\n"
           "  --charset N      font character-set code stored in the alphabet (0 to 255)\n"
           "  --depth N        length of the counted sequences (default 4)\n"
           "  --name NAME      language name in the header (default: the output's name)\n"
           "  --alphabet FILE  characters to keep, one canonical character per line,\n"
           "                   optionally followed by the characters sharing its weight;\n"
           "                   \"space\" is the space; capitals join their small letter\n"
           "  --fold FILE      replacements before counting, \"é e\" on a line\n"
           "  --min-count N    without --alphabet: keep the characters seen N times (20);\n"
           "                   a capital and its small letter count together\n"
           "  --info FILE      also write the language information file\n"
           "  --word-length X  average word length for --info instead of the measured one\n"
           "  --shares FILE    also write how many characters of the counted text are\n"
           "                   accented letters and capitals\n"
           "\n"
           "       kexora-basebuild --report --layout FILE BASE\n"
           "       kexora-basebuild --report --layout FILE --codepage N --alphabet FILE [--fold "
           "FILE]\n"
           "Lists each character of the base's (or the alphabet's) alphabet and how the\n"
           "layout types it: a key, with Shift, AltGr or both, or a dead key and then a key.\n"
           "Exit status: 0 done, 1 the output could not be written, 2 bad input,\n"
           "3 (--report) a character cannot be typed.\n";
}

namespace {
// Accepts only a whole decimal number within [low, high]; "12x" fails on the trailing character
// and an out-of-range value fails through errno, which is cleared first because strtoll only ever
// sets it. Leading white space and a "+" sign still pass, as strtoll allows them.
bool ParseInt(const std::string& text, long long low, long long high, int& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno || *end || v < low || v > high)
        return false;
    value = static_cast<int>(v);
    return true;
}

// Like ParseInt for a double; the isfinite check rejects "inf" and "nan", which strtod accepts,
// and an underflow such as "1e-400" fails through errno.
bool ParseDouble(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (errno || *end || !std::isfinite(v))
        return false;
    value = v;
    return true;
}
} // namespace

// Options are reset first, so nothing from an earlier call survives. "-", an empty argument and
// anything not starting with '-' are inputs, and after "--" every argument is. Help returns at
// once, so errors in later arguments go unreported. "--name=value" splits at the first '=', but a
// single-dash option such as "-o=x" is not split and is rejected as unknown. A repeated option
// overwrites the earlier value.
bool ParseBaseBuildArgs(const std::vector<std::string>& args, TBaseBuildOptions& options,
                        bool& help, std::string& error)
{
    options = TBaseBuildOptions{};
    help = false;
    bool onlyInputs = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (onlyInputs || arg == "-" || arg.empty() || arg[0] != '-') {
            options.Inputs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyInputs = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            help = true;
            return true;
        }
        if (arg == "--report") {
            options.Report = true;
            continue;
        }
        std::string value;
        bool hasValue = false;
        const std::size_t eq = arg.find('=');
        // Only a long option carries an inline value: "--depth=5" becomes the option "--depth"
        // with the value "5".
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        // Every option handled below must be listed here; the final else stores any listed option
        // without its own branch as the output, so an option added here alone would silently set
        // Output.
        static const char* const known[] = {"--codepage",    "--charset", "--depth",     "--name",
                                            "--alphabet",    "--fold",    "--min-count", "--info",
                                            "--word-length", "-o",        "--output",    "--shares",
                                            "--layout"};
        bool isKnown = false;
        for (const char* k : known)
            isKnown = isKnown || arg == k;
        if (!isKnown) {
            error = "unknown option " + arg;
            return false;
        }
        if (!hasValue) {
            // The next argument is taken as the value even when it starts with '-', so "--name -o"
            // names the language "-o".
            if (i + 1 >= args.size()) {
                error = "the option " + arg + " needs a value";
                return false;
            }
            value = args[++i];
        }
        int number = 0;
        if (arg == "--codepage") {
            if (!ParseInt(value, 1, 65535, number)) {
                error = "unknown code page " + value;
                return false;
            }
            options.CodePage = number;
        } else if (arg == "--charset") {
            if (!ParseInt(value, 0, 255, number)) {
                error = "the character set must be a number from 0 to 255, not " + value;
                return false;
            }
            options.Charset = number;
        } else if (arg == "--depth") {
            if (!ParseInt(value, 1, 32, number)) {
                error = "the depth must be a number from 1 to 32, not " + value;
                return false;
            }
            options.Depth = number;
        } else if (arg == "--min-count") {
            // The upper bound is INT_MAX, which keeps the cast inside ParseInt exact.
            if (!ParseInt(value, 0, 2147483647, number)) {
                error = "the minimum count must be a number of 0 or more, not " + value;
                return false;
            }
            options.MinCount = number;
        } else if (arg == "--word-length") {
            double length = 0;
            // ParseDouble accepts zero and negative numbers, so they are rejected here.
            if (!ParseDouble(value, length) || length <= 0) {
                error = "the word length must be a positive number, not " + value;
                return false;
            }
            options.WordLength = length;
        } else if (arg == "--name") {
            options.Name = value;
        } else if (arg == "--alphabet") {
            options.AlphabetFile = value;
        } else if (arg == "--fold") {
            options.FoldFile = value;
        } else if (arg == "--info") {
            options.InfoOutput = value;
        } else if (arg == "--shares") {
            options.SharesOutput = value;
        } else if (arg == "--layout") {
            options.LayoutFile = value;
        } else {
            options.Output = value;
        }
    }
    return true;
}

// Meant for a builder whose Run succeeded: the code page and charset are then known to be set,
// which the dereferences below rely on.
std::string FormatBuildSummary(const TBaseBuilder& builder)
{
    const TBuildReport& r = builder.Report();
    const TBaseBuildOptions& o = builder.Options();
    const TAlphabet& alphabet = builder.Header().Alphabet;
    // A zero whole gives "0.0 %" instead of dividing by zero; 250 of 1,000 gives "25.0 %".
    auto percent = [](long long part, long long whole) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f %%", whole ? 100.0 * part / whole : 0.0);
        return std::string(text);
    };
    std::string s;
    s += "Base      " + o.Output + "  (\"" +
         builder.CodePage()->ToUtf8(builder.Header().LanguageName.Get()) + "\", code page " +
         std::to_string(*o.CodePage) + ", charset " + std::to_string(*o.Charset) + ", depth " +
         std::to_string(o.Depth) + ")\n";
    s += "Read      " + GroupDigits(r.CharactersRead) + " characters (" + GroupDigits(r.BytesRead) +
         " bytes) from " + std::to_string(o.Inputs.size()) + " input(s)\n";
    s += "Cleaned   " + GroupDigits(r.WhiteSpaceRemoved) + " white-space characters removed, " +
         GroupDigits(r.Folded) + " folded, " + GroupDigits(r.Cleaned) + " left\n";
    s += "Kept      " + GroupDigits(r.Kept) + " characters (" + percent(r.Kept, r.Cleaned) +
         ") in " + GroupDigits(r.Runs) + " runs\n";
    s += "Dropped   " + GroupDigits(r.Dropped()) + " (" + percent(r.Dropped(), r.Cleaned) + ")";
    // The first listed reason follows the closing parenthesis and gets ": ", each later one ", ":
    // with 3 dropped as not in the alphabet and 1 as control, the line reads "Dropped 4 (… %): not
    // in the alphabet 3, control characters 1".
    for (int i = 0; i < static_cast<int>(TDropReason::Count); ++i)
        if (r.DroppedBy[i])
            s += std::string(i == 0 || s.back() == ')' ? ": " : ", ") +
                 DropReasonText(static_cast<TDropReason>(i)) + " " + GroupDigits(r.DroppedBy[i]);
    s += "\n";
    if (!r.TopDropped.empty()) {
        s += "          most dropped:";
        // At most eight characters are shown; TopDropped is already sorted by count, highest
        // first.
        for (std::size_t i = 0; i < r.TopDropped.size() && i < 8; ++i) {
            const char32_t ch = r.TopDropped[i].first;
            std::string shown;
            // Control characters and the placeholder are described by DescribeChar, as printed as
            // themselves they would not be readable.
            if (IsControl(ch) || ch == TCodePage::Placeholder)
                shown = DescribeChar(ch);
            else
                AppendUtf8(shown, ch);
            s += ' ';
            s += shown;
            s += ' ';
            s += GroupDigits(r.TopDropped[i].second);
        }
        s += "\n";
    }
    // Counts every byte with a non-zero alphabet index, members such as capitals included, so it
    // can exceed the number of canonical characters.
    int byteValues = 0;
    for (int b = 0; b < 256; ++b)
        byteValues += alphabet.IndexOf(static_cast<std::uint8_t>(b)) ? 1 : 0;
    s += "Alphabet  " + std::to_string(alphabet.Count()) + " canonical characters, " +
         std::to_string(byteValues) + " byte values" +
         (r.AlphabetDerived ? " (from the corpus, min. count " + std::to_string(o.MinCount) + ")"
                            : " (from " + o.AlphabetFile + ")") +
         ":\n          ";
    for (const TAlphabetEntry& e : r.AlphabetEntries) {
        // The space is spelt out, as it would not show in the line.
        if (e.Canonical == U' ')
            s += "[space]";
        else
            AppendUtf8(s, e.Canonical);
    }
    s += "\n";
    s += "Sequences " + GroupDigits(r.Sequences) + " counted; distinct by length:";
    // Index 0 of DistinctByLength is unused, so the list begins with the prefixes of length 1.
    for (std::size_t n = 1; n < r.DistinctByLength.size(); ++n) {
        s += ' ';
        s += GroupDigits(r.DistinctByLength[n]);
    }
    s += "\n";
    s += "Leaves    " + GroupDigits(r.Leaves()) + "; records " + GroupDigits(r.Records) +
         "; file size " + GroupDigits(r.FileSize) + " bytes\n";
    char words[160];
    std::snprintf(words, sizeof words,
                  "Words     %s; average length %.2f characters with the space",
                  GroupDigits(r.WordTokens).c_str(), r.MeasuredWordLength);
    s += words;
    // The written word length may differ from the measured one when --word-length was given.
    if (!o.InfoOutput.empty()) {
        char written[96];
        std::snprintf(written, sizeof written, "; %.2f written to ", r.WordLength);
        s += written + o.InfoOutput;
    }
    s += "\n";
    return s;
}

// Steps in order: parse, help, typing report, rejection of --layout outside report mode, build,
// then warnings and summary. Warnings about invalid UTF-8 are printed only after a successful
// build, each with the byte offset of the first bad byte of that input.
int RunBaseBuild(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err)
{
    TBaseBuildOptions options;
    bool help = false;
    std::string error;
    if (!ParseBaseBuildArgs(args, options, help, error)) {
        err << "kexora-basebuild: " << error << "\n" << BaseBuildUsage();
        return static_cast<int>(TBuildStatus::BadInput);
    }
    if (help) {
        out << BaseBuildUsage();
        return 0;
    }
    // Report mode never builds a base; RunTypingReport decides the exit status itself.
    if (options.Report)
        return RunTypingReport(options, out, err);
    if (!options.LayoutFile.empty()) {
        err << "kexora-basebuild: --layout belongs to --report\n" << BaseBuildUsage();
        return static_cast<int>(TBuildStatus::BadInput);
    }
    TBaseBuilder builder(options);
    const TBuildStatus status = builder.Run(in);
    if (status != TBuildStatus::Ok) {
        err << "kexora-basebuild: " << builder.ErrorText() << "\n";
        return static_cast<int>(status);
    }
    for (const auto& [input, offset] : builder.Report().InvalidUtf8)
        err << "kexora-basebuild: warning: " << input << " is not valid UTF-8 from byte " << offset
            << " on; its bad bytes were dropped\n";
    out << FormatBuildSummary(builder);
    return 0;
}
