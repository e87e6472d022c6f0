#include "statistics_viewer/StatisticLoader.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A task of keys keystrokes, the first after firstInterval ms and the others
// interval ms apart; the keystrokes 2, 3, ... (errors of them) are wrong.
std::string TaskText(int keys, int errors, int interval = 200, int firstInterval = 1000)
{
    std::string text = "*\r\n";
    for (int i = 0; i < keys; ++i) {
        const char expected = static_cast<char>('a' + i % 26);
        const bool wrong = i >= 1 && i <= errors;
        text += std::to_string(i == 0 ? firstInterval : interval) + "\t" + expected + "\t" +
                (wrong ? 'X' : expected) + "\r\n";
    }
    return text;
}

std::vector<TStatTask> Parse(const std::string& text)
{
    TStatisticFile reader;
    std::vector<TStatTask> tasks;
    EXPECT_TRUE(reader.Parse(text, tasks)) << TStatisticFile::ErrorName(reader.Error());
    return tasks;
}

TStatisticLoader Replay(const std::vector<std::string>& fileTexts,
                        TAxisXMode axis = TAxisXMode::KeysPressed)
{
    TStatisticLoader loader({}, TStatRange::Overall, axis);
    for (std::size_t i = 0; i < fileTexts.size(); ++i)
        loader.ReplayFile(Parse(fileTexts[i]), 1.0e12, static_cast<int>(i));
    return loader;
}

const TColoredPoints* Points(const TPointSeriesData& series, TColor color)
{
    return series.Find(color);
}

// The worked figures of the task statistics, replayed from a file.
TEST(Replay, FiguresMatchTheSession)
{
    struct TCase {
        const char* Name;
        std::string Text;
        int Keys, Wrong, TaskTime, Proficiency, Tempo, Stability;
    };
    const TCase cases[] = {
        {"ThreeKeysOneError", "*\r\n2350\tt\tt\r\n180\th\tj\r\n260\th\th\r\n", 3, 1, 440, 68, 272,
         88},
        {"TwentyKeysTwoErrors", TaskText(20, 2), 20, 2, 3800, 240, 299, 100},
        {"EvenRhythm78Keys", TaskText(78, 0, 210), 78, 0, 77 * 210, 285, 285, 100},
        // The first stored interval is 0, so the running time is 0 at the
        // first keystroke: still the replay's own time, not a clock reading.
        {"RunningTimeZero", "*\r\n0\ta\ta\r\n100\tb\tb\r\n100\tc\tc\r\n", 3, 0, 200, 600, 599, 100},
    };
    for (const TCase& c : cases) {
        const TStatisticLoader loader = Replay({c.Text});
        ASSERT_EQ(loader.Tasks().size(), 1u) << c.Name;
        const TTaskRow& task = loader.Tasks()[0];
        EXPECT_EQ(task.Keys, c.Keys) << c.Name;
        EXPECT_EQ(task.Wrong, c.Wrong) << c.Name;
        EXPECT_EQ(task.Right, c.Keys - c.Wrong) << c.Name;
        EXPECT_EQ(task.TaskTime, c.TaskTime) << c.Name;
        EXPECT_EQ(task.Proficiency, c.Proficiency) << c.Name;
        EXPECT_EQ(task.Tempo, c.Tempo) << c.Name;
        EXPECT_EQ(task.Stability, c.Stability) << c.Name;
    }
}

