/*
 * Drives TKXStatusBar through its setters and checks both its laid-out line and the pixels it
 * paints. Placeholders are substituted into the markup first, then the line is split into runs,
 * each with its own text, colour, styles and x position. A split mark sends the runs after it to
 * the right edge, and a negative Shift pulls that right part left when the line is too long. The
 * fixture bar is 200 pixels wide with 3-pixel margins, so the right part ends at 197.
 */
#include "session/KXStatusBar.h"
#include "support/RepaintSpy.h"

#include "platform/Fonts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The session's first line, up to its second key.
const QString SessionLineStart =
    "<color value=#EEEEEE>F1:</color>Info  <color value=#EEEEEE>F2:</color>Metronome";

// Screenshots are saved only when KEXORA_SHOT_DIR is set, so ordinary runs write no files.
void SaveShot(const QImage& image, const char* name)
{
    const QString folder = qEnvironmentVariable("KEXORA_SHOT_DIR");
    if (!folder.isEmpty())
        image.save(folder + "/" + name);
}

using TSpyStatusBar = TRepaintSpy<TKXStatusBar>;

// A 200-pixel bar as the session sets it up: Arial with a cell of 17 pixels,
// silver on black.
class StatusBarTest : public ::testing::Test {
protected:
    // The bar is a child of Window, which deletes it on teardown. setGeometry reuses the height
    // that SetFont gave (19 for a 17-pixel cell) and fixes only the width.
    void SetUp() override
    {
        Window = std::make_unique<QWidget>();
        Window->resize(1022, 40);
        Bar = new TSpyStatusBar(Window.get());
        Bar->setObjectName("StatusBar");
        Bar->SetFont("Arial", 17);
        Bar->SetFontColor(0xC0C0C0);
        Bar->SetColor(0x000000);
        Bar->setGeometry(0, 0, 200, Bar->height());
        Bar->show();
        Window->show();
    }

    // Each run as text@colour with its styles: "F1:@EEEEEE", "x@C0C0C0+b+i".
    std::vector<std::string> Runs() const
    {
        std::vector<std::string> runs;
        for (const StatusMarkup::TRun& run : Bar->LaidOutLine().Runs) {
            // The colour is printed as six upper-case hex digits padded with zeros, so 0xFF
            // becomes 0000FF. Style suffixes always come in the order b, i, u, s, which lets rows
            // compare whole strings.
            std::string text =
                run.Text.toStdString() + "@" +
                QString("%1").arg(run.Color, 6, 16, QChar('0')).toUpper().toStdString();
            if (run.Font.bold())
                text += "+b";
            if (run.Font.italic())
                text += "+i";
            if (run.Font.underline())
                text += "+u";
            if (run.Font.strikeOut())
                text += "+s";
            runs.push_back(text);
        }
        return runs;
    }
    int Advance(const QString& text) const
    {
        return QFontMetrics(Bar->font()).horizontalAdvance(text);
    }
    // Leftmost and rightmost columns (inside the frame) that are not black.
    std::pair<int, int> InkColumns(const QImage& image) const
    {
        // For each column the inner loop stops at the first non-black pixel, because only whether
        // the column has ink matters. The one-pixel frame is skipped, and both results stay -1
        // when no column has ink.
        int first = -1, last = -1;
        for (int x = 1; x < image.width() - 1; ++x)
            for (int y = 1; y < image.height() - 1; ++y)
                if ((image.pixel(x, y) & 0xFFFFFF) != 0) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }

    std::unique_ptr<QWidget> Window;
    TSpyStatusBar* Bar = nullptr;
};

