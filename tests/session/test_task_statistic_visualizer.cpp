/*
 * Tests TKXTaskStatisticVisualizer, a panel that turns a task's figures into four caption and
 * value lines: proficiency, tempo, stability and errors. Figures arrive either directly through
 * ShowFigures or, after AttachTask, from the attached task when UpdateAndShow runs. The average
 * word length converts characters per minute into words per minute. Further tests check layout and
 * colours in pixels, colour settings in an ini file, and captions taken from a language file
 * through TMultilangForm.
 */
#include "session/KXTaskStatisticVisualizer.h"

#include "support/TempFolder.h"

#include "common/Random.h"
#include "model/KXBase.h"
#include "model/StatisticUser.h"
#include "model/Task.h"
#include "persistence/IniOptions.h"
#include "ui/MultilangForm.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// A statistic user without a stored profile: GetFolder returns whatever folder the test puts in
// Folder.
class TTestUser : public TStatisticUser {
public:
    std::string GetFolder() const override { return Folder; }
    std::string GetLanguage() const override { return "English"; }
    std::string Folder;
};

void SaveShot(const QImage& image, const char* name)
{
    const QString folder = qEnvironmentVariable("KEXORA_SHOT_DIR");
    if (!folder.isEmpty())
        image.save(folder + "/" + name);
}

TEST(TaskStatisticVisualizer, FiguresBecomeTheRowsTexts)
{
    struct TRow {
        const char* Case;
        TTaskFigures Figures;
        double WordLength;
        const char* Proficiency;
        const char* Tempo;
        const char* Stability;
        const char* Errors;
    };
    // Figures are proficiency, tempo, stability, error count and error base. The error percentage
    // truncates count / base, so 3 / 75 is 4% and 1 / 77 is 1%, and a base of zero or below prints
    // -%. Words per minute truncate proficiency / length, so 180 / 5.5 = 32.7 gives 32. A length
    // of zero, below zero or tiny counts as 1, and one above 20 counts as 20 (120 / 20 = 6).
    const TRow rows[] = {
        {"78 characters, 3 errors: the base is the right keys minus the wrong",
         {200, 250, 0.5, 3, 75},
         1.0,
         "200cpm/200wpm",
         "250bpm",
         "50%",
         "3 (4%)"},
        {"no errors", {150, 160, 0.9, 0, 78}, 1.0, "150cpm/150wpm", "160bpm", "90%", "0 (0%)"},
        {"stability and words per minute truncate",
         {180, 190, 0.876, 1, 77},
         5.5,
         "180cpm/32wpm",
         "190bpm",
         "87%",
         "1 (1%)"},
        {"no base to divide by", {0, 0, 0.0, 4, 0}, 1.0, "0cpm/0wpm", "0bpm", "0%", "4 (-%)"},
        {"more errors than right keys",
         {10, 20, 0.1, 50, -40},
         1.0,
         "10cpm/10wpm",
         "20bpm",
         "10%",
         "50 (-%)"},
        {"a word length of nought counts as one",
         {120, 0, 0, 0, 1},
         0.0,
         "120cpm/120wpm",
         "0bpm",
         "0%",
         "0 (0%)"},
        {"nor does a negative or unknown length",
         {120, 0, 0, 0, 1},
         -3.0,
         "120cpm/120wpm",
         "0bpm",
         "0%",
         "0 (0%)"},
        {"a vanishing length counts as one",
         {120, 0, 0, 0, 1},
         1e-300,
         "120cpm/120wpm",
         "0bpm",
         "0%",
         "0 (0%)"},
        {"a length beyond 20 counts as 20",
         {120, 0, 0, 0, 1},
         1e300,
         "120cpm/6wpm",
         "0bpm",
         "0%",
         "0 (0%)"},
        {"without task", TTaskFigures{}, 1.0, "-1cpm/-1wpm", "-1bpm", "-100%", "-1 (-%)"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Case);
        // A new panel per row keeps one row's word length from carrying over.
        TKXTaskStatisticVisualizer panel;
        panel.SetAverageWordLength(row.WordLength);
        panel.ShowFigures(row.Figures);
        EXPECT_EQ(panel.ValueText(0), row.Proficiency);
        EXPECT_EQ(panel.ValueText(1), row.Tempo);
        EXPECT_EQ(panel.ValueText(2), row.Stability);
        EXPECT_EQ(panel.ValueText(3), row.Errors);
    }
    // Set directly, an unusable length is still read as one, and one out of
    // range as the nearest end of the range.
    TKXTaskStatisticVisualizer panel;
    // Writing the field directly skips SetAverageWordLength, yet WordsPerMinute still reads NaN
    // and tiny lengths as 1. It clamps 40 to 20, so 90 / 20 = 4.5 truncates to 4.
    panel.AverageWordLength = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(panel.WordsPerMinute(90), 90);
    panel.AverageWordLength = 1e-300;
    EXPECT_EQ(panel.WordsPerMinute(90), 90);
    panel.AverageWordLength = 40;
    EXPECT_EQ(panel.WordsPerMinute(90), 4);
}

