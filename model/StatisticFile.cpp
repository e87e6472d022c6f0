/*
 * Reads stored typing sessions back. Load checks a file's size and reads it whole, Parse splits
 * the text into tasks of keystrokes, and ReplayTasks feeds those keystrokes through one statistics
 * object in their stored order. ParseName and ParseFileName turn a file's name into a checked date
 * and time. Each failing step goes through Fail, which keeps the reason and line in the object, so
 * Error and ErrorLine describe the last call; ReplayTasks and the name parsers keep no state.
 */
#include "model/StatisticFile.h"

#include "model/TaskStatistic.h"

#include <charconv>
#include <climits>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

bool IsLeapYear(int year)
{
    // Gregorian rule: 2000 is leap (divisible by 400), 1900 is not (divisible by 100 but not by
    // 400), 2024 is.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // month must be 1..12 for the index to stay inside the array; ParseName checks that range
    // before it calls this.
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// A whole field of decimal digits with an optional sign, as an int.
bool ReadInteger(std::string_view field, int& value)
{
    if (field.empty())
        return false;
    // from_chars accepts a minus sign but not a plus, so a leading plus is stepped over. The whole
    // field must be consumed: "12" gives 12, while "12a" and a number outside int give false.
    std::size_t start = field.front() == '+' ? 1 : 0;
    const auto result = std::from_chars(field.data() + start, field.data() + field.size(), value);
    return result.ec == std::errc() && result.ptr == field.data() + field.size();
}

} // namespace

bool TStatisticFile::Fail(TStatFileError error, int line)
{
    // Returns false so that a caller can end with return Fail(...).
    LastError = error;
    LastErrorLine = line;
    return false;
}

bool TStatisticFile::Parse(std::string_view text, std::vector<TStatTask>& tasks)
{
    // Cleared first, so Error and ErrorLine describe only this call.
    LastError = TStatFileError::None;
    LastErrorLine = 0;
    tasks.clear();
    // An editor may have put a byte-order mark before the first "*": no
    // file begins with these bytes otherwise.
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        text.remove_prefix(ByteOrderMark.size());
    // Checked after the mark is removed: a file holding nothing but the mark counts as empty.
    if (text.empty())
        return Fail(TStatFileError::Empty, 0);

    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        // A last line without its line end may be the torn end of a write
        // that a crash cut short: what it holds is dropped unless it is whole.
        const bool unended = end == std::string_view::npos;
        std::size_t next = unended ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // Strips the CR of a CR LF ending; an LF ending leaves nothing to strip.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos = next;
        ++lineNumber;

        if (line == "*") {
            tasks.emplace_back();
            continue;
        }
        // A keystroke line before the first "*" has no task to go into.
        if (tasks.empty())
            return Fail(TStatFileError::NoTaskStart, lineNumber);

        const std::size_t tab1 = line.find('\t');
        // The second TAB is searched for only when a first was found; otherwise tab2 stays npos
        // and the line has too few fields.
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        // For an unended last line the result is true, so the torn line is dropped and the tasks
        // read so far stand: a last "120\ta" with no line end still ends the parse successfully.
        if (tab2 == std::string_view::npos)
            return unended || Fail(TStatFileError::TooFewFields, lineNumber);
        // The typed character ends at the next TAB, if any; only the first
        // character of each field counts.
        if (tab2 == tab1 + 1 || tab2 + 1 >= line.size() || line[tab2 + 1] == '\t')
            return unended || Fail(TStatFileError::EmptyCharacter, lineNumber);
        // The interval is the text before the first TAB; a negative or unreadable one fails even
        // on an unended last line.
        int interval = 0;
        if (!ReadInteger(line.substr(0, tab1), interval) || interval < 0)
            return Fail(TStatFileError::BadInterval, lineNumber);

        TStatKeystroke key;
        key.Interval = interval;
        // The bytes are stored as they stand, with no decoding.
        key.Expected = static_cast<std::uint8_t>(line[tab1 + 1]);
        key.Typed = static_cast<std::uint8_t>(line[tab2 + 1]);
        tasks.back().Keys.push_back(key);
    }
    return true;
}