TEST_F(StatusBarTest, MarkupBecomesRunsWithStylesAndColours)
{
    struct TRow {
        const char* Name;
        QString Line;
        std::vector<std::string> Runs;
    };
    // Colours keep red in the low byte: #0000FF and the short #FF both give 0x0000FF. Parsing
    // stops at the first character that is not an upper-case hex digit, so #12abc yields 0x12.
    // #abcdef, nine digits, or a tag without value leave the font colour C0C0C0.
    const TRow rows[] = {
        {"session line",
         SessionLineStart,
         {"F1:@EEEEEE", "Info  @C0C0C0", "F2:@EEEEEE", "Metronome@C0C0C0"}},
        {"styles",
         "<b>B</b><i>I</i><u>U</u><s>S</s>N",
         {"B@C0C0C0+b", "I@C0C0C0+i", "U@C0C0C0+u", "S@C0C0C0+s", "N@C0C0C0"}},
        {"styles do not nest", "<b><b>x</b>y<i><b>z", {"x@C0C0C0+b", "y@C0C0C0", "z@C0C0C0+b+i"}},
        {"digits in the colour order BBGGRR",
         "<color value=#0000FF>r<color value=#FF0000>b",
         {"r@0000FF", "b@FF0000"}},
        {"quote and blanks around the equals sign", "<color value = \"#00FF00\">g", {"g@00FF00"}},
        {"lower-case digits are no colour", "<color value=#abcdef>x", {"x@C0C0C0"}},
        {"digits up to the first lower-case letter", "<color value=#12abc>x", {"x@000012"}},
        {"colour tag without value", "<color>x<color name=#FF>y", {"x@C0C0C0", "y@C0C0C0"}},
        {"tags are case-sensitive", "<COLOR value=#FF><B>x", {"x@C0C0C0"}},
        {"nine digits are no colour", "<color value=#123456789>x", {"x@C0C0C0"}},
        {"closing colour restores the font colour",
         "<color value=#FF>a</color>b",
         {"a@0000FF", "b@C0C0C0"}},
        {"unknown tags and an open < are dropped", "a<x>b<i", {"a@C0C0C0", "b@C0C0C0"}},
        {"an open tag at the end is not drawn", "a<color value=#FF", {"a@C0C0C0"}},
        {"a > outside a tag stays and ends its run", "a>b", {"a>@C0C0C0", "b@C0C0C0"}},
        {"the cut mark in the text cuts it",
         "ab89j2iwcf82876emod02ikwmw0b029scd",
         {"ab@C0C0C0", "cd@C0C0C0"}},
        {"empty line", "", {}},
    };
    // All rows share one bar, and each setText replaces the whole line, so earlier rows leave no
    // runs behind.
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        Bar->setText(row.Line);
        EXPECT_EQ(Runs(), row.Runs);
    }
}

TEST_F(StatusBarTest, RunsFollowEachOtherFromTheMargin)
{
    // Runs follow each other from x = 3 without gaps. TotalWidth is the sum of their advances
    // without the margin, and SplitPoint -1 means the line has no split mark.
    Bar->setText(SessionLineStart);
    const StatusMarkup::TLine& line = Bar->LaidOutLine();
    ASSERT_EQ(line.Runs.size(), 4u);
    EXPECT_EQ(line.Runs[0].X, 3);
    EXPECT_EQ(line.Runs[1].X, 3 + Advance("F1:"));
    EXPECT_EQ(line.Runs[2].X, 3 + Advance("F1:") + Advance("Info  "));
    EXPECT_EQ(line.TotalWidth,
              Advance("F1:") + Advance("Info  ") + Advance("F2:") + Advance("Metronome"));
    EXPECT_EQ(line.SplitPoint, -1);

    // On the screen the key is drawn in its light grey, the word after it in
    // the font's silver.
    const QImage image = Bar->grab().toImage();
    // Returns the lightest grey in a column range over the inner rows. The second range drops one
    // column at each end so the neighbouring keys' edges cannot lift it to 0xEE.
    const auto brightest = [&](int from, int to) {
        int best = 0;
        for (int x = from; x < to; ++x)
            for (int y = 1; y < image.height() - 1; ++y)
                best = std::max(best, qGray(image.pixel(x, y)));
        return best;
    };
    EXPECT_EQ(brightest(line.Runs[0].X, line.Runs[1].X), 0xEE);
    EXPECT_EQ(brightest(line.Runs[1].X + 1, line.Runs[2].X - 1), 0xC0);
}

