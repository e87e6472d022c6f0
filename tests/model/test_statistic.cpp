#include "support/ModelFixtures.h"

#include "model/StatisticSaver.h"
#include "model/TaskStatistic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
struct TKey {
    std::uint32_t Interval; // since the keystroke before (or the task's start)
    char Expected;
    char Typed;
};

// Replays keystrokes with explicit times, the way the statistics viewer does.
void Replay(TTaskStatistic& stat, const std::vector<TKey>& keys, std::uint32_t start = 5000)
{
    stat.SetClock([start] { return start; });
    stat.Reset();
    std::uint32_t time = start;
    for (const TKey& k : keys)
        stat.AddKeystroke(time += k.Interval, static_cast<std::uint8_t>(k.Expected),
                          static_cast<std::uint8_t>(k.Typed));
}

std::vector<TKey> Even(int n, std::uint32_t interval)
{
    return std::vector<TKey>(static_cast<std::size_t>(n), TKey{interval, 'a', 'a'});
}
} // namespace

TEST(Statistic, FiguresOfWorkedExamples)
{
    std::vector<TKey> tenAndOne = {{900, 'a', 'a'}};
    for (int i = 0; i < 9; ++i)
        tenAndOne.push_back({200, 'a', 'a'});
    tenAndOne.push_back({300, 'a', 'b'}); // ten counted intervals, 2100 ms

    struct Case {
        const char* name;
        std::vector<TKey> keys;
        int keyCount, errorCount, taskTime, tempo, proficiency;
        double stability;
    } cases[] = {
        {"t h(j) h",
         {{2350, 't', 't'}, {180, 'h', 'j'}, {260, 'h', 'h'}},
         3,
         1,
         440,
         272,
         68,
         0.8816},
        {"78 even keys at 210 ms", Even(78, 210), 78, 0, 77 * 210, 285, 285, 1.0},
        // nine intervals of 200 ms and one of 300: mean 210, deviation 30
        {"ten right, one wrong", tenAndOne, 11, 1, 2100, 285, 231, std::pow(2.0, -30.0 / 210.0)},
    };
    for (Case& c : cases) {
        TTaskStatistic stat(nullptr);
        Replay(stat, c.keys);
        EXPECT_EQ(stat.GetKeyCount(), c.keyCount) << c.name;
        EXPECT_EQ(stat.GetErrorCount(), c.errorCount) << c.name;
        EXPECT_EQ(stat.GetTaskTime(), c.taskTime) << c.name;
        EXPECT_EQ(stat.GetTempo(), c.tempo) << c.name;
        EXPECT_EQ(stat.GetProficiency(), c.proficiency) << c.name;
        EXPECT_NEAR(stat.GetStability(), c.stability, 0.0001) << c.name;
    }
}

TEST(Statistic, TaskWithoutCountedIntervalsShowsTheRememberedTempo)
{
    TTaskStatistic session(nullptr);
    Replay(session, Even(5, 250));
    const int tempo = session.GetTempo();
    EXPECT_EQ(tempo, 239);
    // Reading the tempo remembers nothing: a task left unfinished does not
    // count (each replay is a new task).
    Replay(session, {{1234, 'a', 'a'}});
    EXPECT_EQ(session.GetTempo(), 0);

    Replay(session, Even(5, 250));
    session.RememberTempo(); // the task is finished
    Replay(session, {{1234, 'a', 'a'}});
    EXPECT_EQ(session.GetKeyCount(), 1);
    EXPECT_EQ(session.GetTaskTime(), 0);
    EXPECT_EQ(session.GetProficiency(), 0);
    EXPECT_EQ(session.GetStability(), 0.0);
    EXPECT_EQ(session.GetTempo(), tempo);
    // A finished task without intervals keeps what was remembered.
    session.RememberTempo();
    EXPECT_EQ(session.RememberedTempo(), tempo);

    // Another object knows nothing of it until it is carried over.
    TTaskStatistic other(nullptr);
    Replay(other, {{1234, 'a', 'a'}});
    EXPECT_EQ(other.GetTempo(), 0);
    other.SetRememberedTempo(session.RememberedTempo());
    EXPECT_EQ(other.GetTempo(), tempo);
}

TEST(Statistic, TimeZeroReadsTheOwnClock)
{
    TTaskStatistic stat(nullptr);
    std::uint32_t now = 700;
    stat.SetClock([&now] { return now; });
    stat.Reset();
    now = 1000;
    stat.AddKeystroke(0, 'a', 'a');
    now = 1250;
    stat.AddKeystroke(0, 'b', 'b');
    EXPECT_EQ(stat.Lines(), (std::vector<std::string>{"*", "300\ta\ta", "250\tb\tb"}));
    EXPECT_EQ(stat.GetTaskTime(), 250);
}