TEST(Replay, OneTaskOfTwentyKeysWithTwoErrors)
{
    const TStatisticLoader loader = Replay({TaskText(20, 2)});
    const TChartData& data = loader.Chart();
    ASSERT_EQ(data.Proficiency.Count(), 1u);
    ASSERT_EQ(data.Tempo.Count(), 1u);
    ASSERT_EQ(data.Stability.Count(), 1u);
    ASSERT_EQ(data.Errors.size(), 1u);

    const TColoredPoints* proficiency = Points(data.Proficiency, 0xFFFFFF);
    ASSERT_TRUE(proficiency);
    EXPECT_EQ(proficiency->Points[0].X, 20);
    EXPECT_EQ(proficiency->Points[0].Y, 240);
    // With errors too the tempo point has the tempo's colour, as in the legend.
    const TColoredPoints* tempo = Points(data.Tempo, ChartColors::Tempo);
    ASSERT_TRUE(tempo);
    EXPECT_EQ(tempo->Points[0].X, 20);
    EXPECT_EQ(tempo->Points[0].Y, 299);
    // 2 x 100 / 79 = 2.
    EXPECT_EQ(data.Errors[0].X, 20);
    EXPECT_EQ(data.Errors[0].Y, 2);
    EXPECT_EQ(loader.Tasks()[0].ErrorShare, 2);
    // The session mark: a line from (20, 0) up to the proficiency.
    ASSERT_EQ(data.Separators.size(), 1u);
    EXPECT_EQ(data.Separators[0].X, 20);
    EXPECT_EQ(data.Separators[0].Y, 240);
    // Each trend is one run that starts at the task's own value.
    ASSERT_EQ(data.ErrorsTrend.Lines().size(), 1u);
    EXPECT_DOUBLE_EQ(data.ErrorsTrend.Lines()[0][0].Y, 2 * 100.0 / 79);
    EXPECT_EQ(data.TempoTrend.Lines()[0][0].Y, 299);
}

TEST(Replay, TaskWithTenErrors)
{
    // Ten errors, then two flawless tasks.
    const TStatisticLoader loader = Replay({TaskText(20, 10) + TaskText(20, 0) + TaskText(20, 0)});
    const TChartData& data = loader.Chart();
    // No tempo point for the task with ten errors; the next one is black
    // (darkened by 100 %), the one after lime again.
    ASSERT_EQ(data.Tempo.Count(), 2u);
    const TColoredPoints* black = Points(data.Tempo, 0x000000);
    ASSERT_TRUE(black);
    EXPECT_EQ(black->Points[0].X, 40);
    const TColoredPoints* lime = Points(data.Tempo, 0x00FF00);
    ASSERT_TRUE(lime);
    EXPECT_EQ(lime->Points[0].X, 60);
    // No proficiency point, and no trend update, for the task after it.
    ASSERT_EQ(data.Proficiency.Count(), 2u);
    ASSERT_EQ(data.ProficiencyTrend.Lines().size(), 1u);
    const auto& trend = data.ProficiencyTrend.Lines()[0];
    ASSERT_EQ(trend.size(), 2u);
    EXPECT_EQ(trend[0].X, 20);
    EXPECT_EQ(trend[1].X, 60);
    const double p1 = loader.Tasks()[0].Proficiency;
    const double p3 = loader.Tasks()[2].Proficiency;
    EXPECT_DOUBLE_EQ(trend[1].Y, 0.2 * p3 + 0.8 * p1);
    // The tempo trend takes every task.
    EXPECT_EQ(data.TempoTrend.Lines()[0].size(), 3u);
    EXPECT_EQ(loader.Tasks()[0].ErrorShare, 12); // 10 x 100 / 79
}

TEST(Replay, ProficiencyDarkensWithThePreviousTasksErrors)
{
    const TStatisticLoader loader = Replay({TaskText(20, 3) + TaskText(20, 0)});
    // The second point is white darkened by 30 %; its tempo point lime darkened by 30 %.
    EXPECT_TRUE(Points(loader.Chart().Proficiency, 0xB3B3B3));
    EXPECT_TRUE(Points(loader.Chart().Tempo, 0x00B300));
}

TEST(Replay, EmptyTaskBetweenTwoStars)
{
    const TStatisticLoader loader = Replay(
        {"*\r\n2350\tt\tt\r\n180\th\tj\r\n260\th\th\r\n*\r\n*\r\n" + TaskText(5, 0).substr(3)});
    ASSERT_EQ(loader.Tasks().size(), 3u);
    const TTaskRow& empty = loader.Tasks()[1];
    EXPECT_EQ(empty.Keys, 0);
    EXPECT_EQ(empty.Proficiency, 0);
    EXPECT_EQ(empty.Stability, 0);
    EXPECT_EQ(empty.ErrorShare, 0);
    // The tempo the statistics remember from the task before.
    EXPECT_EQ(empty.Tempo, 272);
    // Its points are at the X of the task before: no keys were pressed.
    EXPECT_EQ(empty.X, 3);
    EXPECT_EQ(loader.Chart().Stability.Count(), 3u);
}

