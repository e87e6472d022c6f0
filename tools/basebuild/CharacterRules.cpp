/*
 * Classifies characters for the base builder and parses its two UTF-8 table files. ToUpper and
 * ToLower use tables: the fixed-offset blocks come first, then the alternating capital/small pair
 * blocks, then the single pairs, so a character matched early never reaches a later table.
 * IsCapital is defined through ToLower. SplitTable turns a file into numbered token lines for both
 * TFoldTable::Parse and TAlphabetList::Parse. Both parsers clear their old contents first and stop
 * at the first bad line with error set, keeping what was read before that line.
 */
#include "tools/basebuild/CharacterRules.h"

#include "common/CodePage.h"

#include <cstdio>

bool IsWhiteSpace(char32_t ch)
{
    switch (ch) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return ch >= 0x2000 && ch <= 0x200A;
    }
}

bool IsControl(char32_t ch)
{
    // Below 0x20 is C0, and 0x7F..0x9F covers DEL and C1, so tab and line feed count both as
    // controls and as white space.
    return ch < 0x20 || (ch >= 0x7F && ch <= 0x9F);
}

namespace {
// Blocks where capital and small letters alternate: the capital at the even
// (or odd) code point, its small letter right after it.
struct TPairBlock {
    char32_t First;
    char32_t Last;
    bool UpperEven;
};

constexpr TPairBlock PairBlocks[] = {
    {0x0100, 0x012F, true}, {0x0132, 0x0137, true},  {0x0139, 0x0148, false},
    {0x014A, 0x0177, true}, {0x0179, 0x017E, false}, {0x0460, 0x0481, true},
    {0x048A, 0x04BF, true}, {0x04C1, 0x04CE, false}, {0x04D0, 0x04FF, true},
};

// Blocks where the small letters lie at a fixed distance above the capitals.
struct TOffsetBlock {
    char32_t UpperFirst;
    char32_t UpperLast;
    char32_t Offset;
};

// The Latin-1 capitals are split at 0x00D7, so 0x00F7 is never mapped. The Greek capitals are
// split at 0x03A2, so 0x03C2 is not reached through an offset.
constexpr TOffsetBlock OffsetBlocks[] = {
    {U'A', U'Z', 0x20},     {0x00C0, 0x00D6, 0x20}, {0x00D8, 0x00DE, 0x20}, {0x0391, 0x03A1, 0x20},
    {0x03A3, 0x03AB, 0x20}, {0x0410, 0x042F, 0x20}, {0x0400, 0x040F, 0x50},
};

// Single pairs: capital, small.
constexpr char32_t SinglePairs[][2] = {
    {0x0178, 0x00FF}, {0x0386, 0x03AC}, {0x0388, 0x03AD}, {0x0389, 0x03AE}, {0x038A, 0x03AF},
    {0x038C, 0x03CC}, {0x038E, 0x03CD}, {0x038F, 0x03CE}, {0x04C0, 0x04CF},
};
} // namespace

char32_t ToUpper(char32_t ch)
{
    // A small letter lies Offset above its capital's range. For example, 'a' (0x61) falls in
    // 0x41+0x20..0x5A+0x20, so the result is 0x61-0x20, which is 'A'.
    for (const TOffsetBlock& b : OffsetBlocks)
        if (ch >= b.UpperFirst + b.Offset && ch <= b.UpperLast + b.Offset)
            return ch - b.Offset;
    for (const TPairBlock& b : PairBlocks)
        if (ch >= b.First && ch <= b.Last) {
            const bool even = ch % 2 == 0;
            // The small letter is the code point whose parity differs from the capitals'. In
            // {0x0100, 0x012F, true}, 0x0101 is odd and so returns 0x0100. A small letter at First
            // has no capital before it and stays unchanged.
            if (even != b.UpperEven && ch > b.First)
                return ch - 1;
            return ch;
        }
    for (const auto& p : SinglePairs)
        if (ch == p[1])
            return p[0];
    // Because no offset block covers this character, it is mapped here. ToLower has no reverse
    // rule, so ToLower(0x03A3) gives 0x03C3 and the round trip does not return 0x03C2.
    if (ch == 0x03C2) // final sigma
        return 0x03A3;
    return ch;
}

