/*
 * Produces the typing report, which lists how a keyboard layout types each character of an
 * alphabet and which characters cannot be typed. RunTypingReport checks the options and takes the
 * alphabet and code page from a saved base or from the builder's alphabet files. It then loads the
 * layout for that code page. TypingRows orders the characters, and FormatTypingReport prints one
 * line per row plus a summary, describing each way through WayKind and DescribeWay. The result is
 * 0, BadInput for a bad option or a failed load, or Untypeable when any row has no way.
 */
#include "tools/basebuild/TypingReport.h"

#include "common/CodePage.h"
#include "model/KXBase.h"
#include "tools/basebuild/BaseBuilder.h"

#include <cstdio>
#include <ostream>

std::vector<TTypingRow> TypingRows(const TAlphabet& alphabet, const TTypingWays& ways)
{
    std::vector<TTypingRow> rows;
    // Positions run from 1 to Count. Each position adds its canonical byte first, then every other
    // of the 256 bytes that maps to the same position, so members follow their canonical in byte
    // order.
    for (int position = 1; position <= alphabet.Count(); ++position) {
        const std::uint8_t canonical = alphabet.CharAt(position);
        rows.push_back({canonical, ways.WayOf(canonical)});
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            if (byte != canonical && alphabet.IndexOf(byte) == position)
                rows.push_back({byte, ways.WayOf(byte)});
        }
    }
    return rows;
}

const char* WayKind(const TTypingWay& way)
{
    // The checks run in order: any dead-key way is reported as "dead key" whatever its level, and
    // any level not named below is reported as "key".
    if (!way.Typeable())
        return "cannot be typed";
    if (way.ThroughDeadKey())
        return "dead key";
    switch (way.Key.Level) {
    case klShift:
        return "Shift";
    case klAltGr:
        return "AltGr";
    case klAltGrShift:
        return "AltGr+Shift";
    default:
        return "key";
    }
}

namespace {

std::string Shown(const TCodePage& page, std::uint8_t ch)
{
    return page.ToUtf8(std::string(1, static_cast<char>(ch)));
}

// The key as its face shows it without Shift: its caption or its character.
std::string KeyName(const TTypingKey& key, const TCodePage& page)
{
    if (!key.Caption.empty())
        return page.ToUtf8(key.Caption);
    if (key.Chars[klBase] != 0)
        return Shown(page, key.Chars[klBase]);
    return "the key";
}

std::string Modifiers(int level)
{
    std::string text;
    // Each bit is tested separately, so a level holding both bits gives "AltGr+Shift+", with AltGr
    // first.
    if (level & klAltGr)
        text += "AltGr+";
    if (level & klShift)
        text += "Shift+";
    return text;
}

} // namespace

std::string DescribeWay(const TTypingWays& ways, const TTypingWay& way, const TCodePage& page)
{
    if (!way.Typeable())
        return {};
    // A scan code that has no key in the layout prints "?" where the key name would go.
    const TTypingKey* key = ways.FindKey(way.Key.ScanCode);
    std::string text = Modifiers(way.Key.Level) + (key ? KeyName(*key, page) : "?") + " (key " +
                       std::to_string(way.Key.ScanCode) + ")";
    if (!way.ThroughDeadKey())
        return text;
    const TTypingKey* dead = ways.FindKey(way.Dead.ScanCode);
    const std::string deadChar =
        dead ? Shown(page, dead->Chars[static_cast<std::size_t>(way.Dead.Level & 3)]) : "?";
    // The shape is "dead X (modifiers key on key N), then" followed by the plain description of
    // the second key.
    return "dead " + deadChar + " (" + Modifiers(way.Dead.Level) +
           (dead ? KeyName(*dead, page) : "?") + " on key " + std::to_string(way.Dead.ScanCode) +
           "), then " + text;
}