TEST(Statistic, IntervalsAcrossTheClockWrapAndBackwardClocks)
{
    TTaskStatistic stat(nullptr);
    Replay(stat, {}, 0xFFFFFF00u);
    stat.AddKeystroke(0xFFFFFFF0u, 'a', 'a');
    stat.AddKeystroke(0x00000010u, 'b', 'b'); // 32 ms later, across the wrap
    EXPECT_EQ(stat.GetTaskTime(), 32);
    // A clock that ran backwards gives a huge unsigned interval: the file and
    // the figures both count it as 0.
    stat.AddKeystroke(0x00000008u, 'c', 'c');
    EXPECT_EQ(stat.Lines().back(), "0\tc\tc");
    EXPECT_EQ(stat.SignedIntervals().back(), 0);
    EXPECT_EQ(stat.GetTaskTime(), 32);
    stat.AddKeystroke(0x00000018u, 'd', 'x'); // and the clock goes on from there
    EXPECT_EQ(stat.Lines().back(), "16\td\tx");
    EXPECT_EQ(stat.GetTaskTime(), 48);
    EXPECT_EQ(stat.GetTempo(), static_cast<int>(60000.0 / (48.0 / 3 + 0.001)));
}

TEST(Statistic, KeyStampedBeforeTheTaskStartAndHugeSums)
{
    // The key source stamps with its own clock: a key stamped a moment before
    // the statistics' own reading at Reset is no interval of 49 days.
    TTaskStatistic stat(nullptr);
    stat.SetClock([] { return 5000u; });
    stat.Reset();
    stat.AddKeystroke(4990, 'a', 'a');
    stat.AddKeystroke(4995, 'b', 'b');
    stat.AddKeystroke(4990, 'c', 'c');
    EXPECT_EQ(stat.Lines(), (std::vector<std::string>{"*", "0\ta\ta", "5\tb\tb", "0\tc\tc"}));
    EXPECT_EQ(stat.GetTaskTime(), 5);
    EXPECT_DOUBLE_EQ(stat.GetStability(), 0.5); // intervals 5 and 0

    // Only intervals of 0: no rhythm to measure, and no 0 / 0.
    TTaskStatistic still(nullptr);
    still.SetClock([] { return 5000u; });
    still.Reset();
    for (std::uint32_t time : {5000u, 5000u, 4000u, 4000u})
        still.AddKeystroke(time, 'a', 'a');
    EXPECT_EQ(still.GetTaskTime(), 0);
    EXPECT_EQ(still.GetStability(), 0.0);
    EXPECT_EQ(still.GetProficiency(), 0);

    // Intervals that each fit but add up beyond an int: the figures stay in
    // range instead of wrapping to negative numbers.
    TTaskStatistic slow(nullptr);
    slow.SetClock([] { return 0u; });
    slow.Reset();
    std::uint32_t time = 0;
    for (int i = 0; i < 4; ++i)
        slow.AddKeystroke(time += 0x7FFFFFFFu, 'a', 'a');
    EXPECT_EQ(slow.GetTaskTime(), 2147483647);
    EXPECT_GE(slow.GetProficiency(), 0);
    EXPECT_EQ(slow.GetTempo(), 0);

    // Ten thousand keys in a millisecond: the proficiency is capped, not wrapped.
    TTaskStatistic fast(nullptr);
    fast.SetClock([] { return 0u; });
    fast.Reset();
    fast.AddKeystroke(1, 'a', 'a');
    for (int i = 0; i < 40000; ++i)
        fast.AddKeystroke(2, 'a', 'a');
    EXPECT_EQ(fast.GetTaskTime(), 1);
    EXPECT_EQ(fast.GetProficiency(), 2147483647);
}

TEST(Statistic, SessionsStartedInTheSameSecondKeepTheirOwnFiles)
{
    TTempFolder dir;
    TFixedUser user(dir.File("Anna"), "English");
    const auto start = std::chrono::system_clock::from_time_t(1700000000);
    const auto name = [&](int seconds) {
        return (std::filesystem::path(dir.File("Anna")) / "English" / "Statistic" /
                (TTaskStatistic::FormatStartTime(start + std::chrono::seconds(seconds)) + ".stat"))
            .string();
    };

    TTaskStatistic first(&user), second(&user), third(&user);
    for (TTaskStatistic* stat : {&first, &second, &third}) {
        stat->SetStartTime(start);
        stat->SetClock([] { return 0u; });
        stat->Reset();
    }
    first.AddKeystroke(100, 'a', 'a');
    first.Save();
    EXPECT_EQ(first.GetFileName(), name(0));

    // A file of another program or session one second later is also taken.
    std::ofstream(name(1), std::ios::binary) << "*\r\n";
    second.AddKeystroke(200, 'b', 'b');
    second.Save();
    EXPECT_EQ(second.GetFileName(), name(2));
    third.AddKeystroke(300, 'c', 'c');
    third.Save();
    EXPECT_EQ(third.GetFileName(), name(3));

    // Each keeps writing its own file; nobody else's is touched.
    first.AddKeystroke(150, 'd', 'd');
    first.Save();
    EXPECT_EQ(ReadBytes(name(0)), "*\r\n100\ta\ta\r\n50\td\td\r\n");
    EXPECT_EQ(ReadBytes(name(1)), "*\r\n");
    EXPECT_EQ(ReadBytes(name(2)), "*\r\n200\tb\tb\r\n");
    EXPECT_EQ(ReadBytes(name(3)), "*\r\n300\tc\tc\r\n");
}