char32_t ToLower(char32_t ch)
{
    for (const TOffsetBlock& b : OffsetBlocks)
        if (ch >= b.UpperFirst && ch <= b.UpperLast)
            return ch + b.Offset;
    for (const TPairBlock& b : PairBlocks)
        if (ch >= b.First && ch <= b.Last) {
            const bool even = ch % 2 == 0;
            // A capital at Last has no small letter after it in the block, so it is kept as it is.
            // In {0x0139, 0x0148, false} the capitals are odd, so 0x0139 becomes 0x013A.
            if (even == b.UpperEven && ch < b.Last)
                return ch + 1;
            return ch;
        }
    for (const auto& p : SinglePairs)
        if (ch == p[0])
            return p[1];
    return ch;
}

bool IsCapital(char32_t ch)
{
    // Only characters that ToLower changes count as capitals. Small letters, final sigma and
    // everything outside the tables return false.
    return ToLower(ch) != ch;
}

bool IsAccentedLetter(char32_t ch)
{
    if (ch >= 0x00C0 && ch <= 0x017F)
        return ch != 0x00D7 && ch != 0x00F7; // the multiplication and division signs
    switch (ch) {
    case 0x0401: // Ё
    case 0x0451: // ё
    case 0x0419: // Й
    case 0x0439: // й
    case 0x0407: // Ї
    case 0x0457: // ї
    case 0x0490: // Ґ
    case 0x0491: // ґ
    case 0x040E: // Ў
    case 0x045E: // ў
    case 0x0403: // Ѓ
    case 0x0453: // ѓ
    case 0x040C: // Ќ
    case 0x045C: // ќ
        return true;
    default:
        return false;
    }
}

std::string DescribeChar(char32_t ch)
{
    char code[16];
    // %04X sets a minimum width, so a code point above 0xFFFF prints all its digits. Controls and
    // the placeholder get only the code, which keeps them out of messages.
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
    std::string text = code;
    if (!IsControl(ch) && ch != TCodePage::Placeholder) {
        text += " '";
        AppendUtf8(text, ch);
        text += "'";
    }
    return text;
}

namespace {
// Splits a table file into lines of white-space separated tokens, skipping
// blank lines and comments ("# " at the start of a line).
struct TTableLine {
    int Number;
    std::vector<std::u32string> Tokens;
};

std::vector<TTableLine> SplitTable(const std::string& utf8)
{
    std::vector<TTableLine> lines;
    std::u32string text = Utf8ToUtf32(utf8);
    // A leading byte order mark is dropped so that it does not join the first token.
    if (!text.empty() && text.front() == 0xFEFF)
        text.erase(0, 1);
    int number = 0;
    std::size_t pos = 0;
    // The <= lets a last line without a newline be read. The break below stops the loop after the
    // final piece, which is empty when the text ends in a newline.
    while (pos <= text.size()) {
        std::size_t end = text.find(U'\n', pos);
        if (end == std::u32string::npos)
            end = text.size();
        const std::u32string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Every physical line is numbered from 1, comments and blank lines included, so messages
        // match the file's own lines.
        ++number;
        // Only '#' followed by white space starts a comment. "#x" or a lone "#" is read as tokens,
        // so '#' itself can be listed.
        if (line.size() >= 2 && line[0] == U'#' && IsWhiteSpace(line[1]))
            continue;
        TTableLine parsed{number, {}};
        std::u32string token;
        // The appended space flushes the last token.
        for (char32_t ch : line + U' ') {
            if (IsWhiteSpace(ch)) {
                if (!token.empty())
                    parsed.Tokens.push_back(token);
                token.clear();
            } else {
                token.push_back(ch);
            }
        }
        if (!parsed.Tokens.empty())
            lines.push_back(std::move(parsed));
        if (end == text.size())
            break;
    }
    return lines;
}

std::string LinePrefix(int number)
{
    return "line " + std::to_string(number) + ": ";
}

// A token that names one character: a single character, or the word "space".
bool SingleChar(const std::u32string& token, char32_t& ch)
{
    if (token == U"space") {
        ch = U' ';
        return true;
    }
    if (token.size() != 1)
        return false;
    ch = token[0];
    return true;
}

bool CheckUsable(char32_t ch, int line, std::string& error)
{
    // A placeholder is taken as a sign that the text failed to decode.
    if (ch == TCodePage::Placeholder) {
        error = LinePrefix(line) + "the file is not valid UTF-8";
        return false;
    }
    if (IsControl(ch)) {
        error =
            LinePrefix(line) + "the control character " + DescribeChar(ch) + " cannot be listed";
        return false;
    }
    return true;
}
} // namespace