TEST(TaskStatisticVisualizer, PatternsReplaceEveryPlaceholderCaseSensitively)
{
    TKXTaskStatisticVisualizer panel;
    // Every occurrence of an upper-case placeholder is replaced, and lower-case names stay as
    // written. 100 cpm at length 2 gives 50, and 1 error in 10 gives 10.
    panel.SetProQUnit("[PROQ_WPM] w ([PROQ_WPM]) [proq_cpm]");
    panel.SetErrorsUnit("[ERR_PCNT]/[ERR_PCNT]");
    panel.SetAverageWordLength(2.0);
    panel.ShowFigures({100, 0, 0, 1, 10});
    EXPECT_EQ(panel.ValueText(0), "50 w (50) [proq_cpm]");
    EXPECT_EQ(panel.ValueText(3), "10/10");
}

TEST(TaskStatisticVisualizer, UpdateAndShowWithoutTaskShowsMinusOne)
{
    QWidget window;
    TKXTaskStatisticVisualizer panel(&window);
    EXPECT_EQ(panel.objectName(), "Stataistic");
    // A new panel starts hidden. UpdateAndShow with no attached task shows it with the default
    // figures, -1 and -100%.
    EXPECT_FALSE(panel.isVisibleTo(&window));
    panel.UpdateAndShow();
    EXPECT_TRUE(panel.isVisibleTo(&window));
    EXPECT_EQ(panel.ValueText(0), "-1cpm/-1wpm");
    EXPECT_EQ(panel.ValueText(2), "-100%");
    EXPECT_EQ(panel.ValueText(3), "-1 (-%)");
}

TEST(TaskStatisticVisualizer, UpdateAndShowTakesTheFiguresOfTheFinishedTask)
{
    TKXBase base;
    ASSERT_TRUE(base.Load(KEXORA_SOURCE_DIR "/data/Modules/Languages/English.Base"));
    TTempFolder dir;
    TTestUser user;
    user.Folder = dir.Path().string();
    TTask task(&user, &base);
    // The fixed seed makes the generated text the same on every run, which the length of 78 and
    // the error positions rely on.
    SharedRandom().Seed(3); // after the generator has seeded it from the clock
    task.NewTask();
    ASSERT_EQ(task.Text().size(), 78u);
    std::uint32_t time = 1000;
    int wrong = 0;
    while (!task.Complete()) {
        const auto expected = static_cast<std::uint8_t>(task.Text()[task.Position()]);
        // At positions 10, 30 and 50 a wrong key (q, or z where q is expected) precedes the right
        // one, three errors in all. Right keys come 150, 170 or 190 apart by position, so tempo
        // and stability are not trivial.
        if (wrong < 3 && task.Position() % 20 == 10) {
            task.KeyPressed(time += 180, expected == 'q' ? 'z' : 'q');
            ++wrong;
        }
        task.KeyPressed(time += 150 + (task.Position() % 3) * 20, expected);
    }

    QWidget window;
    TKXTaskStatisticVisualizer panel(&window);
    panel.setObjectName("TaskStatistic");
    panel.AttachTask(&task);
    panel.SetAverageWordLength(5.5);
    panel.UpdateAndShow();
    const TTaskStatistic& s = task.Statistic();
    // The error base is the 78 characters minus the 3 wrong keys, so the error line reads 3 / 75 =
    // 4%.
    EXPECT_EQ(panel.Figures().ErrorBase, 75);
    EXPECT_EQ(panel.ValueText(3), "3 (4%)");
    EXPECT_EQ(panel.ValueText(0).toStdString(),
              std::to_string(s.GetProficiency()) + "cpm/" +
                  std::to_string(static_cast<int>(s.GetProficiency() / 5.5)) + "wpm");
    EXPECT_EQ(panel.ValueText(1).toStdString(), std::to_string(s.GetTempo()) + "bpm");
    EXPECT_EQ(panel.ValueText(2).toStdString(),
              std::to_string(static_cast<int>(s.GetStability() * 100)) + "%");

    // The figures stay those of the finished task when the next one starts.
    task.NewTask();
    // The panel keeps the figures it took in UpdateAndShow, even though the task has been reset.
    EXPECT_EQ(panel.ValueText(3), "3 (4%)");

    window.resize(500, 300);
    panel.move(60, 60);
    window.setStyleSheet("background: #204060");
    window.show();
    SaveShot(window.grab().toImage(), "statistic_panel.png");
}