// A task without counted intervals takes the tempo of the task before it,
// in the file before too, but never one from before the load began: every
// load of the same files gives the same figures.
TEST(Replay, ATaskWithoutIntervalsTakesTheTempoBeforeItWithinTheLoad)
{
    const std::string typed = TaskText(5, 0);
    const std::string empty = "*\r\n1500\tt\tt\r\n";
    const TStatisticLoader forward = Replay({typed, empty});
    ASSERT_EQ(forward.Tasks().size(), 2u);
    EXPECT_GT(forward.Tasks()[0].Tempo, 0);
    EXPECT_EQ(forward.Tasks()[1].Tempo, forward.Tasks()[0].Tempo);
    const TStatisticLoader backward = Replay({empty, typed});
    ASSERT_EQ(backward.Tasks().size(), 2u);
    EXPECT_EQ(backward.Tasks()[0].Tempo, 0);
}

TEST(Replay, TrendsRestartInEveryFile)
{
    const TStatisticLoader loader = Replay(
        {TaskText(20, 0, 200) + TaskText(20, 0, 300), TaskText(20, 0, 100) + TaskText(20, 0, 150)});
    const TChartData& data = loader.Chart();
    for (const TLineSeriesData* trend :
         {&data.ProficiencyTrend, &data.TempoTrend, &data.StabilityTrend, &data.ErrorsTrend}) {
        ASSERT_EQ(trend->Lines().size(), 2u);
        EXPECT_EQ(trend->Lines()[0].size(), 2u);
        EXPECT_EQ(trend->Lines()[1].size(), 2u);
    }
    // The second file's trend starts at its first task's tempo, not smoothed
    // from the first file's.
    const auto& second = data.TempoTrend.Lines()[1];
    EXPECT_EQ(second[0].X, 60);
    EXPECT_EQ(second[0].Y, loader.Tasks()[2].Tempo);
    EXPECT_DOUBLE_EQ(second[1].Y, 0.2 * loader.Tasks()[3].Tempo + 0.8 * loader.Tasks()[2].Tempo);
    // A session mark per file.
    ASSERT_EQ(data.Separators.size(), 2u);
    EXPECT_EQ(data.Separators[1].X, 60);
}

TEST(Replay, XAxisModes)
{
    const std::string text = TaskText(20, 0, 200) + TaskText(10, 0, 300);
    {
        const TStatisticLoader loader = Replay({text, text}, TAxisXMode::StudyMinutes);
        // 19 x 200 ms, then 9 x 300 ms more, then the same again.
        ASSERT_EQ(loader.Tasks().size(), 4u);
        EXPECT_DOUBLE_EQ(loader.Tasks()[0].X, 3800 / 60000.0);
        EXPECT_DOUBLE_EQ(loader.Tasks()[1].X, 6500 / 60000.0);
        EXPECT_DOUBLE_EQ(loader.Tasks()[3].X, 13000 / 60000.0);
    }
    {
        TStatisticLoader loader({}, TStatRange::Overall, TAxisXMode::DateTime);
        loader.ReplayFile(Parse(text), 1.0e12, 0);
        loader.ReplayFile(Parse(text), 2.0e12, 1);
        // Each file's own start plus its task times so far.
        EXPECT_DOUBLE_EQ(loader.Tasks()[0].X, 1.0e12 + 3800);
        EXPECT_DOUBLE_EQ(loader.Tasks()[1].X, 1.0e12 + 6500);
        EXPECT_DOUBLE_EQ(loader.Tasks()[2].X, 2.0e12 + 3800);
    }
}

class ReplayFiles : public testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string file = Folder / name;
        WriteBytes(file, text);
        return file;
    }
    TTempFolder Folder;
};

TEST_F(ReplayFiles, SortedByNameAndLastSessionLoadsOnlyTheLast)
{
    // Written out of order: the list comes sorted whatever the directory says.
    Write("2008-03-08-10-00-00.stat", TaskText(10, 0));
    Write("2008-03-07-09-05-01.stat", TaskText(20, 0) + TaskText(20, 0));
    Write("notes.txt", "not a statistics file");
    const std::vector<std::string> files = TStatisticLoader::ListFiles(Folder.Path().string());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(std::filesystem::path(files[0]).filename(), "2008-03-07-09-05-01.stat");
    EXPECT_EQ(std::filesystem::path(files[1]).filename(), "2008-03-08-10-00-00.stat");

    TStatisticLoader last(files, TStatRange::LastSession, TAxisXMode::KeysPressed);
    last.Run();
    ASSERT_EQ(last.Tasks().size(), 1u);
    EXPECT_EQ(last.Tasks()[0].File, 1);
    // The axis starts at 0 with the last session.
    EXPECT_EQ(last.Tasks()[0].X, 10);

    TStatisticLoader overall(files, TStatRange::Overall, TAxisXMode::KeysPressed);
    overall.Run();
    ASSERT_EQ(overall.Tasks().size(), 3u);
    EXPECT_EQ(overall.Tasks()[2].X, 50);
    EXPECT_EQ(overall.KeystrokeCount(), 50u);
}

