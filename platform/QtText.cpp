/*
 * Converts the program's byte strings to and from QString through the TCodePage chosen by a font
 * character-set code, and turns a file-system name into display text. FileNameToQString walks the
 * bytes, taking each complete, valid UTF-8 sequence as UTF-8 and every other byte alone through
 * ByteToQString with the code page 1252 character set.
 */
#include "platform/QtText.h"

#include "common/CodePage.h"

#include <string_view>

QString BytesToQString(const std::string& bytes, int charset)
{
    const std::u32string text = TCodePage::ForCharset(charset).ToUnicode(bytes);
    return QString::fromStdU32String(text);
}

QString ByteToQString(unsigned char byte, int charset)
{
    const char32_t ch = TCodePage::ForCharset(charset).ToUnicode(byte);
    return QString::fromStdU32String(std::u32string(1, ch));
}

std::string QStringToBytes(const QString& text, int charset)
{
    // The text reaches the code page as UTF-8, and FromUtf8 maps it to the code page's bytes.
    return TCodePage::ForCharset(charset).FromUtf8(text.toStdString());
}

namespace {
// The length of the UTF-8 sequence at the start of text, or 0 when it is not
// one (a stray continuation byte, an overlong form, a surrogate, a sequence cut
// short or beyond U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only begin overlong two-byte forms, and F5 to FF would go beyond U+10FFFF,
    // so those leads fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte's range does the rest of the checking: after E0 at least A0 (no overlong
        // form), after ED at most 9F (ED A0 80 would be the surrogate U+D800), after F0 at least
        // 90, and after F4 at most 8F.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The size test comes first, so byte(1) is never read past the end.
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    }
    return length;
}
} // namespace

QString FileNameToQString(const std::string& bytes)
{
    constexpr int Latin = 0; // the character set of code page 1252
    QString text;
    std::string_view rest(bytes);
    while (!rest.empty()) {
        // For the bytes C3 A9 E9, C3 A9 forms one two-byte character, and the final E9 is cut
        // short, so it goes one byte at a time to the code page.
        if (const std::size_t length = Utf8SequenceLength(rest)) {
            text += QString::fromUtf8(rest.data(), static_cast<qsizetype>(length));
            rest.remove_prefix(length);
        } else {
            text += ByteToQString(static_cast<unsigned char>(rest.front()), Latin);
            rest.remove_prefix(1);
        }
    }
    return text;
}
