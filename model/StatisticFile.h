#pragma once

#include "model/TaskStatistic.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Reading a statistics file back: its start time from the name, its tasks
// from the lines, and each task replayed through a TTaskStatistic so that it
// yields the figures the session showed.
//
// Files come from disk, written by this program or edited by hand, so the
// reader takes nothing on trust: a name that is not six numbers, a keystroke
// line that is not "interval TAB character TAB character", or an interval that
// is no signed 32-bit number fails with the file, the line and the problem.
class TStatisticFile {
public:
    struct TKeystroke {
        std::int32_t Interval = 0;
        std::uint8_t Expected = 0;
        std::uint8_t Typed = 0;
    };
    struct TStartTime {
        int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
    };
    // The figures of one stored task, as the statistics give them.
    struct TTaskFigures {
        int KeyCount = 0;
        int ErrorCount = 0;
        int TaskTime = 0;
        int Proficiency = 0;
        int Tempo = 0;
        double Stability = 0;
    };

    // The six numbers of a name "yyyy-mm-dd-hh-nn-ss" (folder and extension
    // are ignored); false when the name does not split into six integers.
    static bool ParseName(const std::string& path, TStartTime& time);

    // Reads the file. False with ErrorText when it cannot be read or is
    // malformed; an empty file, or one that does not begin with "*", reads as
    // a file without tasks (Skipped() is then true).
    bool Read(const std::string& path);
    // The same for bytes already read; name is used for messages only.
    bool Parse(const std::string& bytes, const std::string& name);

    // Replays every task through a fresh statistics object and reports each
    // task's figures, in file order. A "*" with no keystrokes after it is a
    // task too (an abandoned one).
    void Replay(const std::function<void(const TTaskFigures&)>& onTask) const;

    const std::vector<std::vector<TKeystroke>>& Tasks() const { return TaskList; }
    bool Skipped() const { return WasSkipped; }
    const std::string& ErrorText() const { return LastError; }

private:
    bool Fail(const std::string& name, std::size_t line, const std::string& problem);

    std::vector<std::vector<TKeystroke>> TaskList;
    bool WasSkipped = false;
    std::string LastError;
};
