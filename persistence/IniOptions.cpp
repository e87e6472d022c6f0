/*
 * Gives typed settings over one INI file. Outside a deferral, each read and write goes through
 * TIniFile, loading and saving the file on every call. Between BeginDeferred and the matching
 * EndDeferred, reads come from one cached document, and writes are applied to it and kept in
 * order; the outermost end replays them onto the file as it then is, in a single save. ReadString
 * fills a missing or empty value with the default and stores it when the object is writable, and
 * the number readers mend text that does not convert. Failures are noted in LastError, and failed
 * writes are reported through Reporter at most once per object.
 */
#include "persistence/IniOptions.h"

#include "persistence/IniDocument.h"
#include "persistence/IniFile.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace {
// This separator is shared by every object; 0 means it comes from the C locale.
char& ForcedSeparator()
{
    static char separator = 0;
    return separator;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

[[noreturn]] void ThrowNotInteger(const std::string& text)
{
    throw EConvertError("'" + text + "' is not a valid integer value");
}

[[noreturn]] void ThrowNotFloat(const std::string& text)
{
    throw EConvertError("'" + text + "' is not a valid floating point value");
}
} // namespace

TIniOptions::TIniOptions(std::string fileName, bool writable)
    : Writable(writable), FileName(std::move(fileName))
{
}

TIniOptions::~TIniOptions()
{
    // Forcing the depth to 1 makes the call below the outermost end, so writes kept under
    // unbalanced begins are still saved.
    if (DeferDepth > 0) {
        DeferDepth = 1;
        EndDeferred();
    }
}

void TIniOptions::BeginDeferred()
{
    // Only the outermost begin starts a fresh cache; nested begins just count.
    if (DeferDepth++ > 0)
        return;
    Deferred.reset();
    DeferredReadFailed = false;
    KeptWrites.clear();
}

bool TIniOptions::EndDeferred()
{
    // An end without a begin, and each inner end, does nothing and reports success.
    if (DeferDepth == 0 || --DeferDepth > 0)
        return true;
    Deferred.reset();
    if (KeptWrites.empty())
        return true;
    // The file as it is now, so that what others wrote in the meantime stays,
    // with the kept writes in their order; then one replacement.
    const TIniFile file(FileName);
    TIniDocument document;
    bool ok = file.Load(document);
    // If the load fails, no Set runs and nothing is saved. The kept writes are cleared either way,
    // so no later end tries them again.
    for (const auto& [section, key, value] : KeptWrites)
        ok = ok && document.Set(section, key, value);
    KeptWrites.clear();
    ok = ok && file.Save(document);
    if (!ok) {
        LastError = "Error while inifile writing";
        ReportUnwritable();
    }
    return ok;
}

void TIniOptions::ReportUnwritable()
{
    // Reports once per object, however many writes fail.
    if (UnwritableReported)
        return;
    UnwritableReported = true;
    if (Reporter)
        Reporter("Can't save the settings in " + FileName +
                 ": the file cannot be written. Settings changed now will not be kept.");
}

bool TIniOptions::Find(const std::string& section, const std::string& key, std::string& value)
{
    if (DeferDepth == 0)
        return TIniFile(FileName).ReadValue(section, key, value);
    // The load is tried once per deferral; DeferredReadFailed stops later reads from retrying
    // until the next outermost begin.
    if (!Deferred && !DeferredReadFailed) {
        auto document = std::make_unique<TIniDocument>();
        if (TIniFile(FileName).Load(*document))
            Deferred = std::move(document);
        else
            DeferredReadFailed = true;
    }
    if (!Deferred)
        return false;
    value = Deferred->Find(section, key).value_or(std::string());
    return true;
}

