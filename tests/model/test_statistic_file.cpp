#include "support/ModelFixtures.h"

#include "model/StatisticFile.h"
#include "model/TaskStatistic.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {
using TFigures = TStatisticFile::TTaskFigures;

std::vector<TFigures> ReplayAll(const TStatisticFile& file)
{
    std::vector<TFigures> all;
    file.Replay([&](const TFigures& f) { all.push_back(f); });
    return all;
}
} // namespace

// What a session saves reads back task by task with the figures it showed.
TEST(StatisticFile, SessionReadsBackWithItsFigures)
{
    TTempFolder dir;
    TFixedUser user(dir.File("Anna"), "English");
    TTaskStatistic session(&user);
    session.SetClock([] { return 1000u; });
    std::vector<TFigures> shown;
    const auto take = [&] {
        shown.push_back({session.GetKeyCount(), session.GetErrorCount(), session.GetTaskTime(),
                         session.GetProficiency(), session.GetTempo(), session.GetStability()});
    };
    session.Reset();
    take(); // abandoned before any key
    session.Reset();
    std::uint32_t time = 1000;
    for (int i = 0; i < 20; ++i)
        session.AddKeystroke(time += 150 + (i * 37) % 90, 'a', i % 7 == 3 ? '\t' : 'a');
    take();
    session.Reset();
    session.AddKeystroke(time = 1200, ' ', ' ');
    session.AddKeystroke(time += 210, '*', '*');
    take();
    session.Save();

    TStatisticFile file;
    ASSERT_TRUE(file.Read(session.GetFileName())) << file.ErrorText();
    EXPECT_FALSE(file.Skipped());
    ASSERT_EQ(file.Tasks().size(), 3u);
    const std::vector<TFigures> replayed = ReplayAll(file);
    ASSERT_EQ(replayed.size(), shown.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(replayed[i].KeyCount, shown[i].KeyCount);
        EXPECT_EQ(replayed[i].ErrorCount, shown[i].ErrorCount);
        EXPECT_EQ(replayed[i].TaskTime, shown[i].TaskTime);
        EXPECT_EQ(replayed[i].Proficiency, shown[i].Proficiency);
        EXPECT_EQ(replayed[i].Stability, shown[i].Stability);
    }
    EXPECT_EQ(replayed[2].Tempo, shown[2].Tempo);

    TStatisticFile::TStartTime t;
    ASSERT_TRUE(TStatisticFile::ParseName(session.GetFileName(), t));
    char formatted[64];
    std::snprintf(formatted, sizeof formatted, "%04d-%02d-%02d-%02d-%02d-%02d", t.Year, t.Month,
                  t.Day, t.Hour, t.Minute, t.Second);
    EXPECT_EQ(formatted, TTaskStatistic::FormatStartTime(session.StartTime()));
}

TEST(StatisticFile, MalformedFilesNameTheLine)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem; // empty: read, with Skipped() as given
        bool skipped;
    } cases[] = {
        {"empty", "", "", true},
        {"no star first", "12\ta\ta\r\n*\r\n", "", true},
        {"LF endings", "*\n5\ta\ta\n", "", false},
        {"star only", "*\r\n", "", false},
        {"two fields", "*\r\n5\ta\r\n", "line 2: a keystroke line is not", false},
        {"empty character", "*\r\n5\ta\t\r\n", "line 2: a keystroke line is not", false},
        {"long field", "*\r\n*\r\n5\tab\tc\r\n", "line 3: a keystroke line is not", false},
        {"no number", "*\r\nx\ta\ta\r\n", "line 2: the interval \"x\" is not", false},
        {"beyond 32 bits", "*\r\n4294967296\ta\ta\r\n", "line 2: the interval \"4294967296\"",
         false},
        {"double sign", "*\r\n--5\ta\ta\r\n", "line 2: the interval \"--5\"", false},
    };
    for (const Case& c : cases) {
        TStatisticFile file;
        const bool ok = file.Parse(c.bytes, "x.stat");
        EXPECT_EQ(ok, *c.problem == 0) << c.name << ": " << file.ErrorText();
        if (ok) {
            EXPECT_EQ(file.Skipped(), c.skipped) << c.name;
        } else {
            EXPECT_NE(file.ErrorText().find("Statistics file x.stat, " + std::string(c.problem)),
                      std::string::npos)
                << c.name << ": " << file.ErrorText();
            EXPECT_TRUE(file.Tasks().empty()) << c.name;
        }
    }

    // Characters are taken by position, so a TAB typed by mistake reads back.
    TStatisticFile tabs;
    ASSERT_TRUE(tabs.Parse("*\r\n7\t\t\tx\r\n-3\ta\t\t\r\n", "t.stat")) << tabs.ErrorText();
    ASSERT_EQ(tabs.Tasks().at(0).size(), 2u);
    EXPECT_EQ(tabs.Tasks()[0][0].Expected, '\t');
    EXPECT_EQ(tabs.Tasks()[0][1].Interval, -3);
    EXPECT_EQ(tabs.Tasks()[0][1].Typed, '\t');
    // A negative interval (a hand-edited file) steps back and counts as 0.
    const std::vector<TFigures> figures = ReplayAll(tabs);
    EXPECT_EQ(figures.at(0).TaskTime, 0);

    TStatisticFile missing;
    EXPECT_FALSE(missing.Read("/nonexistent/2008-01-01-00-00-00.stat"));
}

TEST(StatisticFile, NamesSplitIntoSixNumbers)
{
    TStatisticFile::TStartTime t;
    ASSERT_TRUE(TStatisticFile::ParseName("/x/2008-03-07-09-05-01.stat", t));
    EXPECT_EQ(t.Year, 2008);
    EXPECT_EQ(t.Month, 3);
    EXPECT_EQ(t.Second, 1);
    for (const char* bad :
         {"2008-03-07-09-05.stat", "2008-03-07-09-05-01-02.stat", "a-b-c-d-e-f.stat",
          "2008--07-09-05-01.stat", "2008-03-07-09-05-1x.stat", ".stat"})
        EXPECT_FALSE(TStatisticFile::ParseName(bad, t)) << bad;
}