TEST_F(StatusBarTest, SplitMarkSendsTheRestToTheRightEdge)
{
    // With one split mark, SplitPoint is where the left part ends, at 3 plus the advance of a. The
    // right part plus Shift ends at 200 - 3 = 197.
    Bar->setText("a<space>b");
    const StatusMarkup::TLine& line = Bar->LaidOutLine();
    ASSERT_EQ(line.Runs.size(), 2u);
    EXPECT_EQ(line.Runs[0].X, 3);
    EXPECT_EQ(line.SplitPoint, 3 + Advance("a"));
    EXPECT_EQ(line.Runs[1].X + line.Runs[1].Width + line.Shift, 197);

    const QImage image = Bar->grab().toImage();
    // The painted ink agrees with the layout: it starts within the first half of a and ends within
    // the last advance of b before 197.
    const auto [first, last] = InkColumns(image);
    EXPECT_GE(first, 3);
    EXPECT_LE(first, 3 + Advance("a") / 2);
    EXPECT_LT(last, 197);
    EXPECT_GT(last, 197 - Advance("b"));

    // Only the last of two split marks counts.
    Bar->setText("a<space/>b<space>c");
    EXPECT_EQ(Bar->LaidOutLine().SplitPoint, 3 + Advance("a") + Advance("b"));
}

TEST_F(StatusBarTest, TooLongLineMovesItsRightPartLeftOverTheLeftPart)
{
    // Forty m's are wider than 200 pixels, so the right part cannot follow them. Shift goes
    // negative and pulls it left until it again ends at 197, over the left part.
    const QString left(40, QChar('m'));
    Bar->setText(left + "<space><color value=#0000FF>ii");
    const StatusMarkup::TLine& line = Bar->LaidOutLine();
    ASSERT_LT(line.Shift, 0);
    EXPECT_EQ(line.Runs[1].X + line.Runs[1].Width + line.Shift, 197);
    // The red right part ends before the right margin and covers the silver
    // left part where it lies.
    const QImage image = Bar->grab().toImage();
    // A red pixel has red and no green, while silver has green. Any green in the columns of ii
    // therefore means the left part shows through the right part.
    int lastRed = -1;
    bool silverUnderRight = false;
    for (int x = 1; x < image.width() - 1; ++x) {
        for (int y = 1; y < image.height() - 1; ++y) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) > 0 && qGreen(pixel) == 0)
                lastRed = x;
            if (x >= 197 - Advance("ii") && x < 197 && qGreen(pixel) > 0)
                silverUnderRight = true;
        }
    }
    EXPECT_LT(lastRed, 197);
    EXPECT_GT(lastRed, 197 - Advance("ii"));
    EXPECT_FALSE(silverUnderRight);
}

TEST_F(StatusBarTest, PlaceholdersAreSetReplacedAndRemoved)
{
    struct TStep {
        const char* Name;
        QString Value;
    };
    struct TRow {
        const char* Case;
        QString Line;
        std::vector<TStep> Steps;
        QString Shown;
    };
    // Names are kept case-insensitively, one entry each, and a later set takes over the spelling,
    // yet substitution matches that stored spelling exactly. Entries are replaced in stored order,
    // so [B] inside A's value is filled only when B comes later. Doubled brackets keep one pair,
    // and an empty value deletes the entry, so [HH] shows again.
    const TRow rows[] = {
        {"clock", "[HH]:[MM]", {{"HH", "09"}, {"MM", "05"}}, "09:05"},
        {"doubled brackets keep one pair",
         "Tempo [[METRONOME_TEMPO]]",
         {{"METRONOME_TEMPO", "off"}},
         "Tempo [off]"},
        {"empty value removes the entry",
         "[HH]:[MM]",
         {{"HH", "09"}, {"MM", "05"}, {"HH", ""}},
         "[HH]:05"},
        {"no entry leaves the name", "[USERNAME]!", {}, "[USERNAME]!"},
        {"names are substituted case-sensitively", "[hh]", {{"HH", "09"}}, "[hh]"},
        {"a name in other letters takes over the entry",
         "[USER] [user]",
         {{"USER", "a"}, {"user", "b"}},
         "[USER] b"},
        {"every occurrence", "[X][X] [X]", {{"X", "1"}}, "11 1"},
        {"a value naming a later entry is substituted again",
         "[A]",
         {{"A", "[B]"}, {"B", "z"}},
         "z"},
        {"but not one naming an earlier entry", "[A]", {{"B", "z"}, {"A", "[B]"}}, "[B]"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Case);
        // A fresh bar per row keeps one row's placeholders from reaching the next.
        TKXStatusBar bar;
        bar.setText(row.Line);
        for (const TStep& step : row.Steps)
            bar.setPlaceholder(step.Name, step.Value);
        EXPECT_EQ(bar.SubstitutedText(), row.Shown);
    }
}

