/*
 * Tests TStatisticFileWriter and TStatisticSaver, which append the lines of each finished task to
 * a single statistics file per session. They write through a TFileLayer whose calls the tests
 * override. TFaultLayer counts each call as a step and can kill the process at a chosen step, tear
 * that step's write in half, send writes to /dev/full or make a sync fail with EIO. The tests kill
 * a child session at every step and check the file before and after Recover. They also check that
 * a failing disk keeps the pending tasks and that the saver appends only each new task's bytes.
 * Finally they check how Recover takes in or removes hidden ".tmp" leftovers.
 */
#include "common/FileLayer.h"
#include "model/StatisticFile.h"
#include "model/StatisticFileWriter.h"
#include "model/StatisticSaver.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One fixed start time for every writer, so each session here names the same file.
const auto SessionStart = std::chrono::system_clock::from_time_t(1700000000);

// The lines of one task: its mark and keys of its own intervals.
std::string TaskLines(int task, int keys)
{
    // Intervals are 100 * task + i, so each line shows which task it came from, and every fifth
    // key is typed 's' as an error. For example, TaskLines(2, 2) gives
    // "*\r\n200\ta\ta\r\n201\ta\ta\r\n".
    std::string lines = "*\r\n";
    for (int i = 0; i < keys; ++i)
        lines += std::to_string(100 * task + i) + "\ta\t" + (i % 5 == 4 ? "s" : "a") + "\r\n";
    return lines;
}

struct TFolderState {
    std::vector<fs::path> Files;  // statistics files
    std::vector<fs::path> Hidden; // everything else
};

TFolderState Look(const fs::path& folder)
{
    // The error_code keeps a missing folder from throwing: it gives an empty state, as before the
    // first save creates the folder.
    TFolderState state;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        (name.front() != '.' && entry.path().extension() == ".stat" ? state.Files : state.Hidden)
            .push_back(entry.path());
    }
    return state;
}

// A file layer that stops the program before a chosen step, as a kill would,
// or tears the write of that step in half first; and a disk that is full
// (writes go to /dev/full) or fails to force data to it.
class TFaultLayer : public TFileLayer {
public:
    // Counts every layer call, failed or not, so step numbers are the same from one run to the
    // next.
    int Steps = 0;
    int KillAt = 0; // 1-based step; 0: never
    bool Tear = false;
    bool Full = false;
    bool SyncFails = false;
    // Counts only the bytes handed to a real write; writes sent to /dev/full are not counted.
    long long BytesWritten = 0;

    int CreateNew(const std::string& path) override
    {
        return Step() ? TFileLayer::CreateNew(path) : -1;
    }
    int OpenExisting(const std::string& path) override
    {
        return Step() ? TFileLayer::OpenExisting(path) : -1;
    }
    long long Size(int fd) override { return Step() ? TFileLayer::Size(fd) : -1; }
    long long WriteAt(int fd, const char* bytes, std::size_t count, long long offset) override
    {
        // The check runs before Step increments the count, so the torn write is the step that
        // KillAt names: half its bytes reach the file, then the process dies.
        if (Tear && Steps + 1 == KillAt) {
            TFileLayer::WriteAt(fd, bytes, count / 2, offset);
            ::raise(SIGKILL);
        }
        if (!Step())
            return -1;
        if (Full) {
            // Writing to /dev/full fails with ENOSPC. errno is saved around close so the writer
            // still sees ENOSPC.
            const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
            const long long result = ::write(full, bytes, count);
            const int error = errno;
            ::close(full);
            errno = error;
            return result;
        }
        BytesWritten += static_cast<long long>(count);
        return TFileLayer::WriteAt(fd, bytes, count, offset);
    }
    int Truncate(int fd, long long size) override
    {
        return Step() ? TFileLayer::Truncate(fd, size) : -1;
    }
    int Sync(int fd) override
    {
        if (!Step())
            return -1;
        if (SyncFails) {
            // The sync still counts as a step, then reports EIO as if the data did not reach the
            // disk.
            errno = EIO;
            return -1;
        }
        return TFileLayer::Sync(fd);
    }
    int Close(int fd) override { return Step() ? TFileLayer::Close(fd) : -1; }
    int Link(const std::string& a, const std::string& b) override
    {
        return Step() ? TFileLayer::Link(a, b) : -1;
    }
    int Rename(const std::string& a, const std::string& b) override
    {
        return Step() ? TFileLayer::Rename(a, b) : -1;
    }
    int Remove(const std::string& path) override { return Step() ? TFileLayer::Remove(path) : -1; }
    int SyncFolder(const std::string& folder) override
    {
        return Step() ? TFileLayer::SyncFolder(folder) : -1;
    }

private:
    // Raises SIGKILL when the count reaches KillAt. Otherwise it returns true, so the wrapped call
    // goes through to the real layer.
    bool Step()
    {
        if (++Steps == KillAt)
            ::raise(SIGKILL);
        return true;
    }
};

