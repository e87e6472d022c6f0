// UTF-8 decoding and the single-byte code pages.

#include "FuzzSupport.h"

#include "common/CodePage.h"

// Feeds arbitrary bytes through the UTF-8 functions and each listed code page, checking invariants
// rather than exact output.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const std::u32string decoded = Utf8ToUtf32(bytes);
    for (char32_t ch : decoded)
        fuzz::Check(ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF),
                    "a decoded character is no code point");
    // npos means the whole text is valid UTF-8. Otherwise bad is the index of the first bad byte,
    // which must lie inside the text with a valid prefix before it.
    const std::size_t bad = FindInvalidUtf8(bytes);
    if (bad == std::string::npos) {
        fuzz::Check(Utf32ToUtf8(decoded) == bytes, "valid UTF-8 does not round-trip");
    } else {
        fuzz::Check(bad < bytes.size(), "the first bad byte lies outside the text");
        fuzz::Check(FindInvalidUtf8(bytes.substr(0, bad)) == std::string::npos,
                    "bytes before the first bad one are bad");
    }
    // What decodes encodes back to the same characters.
    fuzz::Check(Utf8ToUtf32(Utf32ToUtf8(decoded)) == decoded, "decoded text does not encode back");

    for (int number : {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 874}) {
        const TCodePage* page = TCodePage::Get(number);
        // Numbers for which Get gives no page are skipped.
        if (!page)
            continue;
        // Every defined byte comes back from its UTF-8 form.
        std::string defined;
        // Only the bytes the page reports as defined are kept, so the round trip is checked just
        // on them.
        for (unsigned char c : bytes)
            if (page->IsDefined(c))
                defined.push_back(static_cast<char>(c));
        fuzz::Check(page->FromUtf8(page->ToUtf8(defined)) == defined,
                    "a code page does not round-trip", std::to_string(number));
        bool lossless = true;
        // Whatever the input, FromUtf8 must yield one byte per decoded character. The lossless
        // flag is filled in but not checked.
        const std::string converted = page->FromUtf8(bytes, &lossless);
        fuzz::Check(converted.size() == decoded.size(), "one byte per character");
    }
    return 0;
}
