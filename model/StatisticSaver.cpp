/*
 * Moves the writing of a session's statistics file off the caller's thread. Save and Flush only
 * touch the queue and counters under Lock; the thread started in the constructor runs Run, which
 * takes the queue, hands it to the writer outside the lock and then publishes the outcome.
 * Requested and Served pair each Flush with a pass of Run that began after it. The destructor sets
 * Stopping and joins once a last pass leaves no queued task.
 */
#include "model/StatisticSaver.h"

#include "platform/Threads.h"

#include <utility>

TStatisticSaver::TStatisticSaver(std::string folder, TStatisticFileWriter::TTimePoint start,
                                 TFileLayer* layer)
    : Writer(folder, start, layer), Name(Writer.FileName())
{
    // Thread is the last member, so every field the lambda uses is built before it runs; Writer
    // has already copied folder, so the lambda may take it by move.
    Thread = std::thread([this, folder = std::move(folder), layer] {
        // Woken at the end of each task, the saver must not take the
        // processor from the interface thread that woke it.
        LowerThisThreadPriority();
        if (!folder.empty())
            TStatisticFileWriter::Recover(folder, layer);
        Run();
    });
}

TStatisticSaver::~TStatisticSaver()
{
    {
        const std::lock_guard<std::mutex> guard(Lock);
        Stopping = true;
    }
    Wake.notify_one();
    Thread.join();
}

void TStatisticSaver::Save(std::string lines)
{
    {
        const std::lock_guard<std::mutex> guard(Lock);
        Queue += lines;
        ++QueuedTasks;
        ++Unsaved;
    }
    Wake.notify_one();
}

int TStatisticSaver::Flush()
{
    std::unique_lock<std::mutex> guard(Lock);
    // Any pass of Run that starts after this number is taken serves it, even if nothing is queued.
    const unsigned long long request = ++Requested;
    Wake.notify_one();
    Done.wait(guard, [&] { return Served >= request; });
    return Unsaved;
}

std::string TStatisticSaver::FileName() const
{
    const std::lock_guard<std::mutex> guard(Lock);
    return Name;
}

std::size_t TStatisticSaver::LastBytesWritten() const
{
    const std::lock_guard<std::mutex> guard(Lock);
    return LastBytes;
}

void TStatisticSaver::Run()
{
    std::unique_lock<std::mutex> guard(Lock);
    while (true) {
        Wake.wait(guard, [&] { return Stopping || QueuedTasks > 0 || Requested > Served; });
        const bool stopping = Stopping;
        // Read under the lock: a flush asked for during the write below gets a later pass, since
        // Served is set only to this number.
        const unsigned long long request = Requested;
        std::string lines = std::move(Queue);
        const int tasks = QueuedTasks;
        // A moved-from string has no promised contents, so it is cleared explicitly.
        Queue.clear();
        QueuedTasks = 0;
        guard.unlock();

        // Tasks handed over together are written together.
        if (tasks > 0)
            Writer.Add(lines, tasks);
        const std::size_t bytes = Writer.PendingBytes();
        std::string error;
        const bool ok = Writer.Write(error);
        // A failure is told once per task that came; the retries of a flush
        // are answered by its result.
        if (!ok && OnFailure && tasks > 0 && !stopping)
            OnFailure(error);

        guard.lock();
        Name = Writer.FileName();
        if (ok && bytes > 0)
            LastBytes = bytes;
        // Tasks queued while the write ran are counted as unsaved too.
        Unsaved = Writer.PendingTasks() + QueuedTasks;
        Served = request;
        Done.notify_all();
        // Tasks handed over during the last write keep the loop going for one more pass before it
        // returns.
        if (stopping && QueuedTasks == 0)
            return;
    }
}