// Concealed, the panel leaves what lies beneath it on the screen, and the
// next figures bring it back, drawn as before.
TEST(TaskStatisticVisualizer, ConcealedPanelShowsWhatLiesBeneath)
{
    QWidget window;
    window.resize(500, 300);
    window.setStyleSheet("background: #204060");
    TKXTaskStatisticVisualizer panel(&window);
    panel.move(60, 60);
    window.show();
    // This image of the window without the panel is what Conceal must bring back later.
    const QImage empty = window.grab().toImage();
    panel.UpdateAndShow();
    const QImage shown = window.grab().toImage();
    ASSERT_TRUE(panel.Showing());
    ASSERT_NE(shown, empty);

    // Conceal keeps the widget visible but stops its drawing. A second Conceal changes nothing,
    // and UpdateAndShow then draws exactly the earlier image.
    panel.Conceal();
    EXPECT_FALSE(panel.Showing());
    EXPECT_TRUE(panel.isVisible()) << "the control stays, only its drawing goes";
    EXPECT_EQ(window.grab().toImage(), empty);
    panel.Conceal();
    EXPECT_EQ(window.grab().toImage(), empty);

    panel.UpdateAndShow();
    EXPECT_TRUE(panel.Showing());
    EXPECT_EQ(window.grab().toImage(), shown);
}

TEST(TaskStatisticVisualizer, LayoutMeetsAtTheSeparator)
{
    TKXTaskStatisticVisualizer panel;
    const QFontMetrics metrics(panel.font());
    // Row height is the font's line height. Four rows plus 20 pixels of padding give the panel
    // height, and the width is fixed at 380.
    const int h = metrics.height();
    EXPECT_EQ(panel.LineHeight(), h);
    EXPECT_EQ(panel.width(), 380);
    EXPECT_EQ(panel.height(), 4 * h + 20);
    // Captions end with " : " and are right-aligned so the text before that separator ends at (380
    // - separator) / 2. Values start at (380 + separator) / 2, so the separator sits centred on
    // the panel.
    const int separator = metrics.horizontalAdvance(" : ");
    EXPECT_EQ(panel.ValueColumn(), (380 + separator) / 2);
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        const QString caption = panel.CaptionText(row).chopped(3);
        EXPECT_EQ(panel.CaptionLeft(row) + metrics.horizontalAdvance(caption),
                  (380 - separator) / 2);
    }
    // A longer caption starts further left.
    const int before = panel.CaptionLeft(1);
    panel.SetTempoCaption("Typing tempo");
    EXPECT_LT(panel.CaptionLeft(1), before);

    // Frame, face and text on the face.
    panel.ShowFigures({180, 200, 0.876, 3, 75});
    const QImage image = panel.grab().toImage();
    // Rows 0 and 1 are the two-pixel border, and from row 2 on the face begins.
    EXPECT_EQ(image.pixel(190, 0) & 0xFFFFFF, 0x80803Cu); // 0x3C8080 as RGB
    EXPECT_EQ(image.pixel(190, 1) & 0xFFFFFF, 0x80803Cu);
    EXPECT_EQ(image.pixel(190, 2) & 0xFFFFFF, 0xE2E2AFu); // 0xAFE2E2 as RGB
    EXPECT_EQ(image.pixel(190, 6) & 0xFFFFFF, 0xE2E2AFu);
    bool text = false;
    // Dark ink in the first value line, whose middle is at 10 + h / 2, shows the value text is
    // drawn on the face.
    for (int x = panel.ValueColumn(); x < 370; ++x)
        text |= qGray(image.pixel(x, 10 + h / 2)) < 60;
    EXPECT_TRUE(text);
    SaveShot(image, "statistic_panel_alone.png");
}

