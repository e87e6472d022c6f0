/*
 * Tests for a task view wrapped in a repaint spy and attached to a TTask built over the English
 * base, which is loaded once for the whole suite. Each fixture test gets a 1022-pixel-wide window,
 * a fixed random seed and a fresh task. Settle then empties the spy's paint record, so each test
 * sees only the repaints it causes. Keys go through Task->KeyPressed with a clock that moves
 * forward 150 ms per key. The tests check the view's geometry, the grabbed pixels and the
 * repainted regions, and also cover the cursor timer, saving and loading through ini files, and
 * glyph preparation while idle.
 */
#include "session/KXTaskVisualizer.h"
#include "support/RepaintSpy.h"

#include "support/TempFolder.h"

#include "common/Random.h"
#include "model/KXBase.h"
#include "model/StatisticUser.h"
#include "model/Task.h"
#include "persistence/IniOptions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A user whose folder is the test's temporary folder. SetUp fills in Folder before the task is
// built.
class TTestUser : public TStatisticUser {
public:
    std::string GetFolder() const override { return Folder; }
    std::string GetLanguage() const override { return "English"; }
    std::string Folder;
};

using TSpyTaskVisualizer = TRepaintSpy<TKXTaskVisualizer>;

// Nothing is saved unless KEXORA_SHOT_DIR is set, so screenshots are opt-in and never affect the
// result.
void SaveShot(const QImage& image, const char* name)
{
    const QString folder = qEnvironmentVariable("KEXORA_SHOT_DIR");
    if (!folder.isEmpty())
        image.save(folder + "/" + name);
}

// Builds an opaque QRgb from the colour's channels, so it can be compared directly with grabbed
// pixels.
QRgb Rgb(TColor c)
{
    return qRgb(RedOf(c), GreenOf(c), BlueOf(c));
}

// The view on a 1022-pixel strip with a task of the shipped English base.
class TaskVisualizerTest : public ::testing::Test {
protected:
    // The base is loaded once per suite. A failed load aborts the suite setup and shows the base's
    // own error text.
    static void SetUpTestSuite()
    {
        Base = new TKXBase;
        ASSERT_TRUE(Base->Load(KEXORA_SOURCE_DIR "/data/Modules/Languages/English.Base"))
            << Base->ErrorText();
    }
    static void TearDownTestSuite()
    {
        delete Base;
        Base = nullptr;
    }

    void SetUp() override
    {
        User.Folder = Dir.Path().string();
        Task = std::make_unique<TTask>(&User, Base);
        // A fixed seed gives SharedRandom the same sequence on every run from here on.
        SharedRandom().Seed(7); // after the generator has seeded it from the clock
        Window = std::make_unique<QWidget>();
        Window->resize(1022, 200);
        View = new TSpyTaskVisualizer(Window.get());
        View->setObjectName("Task");
        View->SetCharset(Base->Alphabet().Charset());
        View->AttachTask(Task.get());
        // Keeps the height the view chose for its font and sets only the 1022-pixel width.
        View->setGeometry(0, 0, 1022, View->height());
        Task->NewTask();
        View->show();
        Window->show();
        // The window must be exposed before pixels are grabbed; Settle then discards the paints
        // from the first show.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        Settle();
    }
    void TearDown() override
    {
        // The window goes first. It deletes the view, its child, while the task the view is
        // attached to still exists.
        Window.reset();
        Task.reset();
    }

    // processEvents delivers any pending paints. Clearing Painted afterwards means PaintedRegion
    // covers only later repaints.
    void Settle()
    {
        QApplication::processEvents();
        View->Painted.clear();
    }
    QRegion PaintedRegion() const { return View->PaintedRegion(); }
    std::uint8_t Expected() const
    {
        // Reads the character at the task's position, so it must not be called once the task is
        // complete.
        return static_cast<std::uint8_t>(Task->Text()[static_cast<std::size_t>(Task->Position())]);
    }
    // Always differs from Expected: 'q', or 'z' when 'q' is the expected key.
    std::uint8_t WrongKey() const { return Expected() == 'q' ? 'z' : 'q'; }
    // Each key comes 150 ms after the previous one, so the first one is stamped 1150.
    void Type(std::uint8_t ch) { Task->KeyPressed(Time += 150, ch); }
    QImage Picture() const { return View->grab().toImage(); }
    int H() const { return View->LineHeight(); }
    // Whether any pixel of the rectangle has exactly the colour.
    static bool Has(const QImage& image, const QRect& rect, TColor color)
    {
        // Clipping to the image keeps pixel() inside it. An empty intersection returns false.
        // Alpha is masked off on both sides.
        const QRect area = rect & image.rect();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (Rgb(color) & 0xFFFFFF))
                    return true;
        return false;
    }
    // Truncates, which for these positive edges matches floor. For example, 12.9 becomes 12.
    int X(double v) const { return static_cast<int>(v); }

    static TKXBase* Base;
    TTempFolder Dir;
    TTestUser User;
    std::unique_ptr<TTask> Task;
    std::unique_ptr<QWidget> Window;
    TSpyTaskVisualizer* View = nullptr;
    std::uint32_t Time = 1000;
};

