/*
 * Checks how TStatisticFile reads statistic text and statistic file names. Parse splits text into
 * tasks at "*" lines and fills the caller's vector. On failure it returns false and keeps an error
 * kind and a line number, which Error() and ErrorLine() read afterwards. Load sets Unreadable for
 * a path it cannot open. ParseName and ParseFileName accept only six numbers that form a real date
 * and time.
 */
#include "statistics_viewer/StatisticFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One refused input: the text given to Parse, the error kind expected, and the line it should be
// reported on, counted from 1; Line is 0 for empty text.
struct TMalformedCase {
    const char* Name;
    std::string Text;
    TStatFileError Error;
    int Line;
};

class MalformedFile : public testing::TestWithParam<TMalformedCase> {};

TEST_P(MalformedFile, IsRefusedWithReasonAndLine)
{
    const TMalformedCase& c = GetParam();
    TStatisticFile reader;
    std::vector<TStatTask> tasks;
    EXPECT_FALSE(reader.Parse(c.Text, tasks));
    // ErrorName prints the kind actually found when the comparison fails.
    EXPECT_EQ(reader.Error(), c.Error) << TStatisticFile::ErrorName(reader.Error());
    EXPECT_EQ(reader.ErrorLine(), c.Line);
}

// Each row's Name becomes the test's suffix through the lambda below. "EmptyTypedMoreFields" shows
// that an empty third field is refused even when a fourth follows. "IntervalTooLarge" uses
// 2147483648, one more than the 2147483647 that the success test accepts.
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
        TMalformedCase{"TrailingJunk", "*\r\n12x\ta\ta\r\n", TStatFileError::BadInterval, 2}),
    [](const auto& row) { return row.param.Name; });

// Trace: task 0 gets two keys. The second "*" right after "*" gives the empty task 1. Task 2 takes
// a blank as a character, and its last line has no line end. That line has four fields; only 'a'
// and 'c', the first bytes of the second and third, are kept.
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
    ASSERT_EQ(tasks.size(), 3u);
    ASSERT_EQ(tasks[0].Keys.size(), 2u);
    EXPECT_EQ(tasks[0].Keys[0].Interval, 2350);
    EXPECT_EQ(tasks[0].Keys[1].Expected, 'h');
    EXPECT_EQ(tasks[0].Keys[1].Typed, 'j');
    EXPECT_TRUE(tasks[1].Keys.empty());
    ASSERT_EQ(tasks[2].Keys.size(), 3u);
    EXPECT_EQ(tasks[2].Keys[0].Expected, ' ');
    EXPECT_EQ(tasks[2].Keys[1].Interval, 2147483647);
    // Comparing with 0xE9 (233) needs the byte above 127 to read back as a non-negative value.
    EXPECT_EQ(tasks[2].Keys[1].Expected, 0xE9);
    EXPECT_EQ(tasks[2].Keys[1].Typed, 0xE8);
    EXPECT_EQ(tasks[2].Keys[2].Expected, 'a');
    EXPECT_EQ(tasks[2].Keys[2].Typed, 'c');
}

// A "*" with nothing after it still opens a task, so two tasks come back, not one.
TEST(StatisticFile, FileEndingWithStarHasAnEmptyLastTask)
{
    TStatisticFile reader;
    std::vector<TStatTask> tasks;
    ASSERT_TRUE(reader.Parse("*\r\n10\ta\ta\r\n*\r\n", tasks));
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_TRUE(tasks[1].Keys.empty());
}

TEST(StatisticFile, MissingFileIsUnreadable)
{
    TStatisticFile reader;
    std::vector<TStatTask> tasks;
    // The folder does not exist, so the error is Unreadable, not a parse error.
    EXPECT_FALSE(reader.Load("/nonexistent/2008-03-07-09-05-01.stat", tasks));
    EXPECT_EQ(reader.Error(), TStatFileError::Unreadable);
}

struct TNameCase {
    const char* Name;
    bool Valid;
};

// 2008 and 2000 are leap years. 2007 is not, and neither is 1900, which divides by 100 but not by
// 400. Hour 24 and minute 60 are out of range. Five or seven numbers, an empty part and a
// non-digit are refused.
TEST(StatisticFile, NamesAreSixNumbersOfAValidDateAndTime)
{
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
    // A full path ending in ".stat" is accepted, and its six numbers fill Year through Second in
    // order.
    TStatFileTime time;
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
