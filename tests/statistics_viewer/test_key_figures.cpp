/*
 * Checks the per-key figures that TKeyStatistics gathers, both from a parsed two-task file
 * replayed through TStatisticLoader and from direct Add calls. The first test verifies counts,
 * mean intervals, error rates, the listing order and the substitute ranking. The second checks
 * that TypedInstead sorts by frequency and stops at its limit.
 */
#include "statistics_viewer/StatisticLoader.h"

#include <gtest/gtest.h>

namespace {

// Two tasks whose per-key counts and intervals are known:
//   task 1: t(first, 1500) h(200) e(300) x for e(250) e(100)
//   task 2: e(first, 900) t(400) h(240) y for h(50) x for h(60) h(360)
const char* const File = "*\r\n"
                         "1500\tt\tt\r\n"
                         "200\th\th\r\n"
                         "300\te\te\r\n"
                         "250\te\tx\r\n"
                         "100\te\te\r\n"
                         "*\r\n"
                         "900\te\te\r\n"
                         "400\tt\tt\r\n"
                         "240\th\th\r\n"
                         "50\th\ty\r\n"
                         "60\th\tx\r\n"
                         "360\th\th\r\n";

TEST(KeyFigures, CountsIntervalsAndSubstitutes)
{
    TStatisticFile reader;
    std::vector<TStatTask> tasks;
    ASSERT_TRUE(reader.Parse(File, tasks));
    // No file list is given, so the tasks are fed in through ReplayFile instead of Run.
    TStatisticLoader loader({}, TStatRange::Overall, TAxisXMode::KeysPressed);
    loader.ReplayFile(tasks, 0, 0);
    const TKeyStatistics& keys = loader.Keys();

    struct TRow {
        char Character;
        std::uint64_t Expected, Mistyped, TimedRight;
        double MeanInterval, ErrorRate;
    };
    // The first keystroke of a task is counted but never timed.
    const TRow rows[] = {
        {'t', 2, 0, 1, 400, 0.0},
        {'h', 5, 2, 3, (200 + 240 + 360) / 3.0, 0.4},
        {'e', 4, 1, 2, (300 + 100) / 2.0, 0.25},
    };
    // Traced for 'h': it is expected 5 times, 2 of them mistyped (as y and x), so the error rate
    // is 2/5 = 0.4. Only its right strokes 200, 240 and 360 are timed. For 'e', the 900 ms stroke
    // opens task 2, so it is not timed.
    for (const TRow& row : rows) {
        const TKeyFigures figures = keys.Figures(static_cast<std::uint8_t>(row.Character));
        EXPECT_EQ(figures.Expected, row.Expected) << row.Character;
        EXPECT_EQ(figures.Mistyped, row.Mistyped) << row.Character;
        EXPECT_EQ(figures.TimedRight, row.TimedRight) << row.Character;
        EXPECT_DOUBLE_EQ(figures.MeanInterval(), row.MeanInterval) << row.Character;
        EXPECT_DOUBLE_EQ(figures.ErrorRate(), row.ErrorRate) << row.Character;
    }
    // Only expected characters are listed, in byte order.
    const std::vector<TKeyFigures> all = keys.All();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].Character, 'e');
    EXPECT_EQ(all[2].Character, 't');
    // 'x' was only ever typed, never expected, so it gets zero counts and a mean interval of 0.
    EXPECT_EQ(keys.Figures('x').Expected, 0u);
    EXPECT_EQ(keys.Figures('x').MeanInterval(), 0.0);

    // 'y' and 'x' each replaced 'h' once, so they are ordered by byte.
    const auto instead = keys.TypedInstead('h', 3);
    ASSERT_EQ(instead.size(), 2u);
    EXPECT_EQ(instead[0].first, 'x'); // ties: lower byte first
    EXPECT_EQ(instead[1].first, 'y');
    EXPECT_EQ(instead[0].second, 1u);
    // 't' was never mistyped, so it has no substitutes.
    EXPECT_TRUE(keys.TypedInstead('t', 3).empty());
}

TEST(KeyFigures, MostFrequentSubstituteFirstAndLimit)
{
    TKeyStatistics keys;
    for (int i = 0; i < 3; ++i)
        keys.Add('a', 's', 100, true);
    keys.Add('a', 'q', 100, true);
    for (int i = 0; i < 2; ++i)
        keys.Add('a', 'z', 100, true);
    keys.Add('a', 'w', 100, true);
    // With a limit of 3, one of the single-count substitutes 'q' and 'w' is dropped, and the lower
    // byte 'q' is kept.
    const auto instead = keys.TypedInstead('a', 3);
    ASSERT_EQ(instead.size(), 3u);
    EXPECT_EQ(instead[0], std::make_pair(std::uint8_t('s'), std::uint64_t(3)));
    EXPECT_EQ(instead[1], std::make_pair(std::uint8_t('z'), std::uint64_t(2)));
    EXPECT_EQ(instead[2].first, 'q');
}

} // namespace
