/*
 * Checks the pure geometry helpers of SessionLayout with table-driven cases. The cases cover which
 * monitor a window is fitted to, where a 1024 x 768 work area sits on a screen of a given size,
 * and how the task view, statistics panel and keyboard are placed in the two workspaces. They also
 * cover how stored monitor positions are stepped and clamped.
 */
#include "session/SessionLayout.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

using namespace SessionLayout;

TEST(SessionLayout, WindowFillsTheMonitorHoldingItsCorner)
{
    // Two monitors side by side. A window takes the whole monitor that holds its top-left corner,
    // and x = 1920 already lies on the second, so a monitor includes its left edge but not its
    // right.
    const std::vector<QRect> monitors = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1024, 768)};
    struct TRow {
        const char* Name;
        QRect Window;
        QRect Expected;
    } rows[] = {
        {"start point on the first", QRect(InitialLeft, InitialTop, 10, 10), monitors[0]},
        {"corner on the second", QRect(2000, 100, 10, 10), monitors[1]},
        {"right edge belongs to the next", QRect(1920, 0, 10, 10), monitors[1]},
        {"below every monitor: kept", QRect(100, 2000, 50, 60), QRect(100, 2000, 50, 60)},
        {"left of every monitor: kept", QRect(-5, 10, 50, 60), QRect(-5, 10, 50, 60)},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // A corner outside every monitor, or an empty monitor list, leaves the window as it was.
        EXPECT_EQ(FitToMonitor(row.Window, monitors), row.Expected);
    }
    EXPECT_EQ(FitToMonitor(QRect(1, 2, 3, 4), {}), QRect(1, 2, 3, 4));
}

TEST(SessionLayout, WorkAreaPlacement)
{
    // Positions -1, 0 and 1 put the work area at the top, centre and bottom of the screen, and any
    // other position gives no top. Left is always centred. For example, height 1024 gives 128 at
    // position 0 and 1024 - 768 = 256 at position 1, and width 800 gives (800 - 1024) / 2 = -112.
    struct TRow {
        int Position;
        int Width, Height;
        std::optional<int> Top;
        int Left;
    } rows[] = {
        {-1, 1280, 1024, 0, 128},
        {0, 1280, 1024, 128, 128},
        {1, 1280, 1024, 256, 128},
        {-1, 1024, 768, 0, 0},
        {0, 1024, 768, 0, 0},
        {1, 1024, 768, 0, 0},
        // A screen smaller than the work area: negative, cut off on both sides.
        {0, 800, 600, -84, -112},
        {1, 800, 600, -168, -112},
        {-1, 800, 600, 0, -112},
        // Odd differences truncate toward zero.
        {0, 1025, 769, 0, 0},
        {0, 1023, 767, 0, 0},
        {5, 1280, 1024, std::nullopt, 128},
        {-2, 1280, 1024, std::nullopt, 128},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.Position << " " << row.Width << "x" << row.Height);
        EXPECT_EQ(WorkAreaTop(row.Position, row.Height), row.Top);
        EXPECT_EQ(WorkAreaLeft(row.Width), row.Left);
    }
}

TEST(SessionLayout, TheTwoWorkspaces)
{
    // A task view 65 high, a statistics panel 150 x 120, a keyboard 903 x 281.
    TControls c{QRect(5, 5, 100, 65), QRect(7, 7, 150, 120), QRect(9, 9, 903, 281)};
    // Workspace 0 centres the task line on 256 (224 = 256 - 32) and the keyboard across 1022. It
    // gives the panel and the keyboard the same 52-pixel gap above and below the task line.
    ArrangeWorkspace0(c);
    EXPECT_EQ(c.Task, QRect(0, 224, 1022, 65));    // 256 - 65 / 2
    EXPECT_EQ(c.Keyboard.left(), 59);              // (1022 - 903) / 2
    EXPECT_EQ(c.Statistic.left(), 59 + 903 - 150); // right edges aligned
    EXPECT_EQ(c.Statistic.top(), (224 - 120) / 2); // centred above the task line
    EXPECT_EQ(c.Keyboard.top(), 224 + 65 + 52);    // same gap below the task line
    EXPECT_EQ(c.Statistic.size(), QSize(150, 120));
    EXPECT_EQ(c.Keyboard.size(), QSize(903, 281));

    // Workspace 1 moves the task line to the top and centres the keyboard in 766: (766 - 281) / 2
    // = 242. The panel is centred between 65 and 242, at 65 + 57 / 2 = 93.
    ArrangeWorkspace1(c);
    EXPECT_EQ(c.Task, QRect(0, 0, 1022, 65));
    EXPECT_EQ(c.Keyboard.topLeft(), QPoint(59, (766 - 281) / 2));
    EXPECT_EQ(c.Statistic.left(), 59 + 903 - 150);
    EXPECT_EQ(c.Statistic.top(), 65 + (242 - 65 - 120) / 2);
}

TEST(SessionLayout, ArrowsAndF5BringStoredValuesIntoRange)
{
    // Values outside -1..1 are not stepped but brought to the nearer end: 5 and INT_MAX give 1
    // both ways, and -2 gives -1 both ways. The rows include both int extremes.
    struct TRow {
        int From, Up, Down, Change;
    } rows[] = {
        {-1, -1, 0, 0},   {0, -1, 1, 1},   {1, 0, 1, 0},       {5, 1, 1, 0},
        {-2, -1, -1, -1}, {-3, -1, -1, 0}, {INT_MAX, 1, 1, 0}, {INT_MIN, -1, -1, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.From);
        EXPECT_EQ(MonitorUp(row.From), row.Up);
        EXPECT_EQ(MonitorDown(row.From), row.Down);
        EXPECT_EQ(ChangeWorkspace(row.From), row.Change);
    }
    // Up three times from the centre, then down twice.
    int p = 0;
    // Up stays at -1 however often it is pressed, and Down then walks back through 0 to 1.
    for (int expected : {-1, -1, -1})
        EXPECT_EQ(p = MonitorUp(p), expected);
    for (int expected : {0, 1})
        EXPECT_EQ(p = MonitorDown(p), expected);
}

} // namespace