TKXBase* TaskVisualizerTest::Base = nullptr;

TEST_F(TaskVisualizerTest, CharactersAreSpreadOverTheWholeWidth)
{
    const QString text = QString::fromLatin1(Task->Text().c_str());
    // The default task length of 78 characters.
    ASSERT_EQ(text.size(), 78);
    const QFontMetrics metrics(View->font());
    EXPECT_EQ(View->LineHeight(), metrics.height());
    EXPECT_EQ(View->height(), 2 * metrics.height() + 1);
    // 78 characters leave 79 gaps, one before each character and one after the last. A text 880
    // pixels wide gives (1022 - 880) / 79 ≈ 1.797.
    EXPECT_DOUBLE_EQ(View->Gap(), (1022 - metrics.horizontalAdvance(text)) / 79.0);
    EXPECT_DOUBLE_EQ(View->LeftEdge(1), View->Gap());
    // The third character's right edge is the width of three characters plus three gaps: the
    // leading gap and the two between them.
    EXPECT_DOUBLE_EQ(View->RightEdge(3), metrics.horizontalAdvance(text.left(3)) + 3 * View->Gap());
    // One gap follows the last character.
    EXPECT_NEAR(View->RightEdge(78) + View->Gap(), 1022.0, 1e-9);

    // A new width or font spreads the text again.
    View->setGeometry(0, 0, 800, View->height());
    // The old metrics still apply here because only the width changed.
    EXPECT_DOUBLE_EQ(View->Gap(), (800 - metrics.horizontalAdvance(text)) / 79.0);
    // A larger font makes the view taller: two text rows plus the one-pixel delimiter row.
    View->SetFont("Tahoma", 40);
    EXPECT_EQ(View->height(), 2 * QFontMetrics(View->font()).height() + 1);
    EXPECT_GT(View->height(), 2 * metrics.height() + 1);
}

TEST_F(TaskVisualizerTest, KeystrokeRepaintsOnlyTheCellsAroundThePosition)
{
    struct TRow {
        const char* Name;
        bool Right;
    };
    // Covers right keys, repeated wrong keys and a right key after a wrong one, since each moves
    // or keeps the position differently.
    for (const TRow& row : {TRow{"right", true}, TRow{"right", true}, TRow{"wrong", false},
                            TRow{"wrong again", false}, TRow{"right after wrong", true}}) {
        SCOPED_TRACE(row.Name);
        const QRect before = View->CurrentCells();
        Type(row.Right ? Expected() : WrongKey());
        const QRect after = View->CurrentCells();
        QApplication::processEvents();
        const QRegion painted = PaintedRegion();
        ASSERT_FALSE(painted.isEmpty());
        // Whatever was painted must lie within the cells around the old position and the new one.
        EXPECT_TRUE((painted - QRegion(before) - QRegion(after)).isEmpty());
        // The repaint must stay under an eighth of the strip, about 127 pixels.
        EXPECT_LT(painted.boundingRect().width(), 1022 / 8);
        Settle();
    }
    // A new task is drawn whole.
    Task->NewTask();
    QApplication::processEvents();
    // A new task repaints the whole view rather than cells.
    EXPECT_EQ(PaintedRegion().boundingRect(), View->rect());
}