bool TIniOptions::Store(const std::string& section, const std::string& key,
                        const std::string& value)
{
    if (DeferDepth == 0) {
        const bool ok = TIniFile(FileName).WriteValue(section, key, value);
        if (!ok)
            ReportUnwritable();
        return ok;
    }
    // Find loads the cache when needed and returns true only once the cache holds a document, so
    // Deferred is set when Set runs. Setting the cache lets reads later in the same deferral see
    // the value.
    std::string ignored;
    // A file that cannot be read is never written over, deferred or not.
    if (!Find(section, key, ignored) || !Deferred->Set(section, key, value)) {
        ReportUnwritable();
        return false;
    }
    KeptWrites.emplace_back(section, key, value);
    return true;
}

std::string TIniOptions::ReadString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue)
{
    LastError.clear();
    std::string value;
    if (!Find(section, key, value)) {
        // The file is there but unreadable: never write a default over it.
        LastError = "Error while inifile reading";
        return defaultValue;
    }
    // An empty value counts as missing: the default is returned and, on a writable object, written
    // in its place.
    if (!value.empty())
        return value;
    if (Writable && !Store(section, key, defaultValue))
        LastError = "Can't save default value";
    return defaultValue;
}

void TIniOptions::WriteString(const std::string& section, const std::string& key,
                              const std::string& value)
{
    LastError.clear();
    // A read-only object ignores writes and leaves LastError empty.
    if (!Writable)
        return;
    if (!Store(section, key, value))
        LastError = "Error while inifile writing";
}

void TIniOptions::MendValue(const std::string& section, const std::string& key,
                            const std::string& defaultText)
{
    // A hand-edited value that is no number must not keep a window from
    // opening: the setting takes its default, and the file is mended so that
    // it reads back.
    if (Writable && !Store(section, key, defaultText))
        LastError = "Can't save default value";
}

int TIniOptions::ReadInteger(const std::string& section, const std::string& key, int defaultValue)
{
    const std::string defaultText = std::to_string(defaultValue);
    const std::string text = ReadString(section, key, defaultText);
    try {
        // Example: with text "12x" and default 5, the conversion throws, MendValue stores "5" and
        // 5 is returned. A read-only object also returns 5 but leaves "12x" in the file.
        return TextToInteger(text);
    } catch (const EConvertError&) {
        MendValue(section, key, defaultText);
        return defaultValue;
    }
}

void TIniOptions::WriteInteger(const std::string& section, const std::string& key, int value)
{
    WriteString(section, key, std::to_string(value));
}

double TIniOptions::ReadFloat(const std::string& section, const std::string& key,
                              double defaultValue)
{
    const std::string defaultText = FloatToText(defaultValue);
    const std::string text = ReadString(section, key, defaultText);
    try {
        return TextToFloat(text);
    } catch (const EConvertError&) {
        MendValue(section, key, defaultText);
        return defaultValue;
    }
}

