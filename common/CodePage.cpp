/*
 * Converts between single-byte code pages, UTF-32 and UTF-8 through byte-to-character tables that
 * are built from iconv and kept for the whole run. Get builds a table on the first request under a
 * mutex and caches a failed build as null, so iconv is asked only once per code page. ForCharset
 * maps a font character-set code to a code page and falls back to an identity table for bytes 0 to
 * 255. FillReverse derives the character-to-byte map that FromUnicode and FromUtf8 read. DecodeOne
 * is the strict UTF-8 decoder shared by FindInvalidUtf8 and Utf8ToUtf32.
 */
#include "common/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

int CharsetToCodePage(int charset)
{
    switch (charset) {
    case 0:
        return 1252; // ANSI (Western)
    case 238:
        return 1250; // Eastern European
    case 204:
        return 1251; // Cyrillic
    case 161:
        return 1253; // Greek
    case 162:
        return 1254; // Turkish
    case 177:
        return 1255; // Hebrew
    case 178:
        return 1256; // Arabic
    case 186:
        return 1257; // Baltic
    case 163:
        return 1258; // Vietnamese
    default:
        return 1252;
    }
}

TCodePage::TCodePage(int codePage) : CodePage(codePage)
{
    // Bytes that Build cannot convert keep Placeholder, which IsDefined and FillReverse treat as
    // undefined.
    Table.fill(Placeholder);
}

bool TCodePage::Build()
{
    const std::string name = "CP" + std::to_string(CodePage);
    // UTF-32LE makes each converted character exactly four little-endian bytes, which are
    // assembled further down.
    iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        unsigned char out[16];
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        // The conversion state is reset before every byte, so state left by the previous byte
        // cannot affect this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (rc == static_cast<size_t>(-1))
            continue; // undefined in this code page
        // Some converters (CP1258) hold a base letter back, waiting for a
        // combining mark: flush it out.
        iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
        // A byte that yields no character or more than one is left undefined.
        if (sizeof out - outLeft != 4)
            continue;
        // The bytes are read as little-endian: out {0x01, 0x02, 0x00, 0x00} gives 0x0201.
        Table[b] = static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) |
                                         (static_cast<std::uint32_t>(out[3]) << 24));
    }
    iconv_close(cd);
    FillReverse();
    return true;
}

const TCodePage* TCodePage::Get(int codePage)
{
    static std::mutex mutex;
    // Entries are never erased, so a returned pointer stays valid for the run; a failed build is
    // stored as null and returned as null on every later call.
    static std::map<int, std::unique_ptr<TCodePage>> tables;
    std::lock_guard lock(mutex);
    auto it = tables.find(codePage);
    if (it == tables.end()) {
        std::unique_ptr<TCodePage> table(new TCodePage(codePage));
        if (!table->Build())
            table.reset();
        it = tables.emplace(codePage, std::move(table)).first;
    }
    return it->second.get();
}

const TCodePage& TCodePage::ForCharset(int charset)
{
    if (const TCodePage* table = Get(CharsetToCodePage(charset)))
        return *table;
    // A function-local static is initialised once, even with several threads.
    static const TCodePage latin1 = [] {
        // Only reached when iconv lacks CP1252: fall back to ISO 8859-1.
        TCodePage t(1252);
        for (int b = 0; b < 256; ++b)
            t.Table[b] = static_cast<char32_t>(b);
        t.FillReverse();
        return t;
    }();
    return latin1;
}

void TCodePage::FillReverse()
{
    // Clears earlier entries, then walks the bytes from 255 down, so a lower byte assigned later
    // overwrites a higher one for the same character; undefined bytes are skipped.
    Reverse.clear();
    // The lowest byte wins where two bytes decode to the same character.
    for (int b = 255; b >= 0; --b)
        if (Table[b] != Placeholder)
            Reverse[Table[b]] = static_cast<unsigned char>(b);
}

std::u32string TCodePage::ToUnicode(const std::string& bytes) const
{
    std::u32string out;
    out.reserve(bytes.size());
    // Going through unsigned char makes bytes above 0x7F index entries 128 to 255 rather than
    // negative ones.
    for (unsigned char b : bytes)
        out.push_back(Table[b]);
    return out;
}