bool TFoldTable::Parse(const std::string& utf8, std::string& error)
{
    Rules.clear();
    for (const TTableLine& line : SplitTable(utf8)) {
        char32_t from = 0;
        // A rule needs exactly two tokens, and its source cannot be the space, so "space x" is
        // rejected. The replacement can be any run of non-white-space characters; for example, "œ
        // oe" maps œ to U"oe".
        if (line.Tokens.size() != 2 || !SingleChar(line.Tokens[0], from) || from == U' ') {
            error = LinePrefix(line.Number) +
                    "expected a character, white space and its replacement (\"é e\")";
            return false;
        }
        if (!CheckUsable(from, line.Number, error))
            return false;
        for (char32_t ch : line.Tokens[1])
            if (!CheckUsable(ch, line.Number, error))
                return false;
        if (Rules.count(from)) {
            error = LinePrefix(line.Number) + DescribeChar(from) + " is replaced twice";
            return false;
        }
        Rules[from] = line.Tokens[1];
    }
    return true;
}

const std::u32string* TFoldTable::Find(char32_t ch) const
{
    const auto it = Rules.find(ch);
    // The pointer addresses the map's own string and stays valid until Parse clears the rules.
    return it == Rules.end() ? nullptr : &it->second;
}

bool TAlphabetList::Parse(const std::string& utf8, std::string& error)
{
    List.clear();
    // This map is shared by all lines, so each character may appear only once in the whole file,
    // whether as a canonical or as a member.
    std::map<char32_t, int> seen; // character -> line
    for (const TTableLine& line : SplitTable(utf8)) {
        TAlphabetEntry entry{};
        for (std::size_t i = 0; i < line.Tokens.size(); ++i) {
            std::u32string chars;
            char32_t single = 0;
            if (SingleChar(line.Tokens[i], single)) {
                chars.push_back(single);
            } else if (i == 0) {
                error = LinePrefix(line.Number) + "the canonical character must be one " +
                        "character or the word space";
                return false;
            } else {
                // Each character of a longer later token becomes its own member, so "e éè" and "e
                // é è" give the same entry.
                chars = line.Tokens[i];
            }
            for (char32_t ch : chars) {
                if (!CheckUsable(ch, line.Number, error))
                    return false;
                const auto it = seen.find(ch);
                if (it != seen.end()) {
                    error = LinePrefix(line.Number) + DescribeChar(ch) +
                            " is already listed on line " + std::to_string(it->second);
                    return false;
                }
                seen[ch] = line.Number;
                entry.Members.push_back(ch);
            }
        }
        // Members cannot be empty here, because token-less lines were dropped and the first token
        // always yields one character. For "e é è" the canonical is e and Members is {e, é, è}.
        entry.Canonical = entry.Members.front();
        List.push_back(std::move(entry));
    }
    return true;
}