bool TStatisticFile::Load(const std::string& fileName, std::vector<TStatTask>& tasks)
{
    tasks.clear();
    std::error_code ec;
    // The size is asked first, so a file over MaxFileSize is refused before any memory is taken
    // for its text.
    const std::uintmax_t size = std::filesystem::file_size(fileName, ec);
    if (ec)
        return Fail(TStatFileError::Unreadable, 0);
    if (size > MaxFileSize)
        return Fail(TStatFileError::TooLarge, 0);
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return Fail(TStatFileError::Unreadable, 0);
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Exactly the measured size must arrive; a file that shrank between the size query and the
    // read gives a short count and counts as unreadable.
    if (in.gcount() != static_cast<std::streamsize>(text.size()) || in.bad())
        return Fail(TStatFileError::Unreadable, 0);
    return Parse(text, tasks);
}

bool TStatisticFile::ParseName(std::string_view baseName, TStatFileTime& time)
{
    // Read field by field: the loop returns false on a seventh field before it could write past
    // parts, and on any empty or non-numeric field, so "2008--07-09-05-01" fails at its empty
    // second field.
    int parts[6];
    int count = 0;
    std::size_t pos = 0;
    while (true) {
        const std::size_t dash = baseName.find('-', pos);
        const std::string_view field = baseName.substr(
            pos, dash == std::string_view::npos ? std::string_view::npos : dash - pos);
        if (count == 6 || !ReadInteger(field, parts[count]))
            return false;
        ++count;
        if (dash == std::string_view::npos)
            break;
        pos = dash + 1;
    }
    if (count != 6)
        return false;
    const auto [year, month, day, hour, minute, second] = parts;
    // month is range-checked before DaysInMonth is reached; 2023-02-29 fails, 2024-02-29 passes.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return false;
    time = {year, month, day, hour, minute, second};
    return true;
}

bool TStatisticFile::ParseFileName(const std::string& path, TStatFileTime& time)
{
    // stem() drops the folder and the last extension, so a path ending in
    // "2008-03-07-09-05-01.stat" yields the six-field name.
    return ParseName(std::filesystem::path(path).stem().string(), time);
}

const char* TStatisticFile::ErrorName(TStatFileError error)
{
    switch (error) {
    case TStatFileError::None:
        return "no error";
    case TStatFileError::BadName:
        return "the name is not a date and time";
    case TStatFileError::Unreadable:
        return "the file cannot be read";
    case TStatFileError::TooLarge:
        return "the file is too large";
    case TStatFileError::Empty:
        return "the file is empty";
    case TStatFileError::NoTaskStart:
        return "the file does not begin with \"*\"";
    case TStatFileError::TooFewFields:
        return "a line has fewer than three fields";
    case TStatFileError::EmptyCharacter:
        return "a line has an empty character field";
    case TStatFileError::BadInterval:
        return "a line has an interval that is not a number";
    }
    // Reached only for a value outside the listed enumerators.
    return "unknown error";
}

void ReplayTasks(const std::vector<TStatTask>& tasks,
                 const std::function<void(const TTaskStatistic& statistic)>& onTask)
{
    // A running total of 0 is a time like any other, never "read the clock".
    std::uint32_t running = 0;
    TTaskStatistic statistic(nullptr);
    // Set before Reset, so Reset already takes its time from the running total.
    statistic.SetClock([&running] { return running; });
    statistic.Reset();
    for (const TStatTask& task : tasks) {
        for (const TStatKeystroke& key : task.Keys) {
            // The total goes on across tasks, so each task's times follow the previous task's:
            // intervals of 100 and 150 give times 100 and 250.
            running += static_cast<std::uint32_t>(key.Interval);
            statistic.AddKeystroke(running, key.Expected, key.Typed);
        }
        onTask(statistic);
        // After onTask, so the handler sees the whole task before it is cleared.
        statistic.Reset();
    }
}