TEST_F(TaskVisualizerTest, NewTaskShowsTheSightAndTheCursorOnTheFirstCharacter)
{
    // A strip with a gap of five pixels, so that the band's half gap shows.
    const QFontMetrics metrics(View->font());
    const int textWidth = metrics.horizontalAdvance(QString::fromLatin1(Task->Text().c_str()));
    // The width is the text width plus 79 × 5, which makes the gap exactly 5.0.
    View->setGeometry(0, 0, textWidth + 79 * 5, View->height());
    ASSERT_DOUBLE_EQ(View->Gap(), 5.0);
    const QImage image = Picture();
    SaveShot(image, "task_view_new.png");
    const int h = H();
    const double gap = View->Gap();
    // The sight runs from half a gap before the first character to half a gap after it. With gap 5
    // that starts at X(2.5) = 2.
    const int sightLeft = X(gap / 2);
    const int sightRight = X(View->RightEdge(1) + gap / 2);
    // Frame and fill of the sight, the band only over the first half gap.
    EXPECT_EQ(image.pixel(sightLeft, 0), Rgb(View->SightBorderColor));
    EXPECT_EQ(image.pixel(sightRight - 1, h - 1), Rgb(View->SightBorderColor));
    EXPECT_EQ(image.pixel(sightLeft + 1, 1), Rgb(View->SightColor));
    EXPECT_EQ(image.pixel(sightRight, 1), Rgb(View->BackgroundColor));
    // The filler band covers the first half gap, so pixels 0 and 1 are filler and pixel 2 is
    // background.
    EXPECT_EQ(image.pixel(0, h + 1), Rgb(View->FillerColor));
    EXPECT_EQ(image.pixel(1, h + 1), Rgb(View->FillerColor));
    EXPECT_EQ(image.pixel(2, h + 1), Rgb(View->BackgroundColor));
    EXPECT_EQ(image.pixel(sightRight, h + 2), Rgb(View->BackgroundColor));
    // Row h is the delimiter line between the task row and the typing row.
    EXPECT_EQ(image.pixel(500, h), Rgb(View->DelimiterColor));
    // The cursor: two rows under the first character, as wide as it.
    const QRect cursor(QPoint(X(View->LeftEdge(1)), 2 * h - 2),
                       QPoint(X(View->RightEdge(1)) - 1, 2 * h - 1));
    EXPECT_TRUE(View->CursorOn());
    EXPECT_EQ(image.pixel(cursor.center()), Rgb(View->CursorColor));
    // The row just above the cursor is background, so the cursor is exactly two rows tall.
    EXPECT_EQ(image.pixel(cursor.center().x(), 2 * h - 3), Rgb(View->BackgroundColor));
    // The lower row holds nothing but the cursor.
    EXPECT_FALSE(Has(image, QRect(sightRight, h + 1, 1022, h - 3), View->UserStringColor));
    // The text in the plain colour, the next character lighter.
    EXPECT_TRUE(Has(image, QRect(sightRight, 0, 1022, h), View->PureTaskColor));
    // Inside the sight, the next character is drawn 30 lighter than the plain task colour.
    EXPECT_TRUE(Has(image, QRect(sightLeft, 0, sightRight - sightLeft, h),
                    LighterColor(View->PureTaskColor, 30)));
}