std::string FormatTypingReport(const std::vector<TTypingRow>& rows, const TTypingWays& ways,
                               const TCodePage& page)
{
    static const char* const kinds[] = {"key", "Shift", "AltGr", "AltGr+Shift", "dead key"};
    long long counts[5] = {};
    std::string untypeable;
    char header[64];
    std::snprintf(header, sizeof header, "char  code    %-16s%s\n", "way", "presses");
    std::string text = header;
    for (const TTypingRow& row : rows) {
        const char32_t ch = page.ToUnicode(row.Byte);
        char line[64];
        std::snprintf(line, sizeof line, "  %-16s", WayKind(row.Way));
        const std::string shown = ch == U' ' ? "\xE2\x90\xA3" : Shown(page, row.Byte); // ␣
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
        text += shown + "     " + code + line + DescribeWay(ways, row.Way, page) + "\n";
        if (!row.Way.Typeable()) {
            untypeable += " " + shown;
            continue;
        }
        // Rows are tallied by matching WayKind's text against kinds. Untypeable rows skip this
        // step, so the five counts add up to the row count minus the characters listed as
        // untypeable.
        for (int k = 0; k < 5; ++k)
            if (std::string(WayKind(row.Way)) == kinds[k])
                ++counts[k];
    }
    text += std::to_string(rows.size()) + " characters: " + std::to_string(counts[0]) +
            " with a key alone, " + std::to_string(counts[1]) + " with Shift, " +
            std::to_string(counts[2]) + " with AltGr, " + std::to_string(counts[3]) +
            " with AltGr and Shift, " + std::to_string(counts[4]) + " through a dead key\n";
    if (untypeable.empty())
        text += "Every character can be typed.\n";
    else
        text += "Cannot be typed:" + untypeable + "\n";
    return text;
}

int RunTypingReport(const TBaseBuildOptions& options, std::ostream& out, std::ostream& err)
{
    const auto fail = [&](const std::string& message) {
        err << "kexora-basebuild: " << message << "\n";
        return static_cast<int>(TBuildStatus::BadInput);
    };
    if (options.LayoutFile.empty())
        return fail("the report needs the layout (--layout FILE)");
    if (options.Inputs.size() > 1)
        return fail("the report reads one base");
    // This fails both when a base and an alphabet are given together and when neither is given.
    if (options.Inputs.empty() == options.AlphabetFile.empty())
        return fail("the report needs either a base or an alphabet (--alphabet FILE)");

    TAlphabet alphabet;
    const TCodePage* page = nullptr;
    std::string source;
    if (!options.Inputs.empty()) {
        TKXBase base;
        if (!base.Load(options.Inputs.front()))
            return fail(base.ErrorText());
        alphabet = base.Alphabet();
        // An explicit code page takes priority; otherwise the base's charset picks one. ForCharset
        // returns a reference, so page can be null only for an explicit number, and that is the
        // only case where the message dereferences it.
        page = options.CodePage ? TCodePage::Get(*options.CodePage)
                                : &TCodePage::ForCharset(alphabet.Charset());
        if (!page)
            return fail("unknown code page " + std::to_string(*options.CodePage));
        source = "Base      " + options.Inputs.front();
    } else {
        TBaseBuildOptions alphabetOnly = options;
        // A charset given in the options is kept. Otherwise 0 is supplied so the builder's checks
        // pass without naming a charset.
        if (!alphabetOnly.Charset)
            alphabetOnly.Charset = 0; // stored in a base only
        TBaseBuilder builder(alphabetOnly);
        if (builder.LoadAlphabet() != TBuildStatus::Ok)
            return fail(builder.ErrorText());
        alphabet = builder.Header().Alphabet;
        page = builder.CodePage();
        source = "Alphabet  " + options.AlphabetFile;
    }

    TTypingWays ways;
    std::string error;
    if (!ways.Load(options.LayoutFile, page->Number(), &error))
        return fail(error);
    const std::vector<TTypingRow> rows = TypingRows(alphabet, ways);
    out << source << "\nLayout    " << options.LayoutFile << " (code page " << page->Number()
        << ")\n"
        << FormatTypingReport(rows, ways, *page);
    // The full report is printed before the status is decided.
    for (const TTypingRow& row : rows)
        if (!row.Way.Typeable())
            return static_cast<int>(TBuildStatus::Untypeable);
    return 0;
}
