#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// One stored keystroke: the interval since the previous keystroke of its task
// (for a task's first keystroke, since the task began), the character
// expected and the character typed, as bytes of the language's code page.
struct TStatKeystroke {
    std::int32_t Interval = 0;
    std::uint8_t Expected = 0;
    std::uint8_t Typed = 0;
};

// One task of a session: the keystrokes between its "*" line and the next.
struct TStatTask {
    std::vector<TStatKeystroke> Keys;
};

// Why a statistics file cannot be replayed.
enum class TStatFileError {
    None,
    BadName,        // the name is not six numbers of a valid date and time
    Unreadable,     // the file cannot be opened or read
    TooLarge,       // larger than any session could write
    Empty,          // no line at all
    NoTaskStart,    // the first line is not "*"
    TooFewFields,   // a keystroke line without three TAB-separated fields
    EmptyCharacter, // a keystroke line with an empty character field
    BadInterval,    // an interval that is not a decimal number within 0..2^31-1
};

// The start of a session, read from its file's name (local time).
struct TStatFileTime {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
};

// Reads statistics files: the text of one session's keystroke log, a "*" line
// opening each task and one line per keystroke of three TAB-separated fields
// (interval in milliseconds, expected character, typed character), lines
// ended by CR LF or LF. A last line without its line end that is not a whole
// keystroke is the torn end of a write a crash cut short and is dropped. No
// Qt, no global state: safe to call from any thread.
class TStatisticFile {
public:
    // A file larger than this is refused: a day of non-stop typing writes a
    // few megabytes.
    static constexpr std::uintmax_t MaxFileSize = 16u * 1024 * 1024;

    // Splits text into tasks. On failure returns false, leaves the reason and
    // the 1-based line in Error and ErrorLine, and tasks holds what was read
    // before the faulty line.
    bool Parse(std::string_view text, std::vector<TStatTask>& tasks);
    // Reads the file and parses it.
    bool Load(const std::string& fileName, std::vector<TStatTask>& tasks);

    TStatFileError Error() const { return LastError; }
    int ErrorLine() const { return LastErrorLine; }

    // The file name without folder and extension ("2008-03-07-09-05-01") split
    // at "-" into six integers forming a valid date and time of day.
    static bool ParseName(std::string_view baseName, TStatFileTime& time);
    // The same from a path: folder and extension are dropped first.
    static bool ParseFileName(const std::string& path, TStatFileTime& time);

    // An English description of an error, for logs and tools.
    static const char* ErrorName(TStatFileError error);

private:
    bool Fail(TStatFileError error, int line);

    TStatFileError LastError = TStatFileError::None;
    int LastErrorLine = 0;
};

class TTaskStatistic;

// Replays stored tasks through one statistics object, as the session measured
// them, and hands the object to onTask after each task (before the next task
// resets it). The replay's clock is the running total of the intervals.
void ReplayTasks(const std::vector<TStatTask>& tasks,
                 const std::function<void(const TTaskStatistic& statistic)>& onTask);