std::string TCodePage::ToUtf8(const std::string& bytes) const
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes)
        AppendUtf8(out, Table[b]);
    return out;
}

bool TCodePage::FromUnicode(char32_t ch, unsigned char& byte) const
{
    // U+FFFD never gets a byte, even when a code page defines one for it.
    if (ch == Placeholder)
        return false;
    const auto it = Reverse.find(ch);
    if (it == Reverse.end())
        return false;
    byte = it->second;
    return true;
}

std::string TCodePage::FromUtf8(const std::string& utf8, bool* lossless) const
{
    if (lossless)
        *lossless = true;
    std::string out;
    out.reserve(utf8.size());
    for (char32_t ch : Utf8ToUtf32(utf8)) {
        unsigned char b = 0;
        // An ASCII character is kept as itself only while the table maps that byte to the same
        // character; otherwise the reverse map decides.
        if (ch < 0x80 && Table[ch] == ch) {
            out.push_back(static_cast<char>(ch));
        } else if (FromUnicode(ch, b)) {
            out.push_back(static_cast<char>(b));
        } else {
            // For example, U+4E2D in code page 1252 becomes '?' and clears *lossless.
            out.push_back('?');
            if (lossless)
                *lossless = false;
        }
    }
    return out;
}

// Encodes the code point in 1 to 4 bytes by its range: U+00E9 gives 0xC0 | 3 = 0xC3, then 0x80 |
// 0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t ch)
{
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

std::string Utf32ToUtf8(const std::u32string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t ch : text)
        AppendUtf8(out, ch);
    return out;
}

namespace {
// The length of the well-formed UTF-8 sequence at s[i], with its code point,
// or 0: no overlong forms, no surrogates, nothing above U+10FFFF.
std::size_t DecodeOne(const unsigned char* s, std::size_t n, std::size_t i, char32_t& ch)
{
    const unsigned char c = s[i];
    if (c < 0x80) {
        ch = c;
        return 1;
    }
    std::size_t extra = 0;
    // Only the second byte's range is narrowed (for E0, ED, F0 and F4), which rules out overlong
    // forms, surrogates and values above U+10FFFF; later bytes only need the 10xxxxxx form.
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        ch = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        ch = c & 0x0F;
        if (c == 0xE0)
            low = 0xA0; // overlong below U+0800
        else if (c == 0xED)
            high = 0x9F; // surrogates U+D800..U+DFFF
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        ch = c & 0x07;
        if (c == 0xF0)
            low = 0x90; // overlong below U+10000
        else if (c == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        return 0; // a continuation byte, C0, C1 or F5..FF
    }
    // The sequence would run past the end of the text: with n = 2, i = 0 and extra = 2, the check
    // gives 2 >= 2 and returns 0.
    if (i + extra >= n)
        return 0;
    for (std::size_t k = 1; k <= extra; ++k) {
        const unsigned char b = s[i + k];
        if (k == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80)
            return 0;
        // For E2 82 AC: ch starts at 2, becomes (2 << 6) | 2 = 0x82, then (0x82 << 6) | 0x2C =
        // 0x20AC.
        ch = (ch << 6) | (b & 0x3F);
    }
    return 1 + extra;
}
} // namespace

std::size_t FindInvalidUtf8(const std::string& utf8)
{
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        char32_t ch = 0;
        const std::size_t length = DecodeOne(s, n, i, ch);
        if (length == 0)
            return i;
        i += length;
    }
    return std::string::npos;
}

std::u32string Utf8ToUtf32(const std::string& utf8)
{
    std::u32string out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        char32_t ch = 0;
        const std::size_t length = DecodeOne(s, n, i, ch);
        // Only one byte is skipped, so the cut-off text "\xE2\x82" yields two U+FFFD, one for each
        // byte.
        if (length == 0) {
            out.push_back(TCodePage::Placeholder);
            ++i;
            continue;
        }
        out.push_back(ch);
        i += length;
    }
    return out;
}
