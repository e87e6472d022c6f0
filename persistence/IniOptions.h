#pragma once

#include "common/Colors.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class TIniDocument;

// A stored text that is not a number of the kind asked for.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The settings store of a window or of the program, bound to one INI file for
// its whole life. Every call reads (or writes) the file anew.
//
// A read that finds no value, or an empty one, returns the caller's default
// and, when the store is writable, writes that default into the file at once,
// so a settings file lists every setting the program has asked for.
//
// Reads and writes never throw for file trouble: they record it in
// GetLastError() ("Error while inifile reading", "Error while inifile
// writing", "Can't save default value"), which is empty after a call that
// succeeded. A typed read of a stored text that is not a number returns the
// default and, when the store is writable, writes the default over the bad
// text. The conversions on their own (TextToInteger, TextToFloat) throw
// EConvertError for such a text.
//
// Between BeginDeferred() and the matching EndDeferred() (see TDeferredWrites)
// the file is read once and the writes, defaults included, are kept and then
// written together in one replacement of the file: a window that reads many
// settings from a fresh profile writes it once, not once per setting. A write
// that fails there is reported by EndDeferred, not by the call that made it.
//
// The first write that fails in the life of a store, defaults and deferred
// writes included, is also handed, as a message naming the file, to the
// failure reporter that the store's owner gave (the window shows it); later
// failures of the same store only set GetLastError().
class TIniOptions {
public:
    using TFailureReporter = std::function<void(const std::string& text)>;

    TIniOptions(std::string fileName, bool writable);
    ~TIniOptions();

    // Where the store's first failed write is told; without a reporter it
    // is only in GetLastError().
    void SetFailureReporter(TFailureReporter reporter) { Reporter = std::move(reporter); }

    TIniOptions(const TIniOptions&) = delete;
    TIniOptions& operator=(const TIniOptions&) = delete;

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue);
    void WriteString(const std::string& section, const std::string& key, const std::string& value);

    // Decimal, or hexadecimal after a leading "$" (or "0x").
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue);
    void WriteInteger(const std::string& section, const std::string& key, int value);

    // Accepts "." as well as the locale's decimal separator. No write.
    double ReadFloat(const std::string& section, const std::string& key, double defaultValue);

    // Stored as "1" or "0"; any integer other than 0 reads as true.
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    // Written as "$" and at least six upper-case hexadecimal digits (0x00BBGGRR);
    // a missing value is filled with the default in decimal. Both forms read.
    TColor ReadColor(const std::string& section, const std::string& key, TColor defaultValue);
    void WriteColor(const std::string& section, const std::string& key, TColor value);

    // Scopes nest; the outermost end writes. EndDeferred returns false (and
    // sets "Error while inifile writing") when that write fails.
    void BeginDeferred();
    bool EndDeferred();
    bool IsDeferred() const { return DeferDepth > 0; }

    const std::string& GetFileName() const { return FileName; }
    bool IsWritable() const { return Writable; }
    const std::string& GetLastError() const { return LastError; }

    // The decimal separator of the user's locale, or the one set for tests
    // (0 restores the locale's).
    static char DecimalSeparator();
    static void SetDecimalSeparator(char separator);

    // The conversions of the store, usable on their own.
    static int TextToInteger(const std::string& text);
    static double TextToFloat(const std::string& text);
    static std::string FloatToText(double value);
    static std::string ColorToText(TColor value);

private:
    void MendValue(const std::string& section, const std::string& key,
                   const std::string& defaultText);
    // The value in the file (or in the deferred copy); false when unreadable.
    bool Find(const std::string& section, const std::string& key, std::string& value);
    // Stores a value now, or keeps it for the end of the deferred scope.
    bool Store(const std::string& section, const std::string& key, const std::string& value);
    void ReportUnwritable();

    bool Writable;
    std::string FileName;
    std::string LastError;
    bool UnwritableReported = false;
    TFailureReporter Reporter;

    int DeferDepth = 0;
    std::unique_ptr<TIniDocument> Deferred; // the file as read, with the kept writes
    bool DeferredReadFailed = false;
    std::vector<std::tuple<std::string, std::string, std::string>> KeptWrites;
};

// Defers the writes of a store for its lifetime (see TIniOptions).
class TDeferredWrites {
public:
    explicit TDeferredWrites(TIniOptions& options) : Options(options) { Options.BeginDeferred(); }
    ~TDeferredWrites() { Options.EndDeferred(); }
    TDeferredWrites(const TDeferredWrites&) = delete;
    TDeferredWrites& operator=(const TDeferredWrites&) = delete;

private:
    TIniOptions& Options;
};