TEST_F(StatusBarTest, PlaceholderLookupIgnoresCaseAndValuesSurviveANewLine)
{
    // Setting username after USERNAME replaces the single entry and renames it. getPlaceholder
    // finds it in any case and returns an empty string for an unknown name.
    Bar->setPlaceholder("USERNAME", "Ann");
    Bar->setPlaceholder("username", "Bob");
    EXPECT_EQ(Bar->getPlaceholder("UserName"), "Bob");
    ASSERT_EQ(Bar->Placeholders().size(), 1u);
    EXPECT_EQ(Bar->Placeholders()[0].first, "username");
    EXPECT_EQ(Bar->getPlaceholder("missing"), "");

    // Placeholders outlive setText and are substituted into each new line before the markup is
    // parsed, so the surrounding b tag styles the value.
    Bar->setText("<b>[username]</b>");
    EXPECT_EQ(Runs(), std::vector<std::string>{"Bob@C0C0C0+b"});
    Bar->setText("[username] again");
    EXPECT_EQ(Bar->SubstitutedText(), "Bob again");

    // A value may carry mark-up.
    Bar->setPlaceholder("username", "<color value=#0000FF>Red");
    EXPECT_EQ(Runs(), std::vector<std::string>{"Red again@0000FF"});

    // Bytes in the font's character set.
    Bar->SetCharset(204);
    Bar->setPlaceholderBytes("username", "\xC8\xE2\xE0\xED");
    EXPECT_EQ(Bar->getPlaceholder("username"), QString::fromUtf8("Иван"));
}