TEST(Statistic, SavesOneCrLfFilePerSessionAtomically)
{
    TTempFolder dir;
    TFixedUser user(dir.File("Anna"), "English");
    TTaskStatistic stat(&user);
    EXPECT_EQ(stat.GetFolder(), (fs::path(dir.File("Anna")) / "English" / "Statistic").string());

    std::tm tm{};
    tm.tm_year = 2008 - 1900;
    tm.tm_mon = 2;
    tm.tm_mday = 7;
    tm.tm_hour = 9;
    tm.tm_min = 5;
    tm.tm_sec = 1;
    tm.tm_isdst = -1;
    stat.SetStartTime(std::chrono::system_clock::from_time_t(std::mktime(&tm)));
    const std::string file = stat.GetFileName();
    EXPECT_EQ(fs::path(file).filename(), "2008-03-07-09-05-01.stat");

    // The first task is abandoned before any key, the second is typed.
    stat.SetClock([] { return 100u; });
    stat.Reset();
    stat.Reset();
    stat.AddKeystroke(2450, 't', 't');
    stat.AddKeystroke(2630, 'h', 'j');
    stat.Save();
    EXPECT_EQ(ReadBytes(file), "*\r\n*\r\n2350\tt\tt\r\n180\th\tj\r\n");

    stat.AddKeystroke(2890, 'h', 'h');
    stat.Save(); // the same file, now with more lines
    EXPECT_EQ(ReadBytes(file), "*\r\n*\r\n2350\tt\tt\r\n180\th\tj\r\n260\th\th\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(stat.GetFolder()), fs::directory_iterator()), 1);
}

TEST(Statistic, SaveFailuresLoseNothing)
{
    TTempFolder dir;
    // A file where the statistics folder should be: the folder can't be made.
    std::ofstream(dir.File("Blocked")) << "x";
    TFixedUser blocked(dir.File("Blocked"), "English");
    TTaskStatistic stat(&blocked);
    stat.Reset();
    stat.AddKeystroke(0, 'a', 'a');
    const TResult failed = stat.Save();
    EXPECT_FALSE(failed);
    EXPECT_NE(failed.ErrorText().find("Statistic"), std::string::npos) << failed.ErrorText();
    EXPECT_EQ(stat.Lines().size(), 2u);

    // Saved once, then the folder turns read-only: the old file stays whole.
    TFixedUser user(dir.File("Ben"), "English");
    TTaskStatistic good(&user);
    good.SetClock([] { return 10u; });
    good.Reset();
    good.AddKeystroke(30, 'a', 'a');
    good.Save();
    const std::string before = ReadBytes(good.GetFileName());
    good.AddKeystroke(50, 'b', 'b');
    fs::permissions(good.GetFolder(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    // Root writes anyway: the failing save runs in a child process that drops
    // to an unprivileged user first.
    if (::geteuid() == 0)
        fs::permissions(dir.Path(), fs::perms::all);
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                std::_Exit(10);
            if (good.Save())
                std::_Exit(1);
            if (ReadBytes(good.GetFileName()) != before)
                std::_Exit(2);
            if (good.Lines().empty())
                std::_Exit(3);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadBytes(good.GetFileName()), before);
    fs::permissions(good.GetFolder(), fs::perms::owner_all, fs::perm_options::add);
    good.Save();
    EXPECT_EQ(ReadBytes(good.GetFileName()), before + "20\tb\tb\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(good.GetFolder()), fs::directory_iterator()), 1);

    // Without a user folder there is nowhere to save: an error to show, no
    // file, and nothing handed to a saver.
    TTaskStatistic nowhere(nullptr);
    nowhere.Reset();
    nowhere.AddKeystroke(0, 'a', 'a');
    EXPECT_EQ(nowhere.Save().ErrorText(), "Error [92ED706F]: Can't save user data!");
    TStatisticSaver saver(dir.File("Saver"), std::chrono::system_clock::now());
    EXPECT_EQ(nowhere.Save(saver).ErrorText(), "Error [92ED706F]: Can't save user data!");
    EXPECT_EQ(saver.Flush(), 0);
    EXPECT_FALSE(fs::exists(dir.File("Saver")));
}