TEST(TaskStatisticVisualizer, RemembersItsColours)
{
    TTempFolder dir;
    // Colours are written as $-prefixed hex with CRLF line ends. A value that is not such a
    // colour, like pink, leaves the default background 0xAFE2E2.
    const std::string file = dir / "Profile.ini";
    WriteBytes(file, "[SessionForm]\r\nTaskStatistic.BorderColor=$0000FF\r\n"
                     "TaskStatistic.BackgroundColor=pink\r\n");
    TKXTaskStatisticVisualizer panel;
    // Keys are the object name, a dot and the property, inside the section passed to LoadState and
    // SaveState.
    panel.setObjectName("TaskStatistic");
    TIniOptions options(file, true);
    panel.LoadState(options, "SessionForm");
    EXPECT_EQ(panel.BorderColor, 0x0000FFu);
    EXPECT_EQ(panel.BackgroundColor, 0xAFE2E2u);
    panel.BackgroundColor = 0x123456;
    const std::string saved = dir / "Saved.ini";
    TIniOptions out(saved, true);
    // SaveState writes both colours back in the same $ form and key order.
    panel.SaveState(out, "SessionForm");
    EXPECT_EQ(ReadBytes(saved), "[SessionForm]\r\nTaskStatistic.BorderColor=$0000FF\r\n"
                                "TaskStatistic.BackgroundColor=$123456\r\n");
}

// A window with the panel on a work panel, as the session builds it.
class TPanelForm : public TMultilangForm {
public:
    // Localise runs after the panel exists and is named, so the language file's TaskStatistic keys
    // under SessionForm reach it.
    TPanelForm() : TMultilangForm("SessionForm")
    {
        auto* work = new QWidget(this);
        work->setObjectName("pnWorkPanel");
        Panel = new TKXTaskStatisticVisualizer(work);
        Panel->setObjectName("TaskStatistic");
        Localise();
    }
    TKXTaskStatisticVisualizer* Panel;
};

TEST(TaskStatisticVisualizer, LanguageFileReplacesCaptionsAndPatterns)
{
    TTempFolder dir;
    const std::string file = dir / "Localization.ini";
    // The tempo caption's bytes are read in the file's Charset. The stability caption lies under
    // OtherForm, another form's section, so it is ignored and Stability stays.
    WriteBytes(file, "[General]\r\nCharset=204\r\n[SessionForm]\r\n"
                     "TaskStatistic.TempoCaption=\xD2\xE5\xEC\xEF\r\n"
                     "TaskStatistic.ErrorsUnit=[ERR_COUNT] err.\r\n"
                     "[OtherForm]\r\nTaskStatistic.StabilityCaption=Other\r\n");
    // ClearLanguageFile is static, so the loaded file is shared state. Clearing it before and
    // after keeps other tests on the default captions.
    TMultilangForm::ClearLanguageFile();
    {
        TPanelForm form;
        form.SetLanguageFile(file);
        EXPECT_EQ(form.Panel->TempoCaption, QString::fromUtf8("Темп"));
        EXPECT_EQ(form.Panel->StabilityCaption, "Stability");
        form.Panel->ShowFigures({1, 2, 0.5, 7, 70});
        // The translated errors pattern replaces the default, and CaptionText appends " : " to the
        // translated caption.
        EXPECT_EQ(form.Panel->ValueText(3), "7 err.");
        EXPECT_EQ(form.Panel->CaptionText(1), QString::fromUtf8("Темп : "));
    }
    TMultilangForm::ClearLanguageFile();
}

} // namespace
