#pragma once

#include "model/StatisticFileWriter.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Saves a session's statistics file on a thread of its own, so that the end
// of a task never waits for the disk. The thread first takes in what a
// session killed while saving left in the folder (TStatisticFileWriter::
// Recover), then writes each task's lines as they come. A save that fails
// keeps its lines for the next one and calls the failure handler, on the
// saver's thread, with a message naming the file.
class TStatisticSaver {
public:
    using TFailure = std::function<void(const std::string& message)>;

    TStatisticSaver(std::string folder, TStatisticFileWriter::TTimePoint start,
                    TFileLayer* layer = nullptr);
    // Writes what is left (one attempt) and stops the thread.
    ~TStatisticSaver();

    TStatisticSaver(const TStatisticSaver&) = delete;
    TStatisticSaver& operator=(const TStatisticSaver&) = delete;

    // Set before the first Save.
    void SetFailureHandler(TFailure handler) { OnFailure = std::move(handler); }

    // Hands over the lines of one completed task (each ended by CR LF) and
    // returns at once.
    void Save(std::string lines);
    // Waits until everything handed over has been tried, tries once more what
    // an earlier failure kept, and returns how many tasks are still not on
    // disk.
    int Flush();

    // The session's file (see TStatisticFileWriter::FileName).
    std::string FileName() const;
    // Bytes written to the file by the last save that wrote any.
    std::size_t LastBytesWritten() const;

private:
    void Run();

    TStatisticFileWriter Writer; // only the thread touches it
    TFailure OnFailure;

    mutable std::mutex Lock;
    std::condition_variable Wake;
    std::condition_variable Done;
    std::string Queue;
    int QueuedTasks = 0;
    unsigned long long Requested = 0; // flush requests made
    unsigned long long Served = 0;    // flush requests served
    int Unsaved = 0;                  // tasks not on disk after the last attempt
    bool Stopping = false;
    std::string Name;
    std::size_t LastBytes = 0;
    std::thread Thread;
};