TEST_F(TaskVisualizerTest, TypedCharactersWrongCharacterAndTheEnd)
{
    const int h = H();
    const double gap = View->Gap();
    Type(Expected());
    QImage image = Picture();
    // The first character stands on the band in both rows; the sight moved on.
    const QRect firstCell(QPoint(0, 0), QPoint(X(View->RightEdge(1) + gap / 2) - 1, 2 * h));
    EXPECT_EQ(image.pixel(0, h + 1), Rgb(View->FillerColor));
    EXPECT_TRUE(Has(image, firstCell & QRect(0, h + 1, 1022, h), View->UserStringColor));
    // The sight's border now starts where its old right end was, which is the second character.
    EXPECT_EQ(image.pixel(X(View->RightEdge(1) + gap / 2), 0), Rgb(View->SightBorderColor));

    // A wrong key: its character under the expected one, in red; the sight
    // stays.
    Type(WrongKey());
    image = Picture();
    // The second character's cell in the lower row, stopping above the two cursor rows.
    const QRect wrongCell(QPoint(X(View->RightEdge(1) + gap / 2), h + 1),
                          QPoint(X(View->RightEdge(2) + gap / 2) - 1, 2 * h - 3));
    bool red = false;
    // The search widens by 3 pixels on each side because the glyph may overhang its cell. A pixel
    // counts as red when its red channel is above 128 and its green channel is 0.
    for (int y = wrongCell.top(); y <= wrongCell.bottom(); ++y)
        for (int x = wrongCell.left() - 3; x <= wrongCell.right() + 3; ++x)
            red |= qRed(image.pixel(x, y)) > 128 && qGreen(image.pixel(x, y)) == 0;
    EXPECT_TRUE(red);
    EXPECT_EQ(image.pixel(X(View->RightEdge(1) + gap / 2), 0), Rgb(View->SightBorderColor));
    SaveShot(image, "task_view_wrong.png");

    // The right key clears the wrong character.
    Type(Expected());
    Settle();
    image = Picture();
    // After the right key, the whole lower row must be free of red.
    for (int y = h + 1; y < 2 * h; ++y)
        for (int x = 0; x < 1022; ++x)
            ASSERT_FALSE(qRed(image.pixel(x, y)) > 128 && qGreen(image.pixel(x, y)) == 0)
                << x << "," << y;

    // After the last character: no sight, no cursor, the band over all.
    Task->OnComplete = nullptr;
    // Complete is checked before each Type, so Expected never reads past the text.
    while (!Task->Complete())
        Type(Expected());
    image = Picture();
    EXPECT_FALSE(Has(image, QRect(0, 0, 1022, h), View->SightBorderColor));
    EXPECT_FALSE(Has(image, QRect(0, 2 * h - 2, 1022, 2), View->CursorColor));
    // A point near the last characters lies in the filler band once the task is done.
    EXPECT_EQ(image.pixel(X(View->RightEdge(77)), h + 1), Rgb(View->FillerColor));
}

TEST_F(TaskVisualizerTest, TaskAfterErrorsIsDrawnInTheDistortedColour)
{
    Type(WrongKey());
    Task->NewTask();
    ASSERT_TRUE(Task->Distorted());
    Settle();
    const QImage image = Picture();
    // Starts at the second character's right edge, past the sight, so only plain task text is
    // searched.
    const QRect rest(X(View->RightEdge(2)), 0, 1022, H());
    EXPECT_TRUE(Has(image, rest, 0x00CCCC));
    EXPECT_FALSE(Has(image, rest, 0xC0C0C0));
    // The typing that follows only produces a screenshot; nothing is asserted about it.
    for (int i = 0; i < 30; ++i)
        Type(Expected());
    Type(WrongKey());
    SaveShot(Picture(), "task_view_distorted_typing.png");
}

TEST_F(TaskVisualizerTest, CursorStaysOnTwoSecondsAfterAKeyThenBlinksEverySecond)
{
    Type(Expected());
    EXPECT_TRUE(View->CursorOn());
    // Right after a key the cursor timer is set to 2000 ms.
    EXPECT_EQ(View->CursorInterval(), 2000);
    QElapsedTimer clock;
    clock.start();
    Settle();
    QTRY_VERIFY_WITH_TIMEOUT(!View->CursorOn(), 4000);
    // 10 ms of slack below 2000 allows for timer granularity.
    EXPECT_GE(clock.elapsed(), 1990);
    EXPECT_EQ(View->CursorInterval(), 1000);
    // The blink repaints the cells, not the strip.
    QTRY_VERIFY_WITH_TIMEOUT(!View->Painted.empty(), 1000);
    EXPECT_TRUE((PaintedRegion() - QRegion(View->CurrentCells())).isEmpty());
    // The cursor comes back on within the next interval.
    QTRY_VERIFY_WITH_TIMEOUT(View->CursorOn(), 2000);
}

