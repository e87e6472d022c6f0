#pragma once

#include "model/StatisticFile.h"
#include "statistics_viewer/ChartData.h"
#include "statistics_viewer/KeyStatistics.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// What the X axis counts.
enum class TAxisXMode {
    KeysPressed,  // all keystrokes so far in the load
    StudyMinutes, // task time so far in the load, in minutes
    DateTime,     // the session's start plus its task times, ms since 1970 (UTC)
};

// Which files a load replays.
enum class TStatRange { LastSession, Overall };

// The figures of one replayed task, as the session showed them.
struct TTaskRow {
    int File = 0;        // index into the load's file list
    int Task = 0;        // 1-based within its file
    double DateTime = 0; // ms since 1970: the session's start plus its task times so far
    double X = 0;
    int Keys = 0;
    int Right = 0;
    int Wrong = 0;
    int TaskTime = 0; // ms
    int Proficiency = 0;
    int Tempo = 0;
    int Stability = 0;  // percent
    int ErrorShare = 0; // errors x 100 / 79
};

// A file left out of a load, with the reason (and the 1-based line for a
// faulty line, 0 otherwise).
struct TSkippedFile {
    std::string File;
    TStatFileError Error = TStatFileError::None;
    int Line = 0;
};

// Replays the statistics files of a range, one after another, through the
// task statistics of the session, so that every stored task yields the
// figures the session showed, and collects the chart points, the per-task
// figures and the per-key figures. Works in steps bounded by a deadline, so
// the caller can keep its window responsive. Pure C++, no Qt.
class TStatisticLoader {
public:
    static constexpr double Smoothing = 0.2;
    // Error shares are taken of a fixed task length.
    static constexpr int ErrorDivisor = 79;

    // files: the statistics files in chronological order (see ListFiles).
    TStatisticLoader(std::vector<std::string> files, TStatRange range, TAxisXMode axis);

    // Replays files until the deadline has passed (at least one file per
    // call) or all are done. Returns true when all are done.
    bool Step(std::chrono::steady_clock::time_point deadline);
    // Runs to the end.
    void Run();
    bool Done() const { return Next >= Files.size(); }
    // 0 to 100, by files.
    int Progress() const;

    // Replays one file's tasks; the session started at startMs (ms since 1970).
    void ReplayFile(const std::vector<TStatTask>& tasks, double startMs, int fileIndex);

    const std::vector<std::string>& FileList() const { return Files; }
    const TChartData& Chart() const { return Data; }
    const std::vector<TTaskRow>& Tasks() const { return TaskRows; }
    const TKeyStatistics& Keys() const { return KeyStats; }
    const std::vector<TSkippedFile>& Skipped() const { return SkippedFiles; }
    std::uint64_t KeystrokeCount() const { return Keystrokes; }
    // Moves the results out, leaving them empty here.
    void TakeResults(TChartData& chart, std::vector<TTaskRow>& tasks, TKeyStatistics& keys,
                     std::vector<TSkippedFile>& skipped);
    int FilesReplayed() const { return Replayed; }

    // The "*.stat" files directly in the folder, sorted by name (and so by
    // the sessions' start); empty when the folder does not exist.
    static std::vector<std::string> ListFiles(const std::string& folder);
    // The start of a session as ms since 1970, its name read as local time.
    static double StartMs(const TStatFileTime& time);

private:
    double CurrentX(double dateTime) const;
    void ReplayNext();

    std::vector<std::string> Files;
    TAxisXMode Axis;
    std::size_t Next = 0;
    std::size_t First = 0;

    long long TotalKeys = 0;
    long long TotalTime = 0; // ms
    TChartData Data;
    std::vector<TTaskRow> TaskRows;
    TKeyStatistics KeyStats;
    std::vector<TSkippedFile> SkippedFiles;
    std::uint64_t Keystrokes = 0;
    int Replayed = 0;
    int Tempo = 0; // the tempo of the last task replayed that had one

    TStatisticFile Reader;
    std::vector<TStatTask> Parsed;
};
