#pragma once

#include "common/HighResolutionTimer.h"
#include "common/Result.h"
#include "model/MathStatistic.h"
#include "model/StatisticFileWriter.h"
#include "model/StatisticUser.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TStatisticSaver;

// Records every keystroke of the tasks of one training session, measures the
// current task and keeps the session's keystroke log, saved as one statistics
// file per session.
class TTaskStatistic {
public:
    using TClock = std::function<std::uint32_t()>;
    using TTimePoint = std::chrono::system_clock::time_point;

    explicit TTaskStatistic(const TStatisticUser* user);

    void Reset();
    // time: a reading of the millisecond clock, or 0 to read our own.
    void AddKeystroke(std::uint32_t time, std::uint8_t expected, std::uint8_t typed);
    // Writes the lines logged since the last save to the session's file. The
    // first save names the file after the start time, or the next second
    // whose name no other file has taken. A file that cannot be written
    // gives an error naming it; the lines are kept and the next save writes
    // them all. Without a user folder there is nowhere to save: an error.
    TResult Save();
    // The same through the session's saver, which writes on its own thread
    // and reports its failures itself; the result only says whether there is
    // a folder to save in.
    TResult Save(TStatisticSaver& saver);
    // The lines logged since the last save, each ended by CR LF; they count
    // as saved from now on.
    std::string TakeUnsavedLines();

    const std::string& GetFolder() const { return Folder; }
    // The statistics file of this session (empty without a folder); before
    // the first save, the name the start time gives.
    std::string GetFileName() const;

    int GetKeyCount() const { return KeyCount; }
    int GetRightCount() const { return RightCount; }
    int GetErrorCount() const { return ErrorCount; }
    int GetTaskTime() const;
    int GetProficiency() const;
    // Keystrokes a minute over the task's counted intervals; a task without
    // any shows the tempo remembered from an earlier task.
    int GetTempo() const;
    // Remembers this task's tempo, when it has counted intervals, for a later
    // task without any (called when a task is finished).
    void RememberTempo();
    int RememberedTempo() const { return Remembered; }
    // Carries the remembered tempo over from another object (the tasks of the
    // next session file).
    void SetRememberedTempo(int tempo) { Remembered = tempo; }
    double GetStability() const;

    const std::vector<std::string>& Lines() const { return Log; }
    const std::vector<std::int32_t>& SignedIntervals() const { return Signed; }
    const TMathStatistic& Intervals() const { return IntervalStats; }
    TTimePoint StartTime() const { return Start; }

    // For tests and replays: the clock read when no time is given, and the
    // start time that names the file.
    void SetClock(TClock clock) { Clock = std::move(clock); }
    void SetStartTime(TTimePoint start)
    {
        Start = start;
        File.SetStartTime(start);
    }

    // Seconds after the start time tried for a free name.
    static constexpr int MaxNameAttempts = TStatisticFileWriter::MaxNameAttempts;

    // "yyyy-mm-dd-hh-nn-ss" in local time.
    static std::string FormatStartTime(TTimePoint time)
    {
        return TStatisticFileWriter::FormatStartTime(time);
    }

private:
    std::uint32_t ReadClock() const { return Clock ? Clock() : Timer.Now(); }

    std::string Folder;
    TTimePoint Start;
    std::vector<std::string> Log;
    std::size_t SavedLines = 0; // lines of Log handed to a save
    TStatisticFileWriter File;
    TMathStatistic IntervalStats;
    THighResolutionTimer Timer;
    TClock Clock;
    std::uint32_t LastTime = 0;
    int KeyCount = 0;
    int RightCount = 0;
    int ErrorCount = 0;
    int Remembered = 0;
    std::vector<std::int32_t> Signed;
};