TEST_F(TaskVisualizerTest, RemembersLengthFontAndColours)
{
    const std::string file = Dir / "Profile.ini";
    WriteBytes(file, "[SessionForm]\n"
                     "Task.Length=40\n"
                     "Task.Font.Name=Arial\n"
                     "Task.Font.Height=30\n"
                     "Task.ErrorColor=$00FF00\n"
                     "Task.CursorColor=white\n");
    TIniOptions options(file, true);
    View->LoadState(options, "SessionForm");
    EXPECT_EQ(Task->Length(), 40);
    EXPECT_EQ(View->FontName(), "Arial");
    EXPECT_EQ(View->FontHeight(), 30);
    EXPECT_EQ(View->ErrorColor, 0x00FF00u);
    EXPECT_EQ(View->CursorColor, 0xFFFFFFu); // not a colour: kept
    // A colour missing from the file keeps its default.
    EXPECT_EQ(View->PureTaskColor, 0xC0C0C0u);
    EXPECT_EQ(View->height(), 2 * QFontMetrics(View->font()).height() + 1);

    const std::string saved = Dir / "Saved.ini";
    TIniOptions out(saved, true);
    View->SaveState(out, "SessionForm");
    // All fourteen keys are written, with colours as $-prefixed hex and lines ending in CRLF.
    EXPECT_EQ(ReadBytes(saved), "[SessionForm]\r\n"
                                "Task.Length=40\r\n"
                                "Task.Font.Name=Arial\r\n"
                                "Task.Font.Height=30\r\n"
                                "Task.PureTaskColor=$C0C0C0\r\n"
                                "Task.DistortedTaskColor=$00CCCC\r\n"
                                "Task.UserStringColor=$C0C0C0\r\n"
                                "Task.ErrorColor=$00FF00\r\n"
                                "Task.BackgroundColor=$000000\r\n"
                                "Task.FillerColor=$740000\r\n"
                                "Task.SightColor=$4D0000\r\n"
                                "Task.SightBorderColor=$B26666\r\n"
                                "Task.DelimiterColor=$808080\r\n"
                                "Task.CursorColor=$FFFFFF\r\n");
}

TEST_F(TaskVisualizerTest, DefaultsAreWrittenOnFirstLoad)
{
    const std::string file = Dir / "Empty.ini";
    TIniOptions options(file, true);
    View->LoadState(options, "SessionForm");
    // An empty file yields the defaults, and LoadState writes them into it.
    EXPECT_EQ(Task->Length(), 78);
    EXPECT_EQ(View->FontName(), "Tahoma");
    EXPECT_EQ(View->FontHeight(), 24);
    const std::string written = ReadBytes(file);
    EXPECT_NE(written.find("Task.Font.Height=24"), std::string::npos);
    EXPECT_NE(written.find("Task.CursorColor="), std::string::npos);
}

TEST(TaskVisualizer, WithoutTaskStartsHiddenAndDrawsAnEmptyStrip)
{
    QWidget window;
    TKXTaskVisualizer view(&window);
    // Without a task the view starts hidden inside its parent.
    EXPECT_FALSE(view.isVisibleTo(&window));
    EXPECT_EQ(view.parentWidget(), &window);
    EXPECT_EQ(view.FontName(), "Tahoma");
    EXPECT_EQ(view.height(), 2 * view.LineHeight() + 1);
    EXPECT_EQ(view.CursorInterval(), 1000);
    view.resize(300, view.height());
    const QImage image = view.grab().toImage();
    // Row 2 shows the black background, and row LineHeight shows the grey delimiter.
    EXPECT_EQ(image.pixel(10, 2), Rgb(0x000000));
    EXPECT_EQ(image.pixel(10, view.LineHeight()), Rgb(0x808080));
}

// The language's characters are shaped while the program is idle, one at a
// time, each once; a text of them then shapes nothing more.
TEST_F(TaskVisualizerTest, GlyphsArePreparedWhileIdleAndOnlyOnce)
{
    TKXTaskVisualizer view;
    std::string letters;
    // Collects every byte from 1 to 255 for which the alphabet's IndexOf is nonzero.
    for (int byte = 1; byte < 256; ++byte)
        if (Base->Alphabet().IndexOf(static_cast<std::uint8_t>(byte)) != 0)
            letters.push_back(static_cast<char>(byte));
    ASSERT_GT(letters.size(), 50u);
    view.PrepareGlyphsWhenIdle(letters);
    // Preparation is only queued. Shaping happens as the event loop goes idle, until the count
    // equals the number of letters.
    EXPECT_EQ(view.GlyphsShaped(), 0) << "nothing is shaped on the spot";
    QTRY_COMPARE(view.GlyphsShaped(), static_cast<int>(letters.size()));
    // Letters that are already shaped are not counted again, so two event-loop passes leave the
    // count unchanged.
    view.PrepareGlyphsWhenIdle("zyx");
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.GlyphsShaped(), static_cast<int>(letters.size()));
    view.AttachTask(Task.get());
    Task->NewTask();
    // Attaching the task and drawing a new task shapes nothing more, because every character of
    // its text was prepared.
    EXPECT_EQ(view.GlyphsShaped(), static_cast<int>(letters.size()))
        << "a text of prepared characters: \"" << Task->Text() << "\"";
}

} // namespace
