#pragma once

#include <chrono>
#include <string>

class TFileLayer;

// Writes one session's statistics file: the lines of each completed task are
// added to the end of the file, so a save costs the same at the first task
// and at the hundredth.
//
// What is on disk is at every moment a whole file: the previous state, the
// new one, or the previous one with some whole new lines. The file comes into
// being with its first lines (written to a hidden file first, which then gets
// the file's name), never empty; a later save adds lines and forces them to
// the disk; a save that fails cuts the file back to what it held before and
// keeps the lines, and the next save writes them all.
//
// Not thread-safe: one thread writes (the session's saver, or a caller of
// TTaskStatistic::Save).
class TStatisticFileWriter {
public:
    using TTimePoint = std::chrono::system_clock::time_point;

    // Seconds after the start time tried for a free name.
    static constexpr int MaxNameAttempts = 3600;
    // A hidden file younger than this may still be on its way to its name in
    // a session that runs now; recovery leaves it alone.
    static constexpr std::chrono::seconds RecoveryAge{10};

    TStatisticFileWriter(std::string folder, TTimePoint start, TFileLayer* layer = nullptr);

    // Lines of completed tasks (one unless said), each line ended by CR LF.
    void Add(const std::string& lines, int tasks = 1);
    // Writes what was added and not yet written; false with a message naming
    // the file or folder, and everything kept for the next call.
    bool Write(std::string& error);

    // Tasks added and not yet on disk.
    int PendingTasks() const { return Tasks; }
    std::size_t PendingBytes() const { return Pending.size(); }
    // The file of this session; before the first write, the name the start
    // time gives.
    std::string FileName() const;
    void SetStartTime(TTimePoint start) { Start = start; }
    TTimePoint StartTime() const { return Start; }

    // Hidden temporary files that a session killed while saving left in the
    // folder: one that holds more than its statistics file (the file is
    // missing, or the temporary file begins with all of it) takes the file's
    // place, cut to its whole lines; the others are removed. Files younger than
    // RecoveryAge are left. Returns how many files were taken in.
    static int Recover(const std::string& folder, TFileLayer* layer = nullptr,
                       std::chrono::seconds minimumAge = RecoveryAge);

    // "yyyy-mm-dd-hh-nn-ss" in local time.
    static std::string FormatStartTime(TTimePoint time);

private:
    bool Create(std::string& error);
    bool Append(std::string& error);

    TFileLayer& Layer;
    std::string Folder;
    TTimePoint Start;
    std::string Claimed;     // the file, once it exists
    long long Committed = 0; // its size after the last write that succeeded
    std::string Pending;
    int Tasks = 0;
};