TEST_F(ReplayFiles, MalformedFilesAreListedAndSkipped)
{
    Write("2008-03-01-10-00-00.stat", TaskText(10, 0));
    Write("2008-03-02-10-00-00.stat", "*\r\n100\ta\r\n");
    Write("2008-03-03-10-00-00.stat", "");
    Write("2008-03-04-10-00.stat", TaskText(10, 0));
    Write("2008-03-05-10-00-00.stat", "100\ta\ta\r\n");
    Write("2008-03-06-10-00-00.stat", "*\r\n100\ta\ta\r\n100\t\ta\r\n");
    Write("2008-03-07-10-00-00.stat", TaskText(10, 0));
    std::vector<std::string> files = TStatisticLoader::ListFiles(Folder.Path().string());
    files.push_back(Folder / "2008-03-08-10-00-00.stat"); // gone before it is read

    TStatisticLoader loader(files, TStatRange::Overall, TAxisXMode::KeysPressed);
    loader.Run();
    EXPECT_EQ(loader.FilesReplayed(), 2);
    EXPECT_EQ(loader.Tasks().size(), 2u);
    EXPECT_EQ(loader.Tasks()[1].X, 20);

    struct TExpected {
        const char* Name;
        TStatFileError Error;
        int Line;
    };
    const TExpected expected[] = {
        {"2008-03-02-10-00-00.stat", TStatFileError::TooFewFields, 2},
        {"2008-03-03-10-00-00.stat", TStatFileError::Empty, 0},
        {"2008-03-04-10-00.stat", TStatFileError::BadName, 0},
        {"2008-03-05-10-00-00.stat", TStatFileError::NoTaskStart, 1},
        {"2008-03-06-10-00-00.stat", TStatFileError::EmptyCharacter, 3},
        {"2008-03-08-10-00-00.stat", TStatFileError::Unreadable, 0},
    };
    ASSERT_EQ(loader.Skipped().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(std::filesystem::path(loader.Skipped()[i].File).filename(), expected[i].Name);
        EXPECT_EQ(loader.Skipped()[i].Error, expected[i].Error) << expected[i].Name;
        EXPECT_EQ(loader.Skipped()[i].Line, expected[i].Line) << expected[i].Name;
    }
}

TEST_F(ReplayFiles, NoFolderNoFiles)
{
    EXPECT_TRUE(TStatisticLoader::ListFiles(Folder / "missing").empty());
    TStatisticLoader loader({}, TStatRange::Overall, TAxisXMode::KeysPressed);
    EXPECT_TRUE(loader.Step(std::chrono::steady_clock::now()));
    EXPECT_EQ(loader.Progress(), 100);
    EXPECT_TRUE(loader.Tasks().empty());
}

TEST_F(ReplayFiles, StepsEndAtTheDeadlineAndReportProgress)
{
    std::vector<std::string> files;
    for (int day = 1; day <= 4; ++day)
        files.push_back(
            Write("2008-03-0" + std::to_string(day) + "-10-00-00.stat", TaskText(10, 0)));
    TStatisticLoader loader(files, TStatRange::Overall, TAxisXMode::KeysPressed);
    // A deadline already passed still does one file per step.
    EXPECT_FALSE(loader.Step(std::chrono::steady_clock::now()));
    EXPECT_EQ(loader.Progress(), 25);
    EXPECT_FALSE(loader.Step(std::chrono::steady_clock::now()));
    EXPECT_EQ(loader.Progress(), 50);
    EXPECT_TRUE(loader.Step(std::chrono::steady_clock::now() + std::chrono::hours(1)));
    EXPECT_EQ(loader.Progress(), 100);
    EXPECT_EQ(loader.Tasks().size(), 4u);
}

} // namespace