bool TIniOptions::ReadBool(const std::string& section, const std::string& key, bool defaultValue)
{
    // Any nonzero integer reads as true; text such as "true" is no integer and is mended to the
    // default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniOptions::WriteBool(const std::string& section, const std::string& key, bool value)
{
    WriteString(section, key, value ? "1" : "0");
}

TColor TIniOptions::ReadColor(const std::string& section, const std::string& key,
                              TColor defaultValue)
{
    // Colours are signed 32-bit numbers in the file's decimal form, so the
    // system colours (0x80000000 and up) read back through the integer path.
    const int stored = ReadInteger(section, key, static_cast<std::int32_t>(defaultValue));
    // Example: 0x80000005 is stored as the int -2147483643, and the cast back through uint32
    // restores the same bits.
    return static_cast<TColor>(static_cast<std::uint32_t>(stored));
}

void TIniOptions::WriteColor(const std::string& section, const std::string& key, TColor value)
{
    // The '$' text, such as "$80000005" or "$0000FF", reads back through TextToInteger's
    // hexadecimal path.
    WriteString(section, key, ColorToText(value));
}

char TIniOptions::DecimalSeparator()
{
    if (ForcedSeparator() != 0)
        return ForcedSeparator();
    const std::lconv* conventions = std::localeconv();
    // Only the first byte of the locale's decimal point is used; a missing or empty one gives '.'.
    if (conventions && conventions->decimal_point && conventions->decimal_point[0] != 0)
        return conventions->decimal_point[0];
    return '.';
}

void TIniOptions::SetDecimalSeparator(char separator)
{
    ForcedSeparator() = separator;
}

int TIniOptions::TextToInteger(const std::string& text)
{
    std::size_t i = 0;
    bool negative = false;
    // At most one sign is taken. Empty text, or a sign alone, throws below.
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i >= text.size())
        ThrowNotInteger(text);

    // Both '$' and "0x" or "0X" introduce hexadecimal digits.
    if (text[i] == '$' ||
        (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X'))) {
        i += text[i] == '$' ? 1 : 2;
        if (i >= text.size())
            ThrowNotInteger(text);
        std::uint64_t value = 0;
        for (; i < text.size(); ++i) {
            const int digit = HexDigit(text[i]);
            if (digit < 0)
                ThrowNotInteger(text);
            value = value * 16 + static_cast<unsigned>(digit);
            // The check runs after each digit, so a long run of digits cannot overflow the 64-bit
            // sum.
            if (value > 0xFFFFFFFFull)
                ThrowNotInteger(text);
        }
        // Eight hexadecimal digits cover the whole 32-bit pattern.
        std::uint32_t bits = static_cast<std::uint32_t>(value);
        if (negative)
            bits = 0u - bits;
        return static_cast<std::int32_t>(bits);
    }

    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            ThrowNotInteger(text);
        value = value * 10 + (text[i] - '0');
        // The bound allows INT_MAX + 1 so that "-2147483648" converts; "2147483648" fails the
        // check after the sign is applied.
        if (value > std::int64_t{std::numeric_limits<int>::max()} + 1)
            ThrowNotInteger(text);
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max())
        ThrowNotInteger(text);
    return static_cast<int>(value);
}

double TIniOptions::TextToFloat(const std::string& text)
{
    // Every "." counts as the locale's separator, and the separator is the
    // decimal point; from then on the conversion does not depend on the locale.
    const char separator = DecimalSeparator();
    std::string number = text;
    // Every '.' and every separator end up as '.'. With ',' as separator, "1.5" becomes "1,5" and
    // then "1.5", and "1,5" also becomes "1.5". With '.' as separator, neither step changes
    // anything.
    std::replace(number.begin(), number.end(), '.', separator);
    std::replace(number.begin(), number.end(), separator, '.');

    // from_chars takes no leading '+', so the sign is skipped here and applied on return.
    std::size_t start = 0;
    if (!number.empty() && (number[0] == '+' || number[0] == '-'))
        start = 1;
    // Only plain decimal notation: no "inf", "nan" or hexadecimal forms, and
    // one sign at most before the digits ("--5" and "+-5" are no numbers).
    const bool plain =
        start < number.size() &&
        ((number[start] >= '0' && number[start] <= '9') || number[start] == '.') &&
        std::all_of(number.begin() + static_cast<std::ptrdiff_t>(start), number.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' ||
                   c == '-';
        });
    if (!plain)
        ThrowNotFloat(text);
    double value = 0;
    const char* first = number.data() + start;
    const char* last = number.data() + number.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole rest must be consumed: "1.2.3" and "1e" leave text behind and throw.
    if (error != std::errc() || end != last)
        ThrowNotFloat(text);
    return number[0] == '-' ? -value : value;
}

std::string TIniOptions::FloatToText(double value)
{
    char buffer[64];
    // The text has fifteen significant digits in printf's %g style: 0.5 gives "0.5" and 1e20 gives
    // "1e+20".
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    // The file gets the locale's separator, which TextToFloat reads back just as it reads '.'.
    std::replace(text.begin(), text.end(), '.', DecimalSeparator());
    return text;
}

std::string TIniOptions::ColorToText(TColor value)
{
    char buffer[16];
    // The text is '$' followed by at least six uppercase hexadecimal digits.
    std::snprintf(buffer, sizeof buffer, "$%06X", static_cast<unsigned>(value));
    return buffer;
}