TEST_F(StatusBarTest, HeightFollowsTheFontAndTheFrameIsDrawn)
{
    // The height is the font cell plus 2 for the frame: 17 gives 19 and 30 gives 32. It shrinks
    // again when the font does.
    EXPECT_EQ(Bar->height(), 19);
    Bar->SetFont("Arial", 30);
    EXPECT_EQ(Bar->height(), 32);
    Bar->SetFont("Arial", 17);
    EXPECT_EQ(Bar->height(), 19);
    // A font set through Qt counts with its cell height.
    QFont bold = WindowsFont("Arial", 25);
    bold.setBold(true);
    Bar->setFont(bold);
    EXPECT_EQ(Bar->height(), QFontMetrics(bold).height() + 2);
    Bar->SetFont("Arial", 17);

    // The background is outlined in one black pixel, like the cleared strip
    // left of a moved right part.
    Bar->SetColor(0xFFFFFF);
    Bar->setText("a<space>b");
    const QImage image = Bar->grab().toImage();
    const int split = Bar->LaidOutLine().SplitPoint;
    const int shift = Bar->LaidOutLine().Shift;
    EXPECT_EQ(image.pixel(0, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.pixel(100, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.pixel(199, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.pixel(split, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.pixel(split + shift - 1, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(image.pixel(split + 5, 10) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(StatusBarTest, ValueChangesRepaintOnceWhenTheLoopComesBack)
{
    // Each setPlaceholder only schedules an update, so the three calls merge into one paint of the
    // whole bar when the event loop runs. A hidden bar gets no paint event.
    Bar->setText("[HH]:[MM]:[SS]");
    QApplication::processEvents();
    Bar->Painted.clear();
    Bar->setPlaceholder("HH", "10");
    Bar->setPlaceholder("MM", "11");
    Bar->setPlaceholder("SS", "12");
    QApplication::processEvents();
    ASSERT_EQ(Bar->Painted.size(), 1u);
    EXPECT_EQ(Bar->Painted[0].boundingRect(), Bar->rect());
    // Hidden, it draws nothing.
    Bar->hide();
    Bar->Painted.clear();
    Bar->setPlaceholder("SS", "13");
    QApplication::processEvents();
    EXPECT_TRUE(Bar->Painted.empty());
}

TEST_F(StatusBarTest, SessionLinesOnAFullWidthBar)
{
    const QString line0 =
        "<color value=#EEEEEE>F1:</color>Info  <color value=#EEEEEE>F2:</color>Metronome  "
        "<color value=#EEEEEE>F3:</color>Keyboard  <color value=#EEEEEE>F4:</color>Statistics  "
        "<color value=#EEEEEE>F5:</color>View  <color value=#EEEEEE>F6:</color>Change Status Bar  "
        "<color value=#EEEEEE>F10:</color>About  <color value=#EEEEEE>PgUp/PgDn:</color>Metronome "
        "Tempo [[METRONOME_TEMPO]]<space><color value=#EEEEEE>Esc:</color>Exit";
    const QString line1 =
        "<color value=#EEEEEE>[USERNAME]</color><space/>   Max Proficiency: <color "
        "value=#EEEEEE>[MAX_PROQ_CPM]</color>cpm / <color value=#EEEEEE>[MAX_PROQ_WPM]</color>wpm"
        "   Tasks Completed: <color value=#EEEEEE>[TASKS_COUNT]</color>   Chars Typed: <color "
        "value=#EEEEEE>[CHARS_COUNT]</color>   Time Spent On Tasks: <color "
        "value=#EEEEEE>[TASKS_TIME]</color>min.   <color value=#EEEEEE>[HH]:[MM]</color>";
    // The bar is widened to 1022 so both session lines fit. The placeholders are set before the
    // lines and are substituted when each line is set.
    Bar->setGeometry(0, 0, 1022, Bar->height());
    for (const auto& [name, value] : {std::pair{"USERNAME", "Ann"},
                                      {"HH", "09"},
                                      {"MM", "05"},
                                      {"TASKS_TIME", "12"},
                                      {"TASKS_COUNT", "7"},
                                      {"CHARS_COUNT", "546"},
                                      {"MAX_PROQ_CPM", "251"},
                                      {"MAX_PROQ_WPM", "45"},
                                      {"METRONOME_TEMPO", "off"}})
        Bar->setPlaceholder(name, value);
    Bar->setText(line0);
    // [[METRONOME_TEMPO]] becomes [off], and the split mark is still in the substituted text
    // because it only takes effect in the layout.
    EXPECT_TRUE(Bar->SubstitutedText().contains("Metronome Tempo [off]<space>"));
    const StatusMarkup::TLine& first = Bar->LaidOutLine();
    EXPECT_EQ(first.Runs.back().Text, "Exit");
    // Exit comes after the split mark, so it ends at the right margin, 1022 - 3.
    EXPECT_EQ(first.Runs.back().X + first.Runs.back().Width + first.Shift, 1022 - 3);
    SaveShot(Bar->grab().toImage(), "status_bar_line0.png");
    Bar->setText(line1);
    EXPECT_TRUE(Bar->SubstitutedText().endsWith("09:05</color>"));
    EXPECT_EQ(Bar->LaidOutLine().Runs.front().Text, "Ann");
    SaveShot(Bar->grab().toImage(), "status_bar_line1.png");
}

TEST_F(StatusBarTest, TextIsAPropertyForTheLanguageFile)
{
    // setProperty returns true only for a declared Qt property, which lets the language file set
    // the text under the name Text.
    EXPECT_TRUE(Bar->setProperty("Text", QString("<b>x</b>")));
    EXPECT_EQ(Bar->text(), "<b>x</b>");
    EXPECT_EQ(Runs(), std::vector<std::string>{"x@C0C0C0+b"});
}

} // namespace