// Three saves, the last one larger than a page of the disk.
const std::vector<std::string> Tasks = {TaskLines(1, 8), TaskLines(2, 8), TaskLines(3, 400)};

// A session in a child process, killed at the given step; returns how many
// of its saves had completed.
int RunKilledSession(const fs::path& folder, int killAt, bool tear)
{
    // The child writes one '+' after each save that completes. The parent counts these until end
    // of file, which comes when the child exits or is killed, so the count is the number of saves
    // finished before the kill. Returns -1 only if the pipe can't be made.
    int progress[2];
    if (::pipe(progress) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(progress[0]);
        // The layer lives only in the child, so each run counts its steps from zero.
        TFaultLayer layer;
        layer.KillAt = killAt;
        layer.Tear = tear;
        TStatisticFileWriter writer(folder.string(), SessionStart, &layer);
        for (const std::string& task : Tasks) {
            writer.Add(task);
            std::string error;
            // A save that reports failure ends the child with code 3, so no later task is
            // attempted and the count stays at the saves that completed.
            if (!writer.Write(error) || ::write(progress[1], "+", 1) != 1)
                ::_exit(3);
        }
        ::_exit(0);
    }
    ::close(progress[1]);
    int saved = 0;
    char c;
    while (::read(progress[0], &c, 1) == 1)
        ++saved;
    ::close(progress[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return saved;
}

} // namespace

TEST(StatisticWriter, AKillAtAnyStepLeavesWholeLinesAndEveryCompletedTask)
{
    std::string all;
    for (const std::string& task : Tasks)
        all += task;

    // How many steps a whole session takes, and which ones write.
    TTempFolder counting;
    // A run with no kill counts how many steps a whole session takes, and its file and parse give
    // the reference text.
    TFaultLayer counter;
    TStatisticFileWriter writer(counting.File("Statistic"), SessionStart, &counter);
    for (const std::string& task : Tasks) {
        writer.Add(task);
        std::string error;
        ASSERT_TRUE(writer.Write(error)) << error;
    }
    ASSERT_EQ(ReadBytes(writer.FileName()), all);
    const int steps = counter.Steps;
    std::vector<TStatTask> original;
    ASSERT_TRUE(TStatisticFile().Parse(all, original));

    // Killing at steps + 1 never fires, so the last run is a session that completes. Every step is
    // tried both cleanly and with a torn write.
    for (int killAt = 1; killAt <= steps + 1; ++killAt) {
        for (const bool tear : {false, true}) {
            SCOPED_TRACE("killed at step " + std::to_string(killAt) + (tear ? ", torn" : ""));
            TTempFolder dir;
            const fs::path folder = dir.Path() / "Statistic";
            const int saved = RunKilledSession(folder, killAt, tear);
            ASSERT_GE(saved, 0);
            std::string done;
            for (int i = 0; i < saved; ++i)
                done += Tasks[static_cast<std::size_t>(i)];

            const auto check = [&](const char* when) {
                SCOPED_TRACE(when);
                const TFolderState state = Look(folder);
                // Never two statistics files, and after any completed save exactly one.
                ASSERT_LE(state.Files.size(), 1u);
                if (saved > 0) {
                    ASSERT_EQ(state.Files.size(), 1u);
                }
                if (state.Files.empty())
                    return;
                const std::string text = ReadBytes(state.Files[0]);
                EXPECT_FALSE(text.empty()) << "an empty file in place of the data";
                // Every completed task is there, and nothing but what was saved.
                EXPECT_EQ(text.compare(0, done.size(), done), 0);
                EXPECT_GE(text.size(), done.size());
                EXPECT_EQ(all.compare(0, text.size(), text), 0);
                // The reader counts whole lines only.
                TStatisticFile reader;
                std::vector<TStatTask> read;
                ASSERT_TRUE(reader.Parse(text, read)) << TStatisticFile::ErrorName(reader.Error());
                ASSERT_LE(read.size(), original.size());
                for (std::size_t t = 0; t < read.size(); ++t) {
                    // Only whole lines are read back, so each read task has at most the original's
                    // keys, and those keys match it.
                    ASSERT_LE(read[t].Keys.size(), original[t].Keys.size());
                    for (std::size_t k = 0; k < read[t].Keys.size(); ++k) {
                        EXPECT_EQ(read[t].Keys[k].Interval, original[t].Keys[k].Interval);
                        EXPECT_EQ(read[t].Keys[k].Typed, original[t].Keys[k].Typed);
                    }
                }
                // Without a torn write the file always ends on a whole line; a torn write may
                // leave half a line, which the reader must skip.
                if (!tear) {
                    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
                }
            };
            check("as the kill left it");
            // The next session takes in what a killed one left hidden.
            TStatisticFileWriter::Recover(folder.string(), nullptr, std::chrono::seconds(0));
            check("after recovery");
            // After recovery, no hidden leftover may remain in the folder.
            EXPECT_TRUE(Look(folder).Hidden.empty());
        }
    }
}

TEST(StatisticWriter, AFullDiskKeepsTheLinesForTheNextSave)
{
    struct TRow {
        const char* Name;
        bool WhileCreating; // the first save fails, not a later one
        bool SyncFails;     // the data does not reach the disk, rather than no space
    };
    const TRow rows[] = {
        {"NoSpaceForTheFirstSave", true, false},
        {"NoSpaceForALaterSave", false, false},
        {"DataNotForcedOnTheFirstSave", true, true},
        {"DataNotForcedOnALaterSave", false, true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TTempFolder dir;
        const fs::path folder = dir.Path() / "Statistic";
        TFaultLayer disk;
        TStatisticFileWriter writer(folder.string(), SessionStart, &disk);
        // Switches on whichever fault the row tests: a full disk or a failing sync.
        const auto fail = [&](bool on) { (row.SyncFails ? disk.SyncFails : disk.Full) = on; };
        std::string error;
        writer.Add(Tasks[0]);
        fail(row.WhileCreating);
        // The first save fails only in rows where the fault is on while the file is created.
        EXPECT_EQ(writer.Write(error), !row.WhileCreating);
        fail(true);
        writer.Add(Tasks[1]);
        error.clear();
        EXPECT_FALSE(writer.Write(error));
        EXPECT_NE(error.find(row.SyncFails ? std::strerror(EIO) : std::strerror(ENOSPC)),
                  std::string::npos)
            << error;
        // Tasks whose save failed are kept: both when the first save failed, and only the second
        // otherwise.
        EXPECT_EQ(writer.PendingTasks(), row.WhileCreating ? 2 : 1);
        // What is on disk is what the last save that succeeded left.
        const TFolderState state = Look(folder);
        // A failed save leaves no hidden temporary file behind, and the file holds only what the
        // last successful save wrote.
        EXPECT_TRUE(state.Hidden.empty());
        if (row.WhileCreating) {
            EXPECT_TRUE(state.Files.empty());
        } else {
            ASSERT_EQ(state.Files.size(), 1u);
            EXPECT_EQ(ReadBytes(state.Files[0]), Tasks[0]);
        }

        // Space again: the next save writes everything kept.
        fail(false);
        writer.Add(Tasks[2]);
        // Once the fault is gone, one save writes every kept task in order, followed by the new
        // one.
        EXPECT_TRUE(writer.Write(error)) << error;
        EXPECT_EQ(writer.PendingTasks(), 0);
        EXPECT_EQ(ReadBytes(writer.FileName()), Tasks[0] + Tasks[1] + Tasks[2]);
        EXPECT_EQ(Look(folder).Files.size(), 1u);
        EXPECT_TRUE(Look(folder).Hidden.empty());
    }
}

TEST(StatisticWriter, TheSaverWritesEachTaskOnceAndCountsWhatIsNotSaved)
{
    TTempFolder dir;
    const fs::path folder = dir.Path() / "Statistic";
    TFaultLayer disk;
    // The disk is full from the start, so no file can be made until it is cleared.
    disk.Full = true;
    std::vector<std::string> failures;
    std::string expected;
    {
        TStatisticSaver saver(folder.string(), SessionStart, &disk);
        saver.SetFailureHandler([&](const std::string& message) { failures.push_back(message); });
        saver.Save(Tasks[0]);
        saver.Save(Tasks[1]);
        // Flush returns how many handed-over tasks are still unsaved; the failure message names
        // the folder.
        EXPECT_EQ(saver.Flush(), 2);
        EXPECT_EQ(saver.Flush(), 2); // each flush tries once more, quietly
        ASSERT_FALSE(failures.empty());
        EXPECT_LE(failures.size(), 2u);
        EXPECT_NE(failures[0].find(folder.string()), std::string::npos) << failures[0];
        EXPECT_TRUE(Look(folder).Files.empty());

        disk.Full = false;
        EXPECT_EQ(saver.Flush(), 0);
        EXPECT_EQ(ReadBytes(saver.FileName()), Tasks[0] + Tasks[1]);

        // From then on each save writes its own task's lines, however long
        // the session has been.
        expected = Tasks[0] + Tasks[1];
        // Each of these 36 saves of 78 keys must write exactly its own task's bytes. BytesWritten
        // shows the file is appended to, not rewritten, however large it has grown.
        for (int task = 4; task < 40; ++task) {
            const std::string lines = TaskLines(task, 78);
            expected += lines;
            const long long before = disk.BytesWritten;
            saver.Save(lines);
            EXPECT_EQ(saver.Flush(), 0);
            EXPECT_EQ(disk.BytesWritten - before, static_cast<long long>(lines.size()));
            EXPECT_EQ(saver.LastBytesWritten(), lines.size());
        }
        // Handed over without waiting: the saver's end writes it.
        saver.Save(Tasks[2]);
        expected += Tasks[2];
    }
    // When the saver's scope has ended, the one file holds every task, including the last one
    // handed over without a flush.
    const TFolderState state = Look(folder);
    ASSERT_EQ(state.Files.size(), 1u);
    EXPECT_EQ(ReadBytes(state.Files[0]), expected);
}

TEST(StatisticWriter, LeftoversOfAKilledSaveAreTakenInOrRemoved)
{
    const std::string one = Tasks[0];
    const std::string two = Tasks[0] + Tasks[1];
    struct TRow {
        const char* Name;
        // A null Stored means no statistics file exists before Recover runs.
        const char* Stored; // null: no statistics file
        std::string StoredText;
        std::string Hidden;
        std::string After; // the statistics file afterwards
        bool Young = false;
    };
    // A hidden file is taken in only when it holds more whole lines and begins with the stored
    // text, and a torn last line is cut off. Any hidden file that holds less, the same, other text
    // or no statistics is removed. A hidden file with a fresh modification time is left in place,
    // since a running session may still be writing it.
    const TRow rows[] = {
        {"NoFileYet", nullptr, "", one, one},
        {"EmptyFileLeftByTheFirstSave", "", "", one, one},
        {"OlderFile", "", one, two, two},
        {"TornHiddenFileCutToWholeLines", "", "", one + "123\ta", one},
        {"HiddenFileHoldsLess", "", two, one, two},
        {"HiddenFileHoldsTheSame", "", two, two, two},
        {"HiddenFileOfAnotherText", "", one, "*\r\n9\tz\tz\r\n" + one, one},
        {"NotAStatisticsFile", nullptr, "", "junk\r\n", ""},
        {"JustWrittenBySessionRunningNow", "", "", one, "", true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TTempFolder dir;
        const fs::path target = dir.Path() / "2023-11-14-22-13-20.stat";
        // The hidden name is a dot, the statistics file's name, a tag and ".tmp". The three other
        // names don't fit that pattern for this file, so Recover must leave their contents alone.
        const fs::path hidden = dir.Path() / ".2023-11-14-22-13-20.stat.5e1f3a-0-0.tmp";
        const fs::path others[] = {dir.Path() / ".hidden", dir.Path() / "x.stat.tmp",
                                   dir.Path() / ".x.txt.5e1f3a-0-0.tmp"};
        if (row.Stored)
            std::ofstream(target, std::ios::binary) << row.StoredText;
        std::ofstream(hidden, std::ios::binary) << row.Hidden;
        for (const fs::path& other : others)
            std::ofstream(other, std::ios::binary) << one;
        if (!row.Young)
            fs::last_write_time(hidden, fs::file_time_type::clock::now() - std::chrono::minutes(1));

        const int taken = TStatisticFileWriter::Recover(dir.Path().string());
        // Recover counts a hidden file as taken only when the statistics file grew from it.
        EXPECT_EQ(taken, row.After.size() > row.StoredText.size() ? 1 : 0);
        EXPECT_EQ(ReadBytes(target), row.After);
        EXPECT_EQ(fs::exists(hidden), row.Young);
        for (const fs::path& other : others)
            EXPECT_EQ(ReadBytes(other), one) << other;
    }
}
