/*
 * Tests the statistics file reader. It splits text into tasks at "*" lines and refuses malformed
 * text, naming the kind of error and the line, counted from 1, or 0 when there is no line at all.
 * It also loads files from disk, skipping a UTF-8 byte-order mark only at the very start, and
 * checks file names of six date and time numbers. One test saves a real session through
 * TTaskStatistic, loads the file back, and replays it with ReplayTasks to check that each task's
 * figures match those shown while typing.
 */
#include "model/StatisticFile.h"
#include "model/TaskStatistic.h"
#include "support/ModelFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// One refused text with the error kind and line number Parse must report; Name also becomes the
// generated test's name.
struct TMalformedCase {
    const char* Name;
    std::string Text;
    TStatFileError Error;
    int Line;
};

class MalformedFile : public testing::TestWithParam<TMalformedCase> {};

// Parse must fail, and Error and ErrorLine must hold the reason and line; ErrorName is streamed so
// a mismatch shows the error by name.
TEST_P(MalformedFile, IsRefusedWithReasonAndLine)
{
    const TMalformedCase& c = GetParam();
    TStatisticFile reader;
    std::vector<TStatTask> tasks;
    EXPECT_FALSE(reader.Parse(c.Text, tasks));
    EXPECT_EQ(reader.Error(), c.Error) << TStatisticFile::ErrorName(reader.Error());
    EXPECT_EQ(reader.ErrorLine(), c.Line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedFile,
    testing::Values(
        TMalformedCase{"Empty", "", TStatFileError::Empty, 0},
        TMalformedCase{"NoStar", "100\ta\ta\r\n*\r\n", TStatFileError::NoTaskStart, 1},
        TMalformedCase{"BlankFirstLine", "\r\n*\r\n", TStatFileError::NoTaskStart, 1},
        TMalformedCase{"TwoFields", "*\r\n100\ta\r\n", TStatFileError::TooFewFields, 2},
        TMalformedCase{"BlankLine", "*\r\n100\ta\ta\r\n\r\n*\r\n", TStatFileError::TooFewFields, 3},
        TMalformedCase{"EmptyExpected", "*\r\n100\t\ta\r\n", TStatFileError::EmptyCharacter, 2},
        TMalformedCase{"EmptyTyped", "*\r\n100\ta\t\r\n", TStatFileError::EmptyCharacter, 2},
        TMalformedCase{"EmptyTypedMoreFields", "*\r\n100\ta\t\tb\r\n",
                       TStatFileError::EmptyCharacter, 2},
        TMalformedCase{"WordInterval", "*\r\nabc\ta\ta\r\n", TStatFileError::BadInterval, 2},
        TMalformedCase{"EmptyInterval", "*\r\n\ta\ta\r\n", TStatFileError::BadInterval, 2},
        TMalformedCase{"NegativeInterval", "*\r\n-5\ta\ta\r\n", TStatFileError::BadInterval, 2},
        TMalformedCase{"IntervalTooLarge", "*\r\n2147483648\ta\ta\r\n", TStatFileError::BadInterval,
                       2},
        TMalformedCase{"TrailingJunk", "*\r\n12x\ta\ta\r\n", TStatFileError::BadInterval, 2},
        TMalformedCase{"Beyond32Bits", "*\r\n4294967296\ta\ta\r\n", TStatFileError::BadInterval, 2},
        TMalformedCase{"DoubleSign", "*\r\n--5\ta\ta\r\n", TStatFileError::BadInterval, 2},
        TMalformedCase{"ByteOrderMarkOnly", "\xEF\xBB\xBF", TStatFileError::Empty, 0},
        TMalformedCase{"ByteOrderMarkBeforeAKeystroke",
                       "\xEF\xBB\xBF"
                       "10\ta\ta\r\n",
                       TStatFileError::NoTaskStart, 1},
        TMalformedCase{"ByteOrderMarkInsideTheFile",
                       "*\r\n\xEF\xBB\xBF"
                       "10\ta\ta\r\n",
                       TStatFileError::BadInterval, 2}),
    [](const auto& row) { return row.param.Name; });

// What a session saves reads back task by task with the figures it showed.
TEST(StatisticFile, SessionReadsBackWithItsFigures)
{
    TTempFolder dir;
    TFixedUser user(dir.File("Anna"), "English");
    TTaskStatistic session(&user);
    session.SetClock([] { return 1000u; });
    struct TFigures {
        int KeyCount, ErrorCount, TaskTime, Proficiency, Tempo;
        double Stability;
    };
    const auto figuresOf = [](const TTaskStatistic& s) {
        return TFigures{s.GetKeyCount(),    s.GetErrorCount(), s.GetTaskTime(),
                        s.GetProficiency(), s.GetTempo(),      s.GetStability()};
    };
    std::vector<TFigures> shown;
    // The first task is abandoned with no key. The second has 20 keys with intervals of 150 + (i *
    // 37) % 90, so 150 to 239 ms, and 'q' typed at i = 3, 10 and 17, which makes three errors.
    session.Reset();
    shown.push_back(figuresOf(session)); // abandoned before any key
    session.Reset();
    std::uint32_t time = 1000;
    for (int i = 0; i < 20; ++i)
        session.AddKeystroke(time += 150 + (i * 37) % 90, 'a', i % 7 == 3 ? 'q' : 'a');
    shown.push_back(figuresOf(session));
    session.Reset();
    // The third task restarts the clock at 1200 and types a blank and a '*' as characters, so the
    // file must tell a typed star from a task mark.
    session.AddKeystroke(time = 1200, ' ', ' ');
    session.AddKeystroke(time += 210, '*', '*');
    shown.push_back(figuresOf(session));
    // One save after all three tasks writes the whole session to one file, each task opened by its
    // own "*" line.
    session.Save();

    TStatisticFile reader;
    std::vector<TStatTask> tasks;
    ASSERT_TRUE(reader.Load(session.GetFileName(), tasks))
        << TStatisticFile::ErrorName(reader.Error());
    ASSERT_EQ(tasks.size(), 3u);
    std::vector<TFigures> replayed;
    // ReplayTasks calls back once per task with a statistic fed that task's keystrokes from the
    // file, so the replayed figures line up with the shown ones by index.
    ReplayTasks(tasks, [&](const TTaskStatistic& s) { replayed.push_back(figuresOf(s)); });
    ASSERT_EQ(replayed.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(replayed[i].KeyCount, shown[i].KeyCount);
        EXPECT_EQ(replayed[i].ErrorCount, shown[i].ErrorCount);
        EXPECT_EQ(replayed[i].TaskTime, shown[i].TaskTime);
        EXPECT_EQ(replayed[i].Proficiency, shown[i].Proficiency);
        // Stability is compared exactly: the same intervals must give the same double.
        EXPECT_EQ(replayed[i].Stability, shown[i].Stability);
    }
    EXPECT_EQ(replayed[2].Tempo, shown[2].Tempo);

    // The six numbers parsed from the saved file's name must format back to what FormatStartTime
    // gives for the session's start, so the name writer and the name reader agree.
    TStatFileTime t;
    ASSERT_TRUE(TStatisticFile::ParseFileName(session.GetFileName(), t));
    char formatted[64];
    std::snprintf(formatted, sizeof formatted, "%04d-%02d-%02d-%02d-%02d-%02d", t.Year, t.Month,
                  t.Day, t.Hour, t.Minute, t.Second);
    EXPECT_EQ(formatted, TTaskStatistic::FormatStartTime(session.StartTime()));
}

TEST(StatisticFile, SplitsTasksAtStarLines)
{
    // CR LF and LF line ends, a last line without an end, an abandoned task
    // (two "*" in a row), a blank as a character, bytes above 127, and only
    // the first character of a longer field.
    const std::string text = "*\r\n2350\tt\tt\r\n180\th\tj\n*\r\n*\r\n"
                             "7\t \t \r\n2147483647\t\xE9\t\xE8\r\n5\tab\tcd\tzz";
    TStatisticFile reader;
    std::vector<TStatTask> tasks;
    ASSERT_TRUE(reader.Parse(text, tasks)) << TStatisticFile::ErrorName(reader.Error());
    // Three tasks, because the two "*" lines in a row leave an empty task between them.
    ASSERT_EQ(tasks.size(), 3u);
    ASSERT_EQ(tasks[0].Keys.size(), 2u);
    EXPECT_EQ(tasks[0].Keys[0].Interval, 2350);
    EXPECT_EQ(tasks[0].Keys[1].Expected, 'h');
    EXPECT_EQ(tasks[0].Keys[1].Typed, 'j');
    EXPECT_TRUE(tasks[1].Keys.empty());
    ASSERT_EQ(tasks[2].Keys.size(), 3u);
    EXPECT_EQ(tasks[2].Keys[0].Expected, ' ');
    // 2147483647 is the largest interval the reader accepts; one more is BadInterval.
    EXPECT_EQ(tasks[2].Keys[1].Interval, 2147483647);
    // Bytes above 127 compare equal to 0xE9 and 0xE8, so the character fields hold byte values 0
    // to 255 rather than negative chars.
    EXPECT_EQ(tasks[2].Keys[1].Expected, 0xE9);
    EXPECT_EQ(tasks[2].Keys[1].Typed, 0xE8);
    // The last line has no line end and a fourth field: only the first byte of each character
    // field is kept and the extra field is ignored.
    EXPECT_EQ(tasks[2].Keys[2].Expected, 'a');
    EXPECT_EQ(tasks[2].Keys[2].Typed, 'c');
}

TEST(StatisticFile, FileEndingWithStarHasAnEmptyLastTask)
{
    TStatisticFile reader;
    std::vector<TStatTask> tasks;
    // A trailing "*" still opens a task, here an empty one, the way a session saves a task
    // abandoned before any key.
    ASSERT_TRUE(reader.Parse("*\r\n10\ta\ta\r\n*\r\n", tasks));
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_TRUE(tasks[1].Keys.empty());
}

// A file saved by an editor that puts a UTF-8 byte-order mark first reads
// as the same file without it.
TEST(StatisticFile, ByteOrderMarkBeforeTheFirstLineIsSkipped)
{
    TTempFolder dir;
    const std::string text = "*\r\n2350\tt\tt\r\n180\th\tj\r\n*\r\n";
    // The same lines are written with a mark in front, then read by Load and compared with Parse
    // of the plain text.
    WriteBytes(dir.File("2008-03-07-09-05-01.stat"), "\xEF\xBB\xBF" + text);
    TStatisticFile reader;
    std::vector<TStatTask> marked;
    ASSERT_TRUE(reader.Load(dir.File("2008-03-07-09-05-01.stat"), marked))
        << TStatisticFile::ErrorName(reader.Error());
    std::vector<TStatTask> plain;
    ASSERT_TRUE(reader.Parse(text, plain));
    ASSERT_EQ(marked.size(), plain.size());
    ASSERT_EQ(marked[0].Keys.size(), 2u);
    EXPECT_EQ(marked[0].Keys[0].Interval, 2350);
    EXPECT_EQ(marked[0].Keys[1].Typed, 'j');
    EXPECT_TRUE(marked[1].Keys.empty());
}

TEST(StatisticFile, MissingFileIsUnreadable)
{
    TStatisticFile reader;
    std::vector<TStatTask> tasks;
    EXPECT_FALSE(reader.Load("/nonexistent/2008-03-07-09-05-01.stat", tasks));
    // A file that can't be opened is Unreadable, not Empty, so a viewer can tell a missing file
    // from an empty one.
    EXPECT_EQ(reader.Error(), TStatFileError::Unreadable);
}

struct TNameCase {
    const char* Name;
    bool Valid;
};

TEST(StatisticFile, NamesAreSixNumbersOfAValidDateAndTime)
{
    // Feb 29 is valid in 2008 and 2000 but not in 2007 or 1900, which follows the century rule.
    // Months run 1 to 12, days must fit the month, hours 0 to 23 and minutes 0 to 59. A name needs
    // exactly six dash-separated numbers of digits only.
    const TNameCase cases[] = {
        {"2008-03-07-09-05-01", true},
        {"2008-02-29-23-59-59", true},
        {"2000-02-29-00-00-00", true},
        {"2007-02-29-09-05-01", false},
        {"1900-02-29-09-05-01", false},
        {"2008-04-31-09-05-01", false},
        {"2008-13-07-09-05-01", false},
        {"2008-00-07-09-05-01", false},
        {"2008-03-07-24-00-00", false},
        {"2008-03-07-09-60-00", false},
        {"2008-03-07-09-05", false},
        {"2008-03-07-09-05-01-02", false},
        {"2008--03-07-09-05", false},
        {"2008-03-07-09-05-0x", false},
        {"session", false},
        {"", false},
    };
    for (const TNameCase& c : cases) {
        TStatFileTime time;
        EXPECT_EQ(TStatisticFile::ParseName(c.Name, time), c.Valid) << c.Name;
    }
    TStatFileTime time;
    // ParseFileName takes a full path with its folders and ".stat" and parses only the base name.
    ASSERT_TRUE(TStatisticFile::ParseFileName(
        "/users/Student/English/Statistic/2008-03-07-09-05-01.stat", time));
    EXPECT_EQ(time.Year, 2008);
    EXPECT_EQ(time.Month, 3);
    EXPECT_EQ(time.Day, 7);
    EXPECT_EQ(time.Hour, 9);
    EXPECT_EQ(time.Minute, 5);
    EXPECT_EQ(time.Second, 1);
}

} // namespace
