#include "statistics_viewer/KeysPage.h"
#include "statistics_viewer/PlotOverlay.h"
#include "statistics_viewer/StatisticCharts.h"
#include "statistics_viewer/UserStatisticForm.h"

#include "keyboard/KXKeyboard.h"
#include "persistence/User.h"
#include "persistence/Users.h"
#include "support/TempFolder.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeAxis>
#include <QGraphicsScene>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QListWidget>
#include <QLogValueAxis>
#include <QPainter>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QValueAxis>
#include <QXYSeries>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace {

std::string TaskText(int keys, int errors, int interval = 200)
{
    std::string text = "*\r\n";
    for (int i = 0; i < keys; ++i) {
        const char expected = static_cast<char>('a' + i % 26);
        const bool wrong = i >= 1 && i <= errors;
        text += std::to_string(i == 0 ? 1000 : interval) + "\t" + expected + "\t" +
                (wrong ? 'X' : expected) + "\r\n";
    }
    return text;
}

class StatisticForm : public testing::Test {
protected:
    StatisticForm() : Users({Folder / "Users"}), User("Student", Users)
    {
        User.SetLanguage("English");
        Statistic = std::filesystem::path(User.GetFolder()) / "English" / "Statistic";
    }

    void Write(const std::string& name, const std::string& text)
    {
        std::filesystem::create_directories(Statistic);
        WriteBytes(Statistic / name, text);
    }

    // Creates the window and waits for its first load.
    std::unique_ptr<TUserStatisticForm> Open(const std::string& layout = {})
    {
        auto form = std::make_unique<TUserStatisticForm>(User, TStatisticLanguage{layout, 0});
        Load(*form);
        return form;
    }

    static void Load(TUserStatisticForm& form)
    {
        QSignalSpy loaded(&form, &TUserStatisticForm::Loaded);
        form.acLoadDataExecute();
        if (form.IsLoading()) {
            ASSERT_TRUE(loaded.wait(10000));
        }
    }
    // Changing a list starts a load; waits for it.
    static void Choose(TUserStatisticForm& form, const char* list, int item)
    {
        QSignalSpy loaded(&form, &TUserStatisticForm::Loaded);
        auto* combo = form.findChild<QComboBox*>(list);
        ASSERT_TRUE(combo);
        combo->setCurrentIndex(item);
        if (form.IsLoading()) {
            ASSERT_TRUE(loaded.wait(10000));
        }
    }
    template <class T> static T* Find(TUserStatisticForm& form, const char* name)
    {
        T* child = form.findChild<T*>(name);
        EXPECT_TRUE(child) << name;
        return child;
    }

    TTempFolder Folder;
    TUsers Users;
    TUser User;
    std::filesystem::path Statistic;
};

TEST_F(StatisticForm, CaptionAndNoFiles)
{
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), "Student: English");
    EXPECT_EQ(Find<QListWidget>(*form, "lbFilesList")->count(), 0);
    EXPECT_TRUE(form->Tasks().empty());
    EXPECT_TRUE(Find<QWidget>(*form, "pnProgressChardControl")->isEnabled());
    EXPECT_FALSE(form->IsLoading());
}

TEST_F(StatisticForm, LastSessionAndOverallDynamics)
{
    Write("2008-03-07-09-05-01.stat", TaskText(20, 0) + TaskText(20, 1));
    Write("2008-03-08-10-00-00.stat", TaskText(20, 2));
    auto form = Open();
    EXPECT_EQ(Find<QListWidget>(*form, "lbFilesList")->count(), 2);
    // The last session only, its X from 0.
    ASSERT_EQ(form->Tasks().size(), 1u);
    EXPECT_EQ(form->Tasks()[0].X, 20);
    QChart* upper = form->UpperChart();
    auto* axis = qobject_cast<QValueAxis*>(form->Charts()->AxisX(upper));
    ASSERT_TRUE(axis);
    EXPECT_EQ(upper->axes(Qt::Horizontal).size(), 1);
    // From 0 to the last task, with a little room at either end; ticks from 0.
    const double room = TStatisticCharts::EdgeMargin;
    EXPECT_DOUBLE_EQ(axis->min(), -20 * room);
    EXPECT_DOUBLE_EQ(axis->max(), 20 * (1 + room));
    EXPECT_EQ(axis->tickAnchor(), 0);

    Choose(*form, "cbRange", TUserStatisticForm::RangeOverall);
    ASSERT_EQ(form->Tasks().size(), 3u);
    EXPECT_EQ(form->Tasks()[2].X, 60);
    axis = qobject_cast<QValueAxis*>(form->Charts()->AxisX(upper));
    ASSERT_TRUE(axis);
    EXPECT_DOUBLE_EQ(axis->min(), -60 * room);
    EXPECT_DOUBLE_EQ(axis->max(), 60 * (1 + room));
    // Points drawn: proficiency and tempo of three tasks, trends of two runs each.
    EXPECT_EQ(form->Charts()->VisiblePoints(upper), 6);
    EXPECT_EQ(form->Charts()->VisibleTrendRuns(upper), 4);
}

TEST_F(StatisticForm, DateTimeDisablesTheLogarithmicScale)
{
    Write("2008-03-07-09-05-01.stat", TaskText(20, 0));
    auto form = Open();
    auto* logarithmic = Find<QCheckBox>(*form, "cbAxisXLogarithmic");
    QChart* upper = form->UpperChart();
    QChart* lower = form->LowerChart();
    logarithmic->setChecked(true);
    EXPECT_TRUE(qobject_cast<QLogValueAxis*>(form->Charts()->AxisX(upper)));
    EXPECT_TRUE(qobject_cast<QLogValueAxis*>(form->Charts()->AxisX(lower)));

    Choose(*form, "cbAxisX", TUserStatisticForm::AxisDateTime);
    EXPECT_FALSE(logarithmic->isEnabled());
    EXPECT_FALSE(logarithmic->isChecked());
    for (QChart* chart : {upper, lower}) {
        auto* dates = qobject_cast<QDateTimeAxis*>(form->Charts()->AxisX(chart));
        ASSERT_TRUE(dates);
        EXPECT_EQ(chart->axes(Qt::Horizontal).size(), 1);
        // The file's start plus the task's time.
        EXPECT_EQ(dates->min(),
                  QDateTime(QDate(2008, 3, 7), QTime(9, 5, 1)).addMSecs(3800).addSecs(-1800));
    }

    Choose(*form, "cbAxisX", TUserStatisticForm::AxisKeys);
    EXPECT_TRUE(logarithmic->isEnabled());
    EXPECT_FALSE(logarithmic->isChecked());
    EXPECT_TRUE(qobject_cast<QValueAxis*>(form->Charts()->AxisX(upper)));
}

TEST_F(StatisticForm, TheTwoCheckBoxesAreNeverBothUnchecked)
{
    Write("2008-03-07-09-05-01.stat", TaskText(20, 0) + TaskText(20, 0));
    auto form = Open();
    auto* fact = Find<QCheckBox>(*form, "cbFactSeries");
    auto* trend = Find<QCheckBox>(*form, "cbTradeSeries");
    QChart* lower = form->LowerChart();
    struct TStep {
        QCheckBox* Box;
        bool Checked;
        bool Fact, Trend;
    };
    const TStep steps[] = {
        {fact, false, false, true},  // trends only
        {trend, false, true, false}, // unchecking trends checks the actual values
        {trend, true, true, true},   {trend, false, true, false},
        {fact, false, false, true}, // and the other way round
    };
    for (const TStep& step : steps) {
        step.Box->setChecked(step.Checked);
        EXPECT_EQ(fact->isChecked(), step.Fact);
        EXPECT_EQ(trend->isChecked(), step.Trend);
        EXPECT_EQ(form->Charts()->VisiblePoints(lower) > 0, step.Fact);
        EXPECT_EQ(form->Charts()->VisibleTrendRuns(lower) > 0, step.Trend);
    }
}

TEST_F(StatisticForm, MalformedFilesAreListedAndTheOthersLoad)
{
    Write("2008-03-07-09-05-01.stat", TaskText(20, 0));
    Write("2008-03-08-09-05-01.stat", "*\r\n100\ta\r\n");
    Write("2008-03-09.stat", TaskText(20, 0));
    Write("2008-03-10-09-05-01.stat", TaskText(10, 0));
    auto form = Open();
    Choose(*form, "cbRange", TUserStatisticForm::RangeOverall);
    EXPECT_EQ(form->Tasks().size(), 2u);
    auto* skipped = Find<QListWidget>(*form, "lbSkippedList");
    ASSERT_EQ(skipped->count(), 2);
    EXPECT_TRUE(skipped->item(0)->text().endsWith(
        "2008-03-08-09-05-01.stat: line 2 has fewer than three fields"))
        << skipped->item(0)->text().toStdString();
    EXPECT_TRUE(
        skipped->item(1)->text().endsWith("2008-03-09.stat: the name is not a date and time"));
    EXPECT_TRUE(Find<QWidget>(*form, "pnProgressChardControl")->isEnabled());
}

TEST_F(StatisticForm, ASecondLoadDuringALoadDoesNotStart)
{
    for (int day = 1; day <= 9; ++day)
        Write("2008-03-0" + std::to_string(day) + "-09-05-01.stat", TaskText(30, 1));
    auto form = std::make_unique<TUserStatisticForm>(User, TStatisticLanguage{});
    Find<QComboBox>(*form, "cbRange")->setCurrentIndex(TUserStatisticForm::RangeOverall);
    QSignalSpy loaded(form.get(), &TUserStatisticForm::Loaded);
    ASSERT_TRUE(form->IsLoading());
    EXPECT_FALSE(Find<QWidget>(*form, "pnProgressChardControl")->isEnabled());
    form->acLoadDataExecute();
    Find<QComboBox>(*form, "cbAxisX")->setCurrentIndex(TUserStatisticForm::AxisMinutes);
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(form->Tasks().size(), 9u);
    EXPECT_FALSE(form->IsLoading());
}

TEST_F(StatisticForm, ClosingDuringALoadStopsIt)
{
    for (int day = 1; day <= 9; ++day)
        Write("2008-03-0" + std::to_string(day) + "-09-05-01.stat", TaskText(30, 1));
    TUserStatisticForm form(User, TStatisticLanguage{});
    Find<QComboBox>(form, "cbRange")->setCurrentIndex(TUserStatisticForm::RangeOverall);
    ASSERT_TRUE(form.IsLoading());
    QSignalSpy loaded(&form, &TUserStatisticForm::Loaded);
    form.reject();
    EXPECT_FALSE(form.IsLoading());
    EXPECT_TRUE(Find<QWidget>(form, "pnProgressChardControl")->isEnabled());
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(loaded.count(), 0);
    // It loads again when asked.
    Load(form);
    EXPECT_EQ(form.Tasks().size(), 9u);
}

TEST_F(StatisticForm, KeysPageColoursTheKeyboardByErrorRate)
{
    // 'a' mistyped once in four, 'b' never; 'c' is the first keystroke of the
    // task only, which counts for errors but not for intervals.
    Write("2008-03-07-09-05-01.stat", "*\r\n900\tc\tc\r\n100\ta\ta\r\n120\ta\tb\r\n140\tb\tb\r\n"
                                      "160\ta\ta\r\n180\ta\ta\r\n200\tb\tb\r\n");
    const std::string layout =
        std::string(KEXORA_SOURCE_DIR) + "/data/Modules/Languages/English.Layout";
    auto form = Open(layout);
    TKeysPage* keys = form->KeysPage();
    ASSERT_EQ(keys->Keyboard()->Mode(), TKeyboardMode::DisplayOnly);

    const TKXKeyboardButton* a = nullptr;
    const TKXKeyboardButton* b = nullptr;
    const TKXKeyboardButton* q = nullptr;
    for (const auto& button : keys->Keyboard()->Buttons()) {
        if (button->Value == 'a')
            a = button.get();
        if (button->Value == 'b')
            b = button.get();
        if (button->Value == 'q')
            q = button.get();
    }
    ASSERT_TRUE(a && b && q);
    EXPECT_EQ(keys->KeyFigures(a->ScanCode).Expected, 4u);
    EXPECT_EQ(keys->KeyFigures(a->ScanCode).Mistyped, 1u);
    EXPECT_DOUBLE_EQ(keys->KeyFigures(a->ScanCode).MeanInterval(), (100 + 160 + 180) / 3.0);
    // The worst key is red, a key without errors green, a key never typed grey.
    EXPECT_EQ(keys->KeyColors().at(a->ScanCode), TKeysPage::HeatColor(1.0));
    EXPECT_EQ(keys->KeyColors().at(b->ScanCode), TKeysPage::HeatColor(0.0));
    EXPECT_EQ(keys->KeyColors().at(q->ScanCode), TKeysPage::NoDataColor);
    EXPECT_EQ(a->Color, TKeysPage::HeatColor(1.0));

    // By mean interval: 'b' (140, 200) is slower than 'a'.
    keys->SetMeasure(TKeysPage::MeanInterval);
    EXPECT_EQ(keys->KeyColors().at(a->ScanCode), TKeysPage::HeatColor(0.0));
    EXPECT_EQ(keys->KeyColors().at(b->ScanCode), TKeysPage::HeatColor(1.0));
    // The 'c' key has no timed keystroke: no interval to show.
    const TKXKeyboardButton* c = keys->Keyboard()->FindButton(46);
    ASSERT_TRUE(c);
    EXPECT_EQ(keys->KeyColors().at(c->ScanCode), TKeysPage::NoDataColor);

    // The table: one row per expected character, sortable by number.
    QTableWidget* table = keys->Table();
    ASSERT_EQ(table->rowCount(), 3);
    table->sortItems(3, Qt::DescendingOrder);
    EXPECT_EQ(table->item(0, 0)->text(), "a");
    EXPECT_EQ(table->item(0, 3)->text(), "25.0");
    EXPECT_EQ(table->item(0, 5)->text(), "b (1)");
}

// A chart of 400 x 300 in a graphics scene, axes 0 to 10, black plot area,
// with an overlay of nine red points; Render counts the red pixels.
struct TOverlayChart {
    QGraphicsScene Scene;
    QChart* Chart = new QChart;
    TPlotOverlay* Overlay = nullptr;
    TPointSeriesData Points;

    TOverlayChart()
    {
        Scene.addItem(Chart);
        Chart->resize(400, 300);
        auto* x = new QValueAxis;
        auto* y = new QValueAxis;
        x->setRange(0, 10);
        y->setRange(0, 10);
        Chart->addAxis(x, Qt::AlignBottom);
        Chart->addAxis(y, Qt::AlignLeft);
        Chart->setPlotAreaBackgroundBrush(Qt::black);
        Chart->setPlotAreaBackgroundVisible(true);
        Overlay = new TPlotOverlay(Chart);
        for (int i = 1; i < 10; ++i)
            Points.Add(i, i, 0x0000FF); // red
        Overlay->AddPoints(Points, [](TColor) {
            QImage marker(7, 7, QImage::Format_ARGB32_Premultiplied);
            marker.fill(Qt::red);
            return marker;
        });
    }
    int Render()
    {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        Scene.render(&painter, QRectF(0, 0, 400, 300), QRectF(0, 0, 400, 300));
        painter.end();
        int red = 0;
        for (int row = 0; row < image.height(); ++row)
            for (int column = 0; column < image.width(); ++column)
                red += image.pixel(column, row) == qRgb(255, 0, 0);
        return red;
    }
};

// The points are drawn off the interface thread: a paint shows the chart at
// once and leaves the drawing running; the picture lands through the event
// queue and later paints copy it; an overlay deleted meanwhile is safe.
TEST(PlotOverlay, PointsAreDrawnOffTheInterfaceThread)
{
    TOverlayChart chart;
    TPlotOverlay* overlay = chart.Overlay;
    EXPECT_EQ(chart.Render(), 0);
    EXPECT_TRUE(overlay->IsDrawing());
    overlay->FinishDrawing();
    EXPECT_FALSE(overlay->IsDrawing());
    const int drawn = chart.Render();
    EXPECT_GE(drawn, 9 * 40); // nine 7 x 7 markers, a few cut by the plot edge
    EXPECT_FALSE(overlay->IsDrawing());
    EXPECT_EQ(chart.Render(), drawn);

    // New data: the next paint starts a new drawing; deleting the overlay
    // takes it back or waits for it, and its result is dropped.
    chart.Points.Add(5, 2, 0x0000FF);
    overlay->AddPoints(chart.Points, [](TColor) { return QImage(3, 3, QImage::Format_ARGB32); });
    chart.Render();
    EXPECT_TRUE(overlay->IsDrawing());
    delete overlay;
    QCoreApplication::processEvents();
}

// Closing the window must not wait for drawings: an overlay whose drawing
// is still queued behind another one goes at once.
TEST(PlotOverlay, DeletingDropsItsQueuedDrawingWithoutWaiting)
{
    TOverlayChart chart;
    std::promise<void> deleted;
    std::atomic<bool> released{false};
    // The drawing thread is busy (another window's drawing) until the
    // overlay is deleted, or for at most 20 s.
    std::thread releaser([hold = TPlotOverlay::OccupyDrawingThread(), done = deleted.get_future(),
                          &released]() mutable {
        done.wait_for(std::chrono::seconds(20));
        released = true;
        hold.reset();
    });
    chart.Render();
    ASSERT_TRUE(chart.Overlay->IsDrawing());
    delete chart.Overlay;
    const bool waited = released;
    deleted.set_value();
    releaser.join();
    EXPECT_FALSE(waited) << "deleting the overlay waited for the drawing thread";
}

TEST_F(StatisticForm, ExportWritesOneLinePerTask)
{
    Write("2008-03-07-09-05-01.stat", TaskText(20, 2) + TaskText(10, 0));
    auto form = Open();
    ASSERT_TRUE(form->ExportCsv(Folder / "tasks.csv"));
    const std::string csv = ReadBytes(Folder / "tasks.csv");
    EXPECT_EQ(csv, "file,task,date-time,keys,right,wrong,task time "
                   "ms,proficiency,tempo,stability,error share\r\n"
                   "2008-03-07-09-05-01.stat,1,2008-03-07 09:05:04,20,18,2,3800,240,299,100,2\r\n"
                   "2008-03-07-09-05-01.stat,2,2008-03-07 09:05:06,10,10,0,1800,300,299,100,0\r\n");
}

TEST_F(StatisticForm, ShowingTheWindowLoadsIt)
{
    Write("2008-03-07-09-05-01.stat", TaskText(20, 0));
    TUserStatisticForm form(User, TStatisticLanguage{});
    QSignalSpy loaded(&form, &TUserStatisticForm::Loaded);
    form.show();
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(form.Tasks().size(), 1u);
}

TEST_F(StatisticForm, TextsComeFromTheLanguageFile)
{
    TMultilangForm::ClearLanguageFile();
    WriteBytes(Folder / "Localization.ini",
               "[General]\r\nCharset=0\r\n[UserStatisticForm]\r\nCaption=Statistik\r\n"
               "Chart.Title=Fertigkeit / Tempo\r\ncbRange.Items=Letzte Sitzung//Gesamt\r\n"
               "lbAxisX.Caption=X-Achse:\r\nMessage.Page.Keys=Tasten\r\n"
               "Message.Series.Tempo=Takt\r\nMessage.Skip.Empty=leer\r\n");
    Write("2008-03-07-09-05-01.stat", TaskText(20, 0));
    Write("2008-03-08-09-05-01.stat", "");
    TUserStatisticForm form(User, TStatisticLanguage{});
    form.SetLanguageFile(Folder / "Localization.ini");
    Load(form);
    EXPECT_EQ(form.UpperChart()->title(), "Fertigkeit / Tempo");
    EXPECT_EQ(Find<QComboBox>(form, "cbRange")->itemText(1), "Gesamt");
    EXPECT_EQ(Find<QLabel>(form, "lbAxisX")->text(), "X-Achse:");
    auto* pages = Find<QTabWidget>(form, "pgCharts");
    EXPECT_EQ(pages->tabText(pages->indexOf(form.KeysPage())), "Tasten");
    const auto& parts = form.Charts()->Parts();
    const auto tempo = std::find_if(parts.begin(), parts.end(), [](const auto& part) {
        return part.Legend && part.Figure == TStatisticCharts::Tempo;
    });
    ASSERT_NE(tempo, parts.end());
    EXPECT_EQ(tempo->Series->name(), "Takt");
    auto* skipped = Find<QListWidget>(form, "lbSkippedList");
    ASSERT_EQ(skipped->count(), 1);
    EXPECT_TRUE(skipped->item(0)->text().endsWith(": leer"));
    TMultilangForm::ClearLanguageFile();
}

// Esc on an open drop-down list closes the list only; with no list open it
// closes the window. The key comes to the list's own window or, as on X11, to
// the window that has the keyboard focus.
TEST_F(StatisticForm, EscClosesAnOpenListAndLeavesTheWindowOpen)
{
    Write("2008-03-07-09-05-01.stat", TaskText(20, 0));
    auto form = Open();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    for (const bool toTheList : {true, false}) {
        for (const char* name : {"cbRange", "cbAxisX"}) {
            auto* list = Find<QComboBox>(*form, name);
            list->setFocus();
            const int chosen = list->currentIndex();
            list->showPopup();
            QWidget* popup = QApplication::activePopupWidget();
            ASSERT_TRUE(popup) << name;
            ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
            QTest::keyClick(toTheList ? popup->windowHandle() : form->windowHandle(),
                            Qt::Key_Escape);
            QCoreApplication::processEvents();
            EXPECT_FALSE(QApplication::activePopupWidget()) << name << " " << toTheList;
            EXPECT_TRUE(form->isVisible()) << name << " " << toTheList;
            EXPECT_EQ(list->currentIndex(), chosen) << name;
        }
    }
    QTest::keyClick(form->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

// Where a point of the upper or the lower chart lands, read back from the
// chart (a series of the legend shares the chart's axes).
QPointF Position(TUserStatisticForm& form, QChart* chart, TStatisticCharts::TFigure figure,
                 QPointF value)
{
    for (const auto& part : form.Charts()->Parts())
        if (part.Legend && part.Figure == figure)
            return chart->mapToPosition(value, part.Series);
    ADD_FAILURE() << "no legend entry for figure " << figure;
    return {};
}

// Waits until the charts have been laid out in the window shown.
void WaitForLayout(TUserStatisticForm& form)
{
    form.resize(form.size());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return !form.UpperChart()->plotArea().isEmpty() && !form.LowerChart()->plotArea().isEmpty();
    }));
    QCoreApplication::processEvents();
}

// Every point, the last one included, is drawn whole inside the plot area:
// the marker (7 pixels) and the error bar (up to 4) do not reach past its
// left or right edge, whatever the length of the history.
TEST_F(StatisticForm, EveryPointLiesInsideThePlotArea)
{
    const struct {
        const char* Name;
        int Tasks;
    } cases[] = {{"one task", 1}, {"300 tasks", 300}};
    for (const auto& c : cases) {
        std::string text;
        for (int i = 0; i < c.Tasks; ++i)
            text += TaskText(20, i % 3);
        std::filesystem::remove_all(Statistic);
        Write("2008-03-07-09-05-01.stat", text);
        auto form = Open();
        form->show();
        WaitForLayout(*form);
        ASSERT_EQ(form->Tasks().size(), static_cast<std::size_t>(c.Tasks)) << c.Name;
        for (const int axis : {TUserStatisticForm::AxisKeys, TUserStatisticForm::AxisDateTime}) {
            Choose(*form, "cbAxisX", axis);
            WaitForLayout(*form);
            QChart* upper = form->UpperChart();
            QChart* lower = form->LowerChart();
            const double half = 3.5;
            for (const TTaskRow& task : form->Tasks()) {
                const struct {
                    QChart* Chart;
                    TStatisticCharts::TFigure Figure;
                    double Y;
                } points[] = {
                    {upper, TStatisticCharts::Proficiency, double(task.Proficiency)},
                    {upper, TStatisticCharts::Tempo, double(task.Tempo)},
                    {lower, TStatisticCharts::Stability, double(task.Stability)},
                    {lower, TStatisticCharts::Errors, task.ErrorShare * 10.0},
                };
                for (const auto& point : points) {
                    const QRectF area = point.Chart->plotArea();
                    const QPointF at =
                        Position(*form, point.Chart, point.Figure, {task.X, point.Y});
                    EXPECT_GE(at.x() - half, area.left()) << c.Name << " task " << task.Task;
                    EXPECT_LE(at.x() + half, area.right()) << c.Name << " task " << task.Task;
                    EXPECT_GE(at.y(), area.top() - 0.5) << c.Name << " task " << task.Task;
                    EXPECT_LE(at.y(), area.bottom() + 0.5) << c.Name << " task " << task.Task;
                }
            }
        }
    }
}

// A task with alternating intervals (its stability below 100 %) and the
// given number of errors.
std::string UnevenTask(int keys, int errors)
{
    std::string text = "*\r\n";
    for (int i = 0; i < keys; ++i) {
        const char expected = static_cast<char>('a' + i % 26);
        const bool wrong = i >= 1 && i <= errors;
        text += std::to_string(i == 0  ? 1000
                               : i % 2 ? 150
                                       : 250) +
                "\t" + expected + "\t" + (wrong ? 'X' : expected) + "\r\n";
    }
    return text;
}

// The points drawn on the screen have the colour their legend entry shows,
// for a task with errors too (after a flawless task, so that no point is
// darkened).
TEST_F(StatisticForm, PointsHaveTheColourOfTheirLegendEntry)
{
    Write("2008-03-07-09-05-01.stat",
          UnevenTask(30, 0) + UnevenTask(30, 0) + UnevenTask(30, 0) + UnevenTask(30, 3));
    auto form = Open();
    Find<QCheckBox>(*form, "cbTradeSeries")->setChecked(false); // nothing over the points
    form->show();
    WaitForLayout(*form);
    const QImage picture = form->GrabDrawn().toImage();
    const auto pixel = [&](QChart* chart, const char* view, QPointF at) {
        auto* chartView = Find<QChartView>(*form, view);
        const QPoint inView = chartView->mapFromScene(chart->mapToScene(at));
        return QColor(picture.pixel(chartView->viewport()->mapTo(form.get(), inView)));
    };
    ASSERT_EQ(form->Tasks().size(), 4u);
    // The last task: its proficiency apart from its tempo (a flawless task
    // draws one over the other).
    {
        const TTaskRow& task = form->Tasks()[3];
        ASSERT_LT(task.Stability, 95);
        ASSERT_GT(task.Tempo - task.Proficiency, 20);
        const struct {
            QChart* Chart;
            const char* View;
            TStatisticCharts::TFigure Figure;
            double Y;
        } points[] = {
            {form->UpperChart(), "ChartView", TStatisticCharts::Proficiency,
             double(task.Proficiency)},
            {form->UpperChart(), "ChartView", TStatisticCharts::Tempo, double(task.Tempo)},
            {form->LowerChart(), "ChartView2", TStatisticCharts::Stability, double(task.Stability)},
        };
        for (const auto& point : points) {
            QColor legend;
            for (const auto& part : form->Charts()->Parts())
                if (part.Legend && part.Figure == point.Figure)
                    legend = point.Chart->legend()->markers(part.Series).value(0)->brush().color();
            ASSERT_TRUE(legend.isValid());
            const QPointF at = Position(*form, point.Chart, point.Figure, {task.X, point.Y});
            EXPECT_EQ(pixel(point.Chart, point.View, at).name(), legend.name())
                << "figure " << point.Figure << ", task " << task.Task << " with " << task.Wrong
                << " errors";
        }
    }
}

// Besides the messages, the tabs and the legend entries take the keys of
// their components; where both are given, the component's key wins.
TEST_F(StatisticForm, TabsAndLegendTakeTheirComponentKeys)
{
    TMultilangForm::ClearLanguageFile();
    WriteBytes(Folder / "Localization.ini",
               "[General]\r\nCharset=0\r\n[UserStatisticForm]\r\n"
               "tsProgress.Caption=Verlauf\r\ntsSessionsList.Caption=Dateien\r\n"
               "Message.Page.Data=Daten\r\nMessage.Page.Keys=Tasten\r\n"
               "srProQ.Title=Fertigkeit\r\nsrTempo.Title=Tempo//(Anschl./min)\r\n"
               "Message.Series.Tempo=Takt\r\nsrErrors.Title=Fehler\r\n"
               "Message.Series.Stability=Gleichma\xdf\r\n");
    Write("2008-03-07-09-05-01.stat", TaskText(20, 1));
    TUserStatisticForm form(User, TStatisticLanguage{});
    form.SetLanguageFile(Folder / "Localization.ini");
    Load(form);
    form.show();
    auto* pages = Find<QTabWidget>(form, "pgCharts");
    EXPECT_EQ(pages->tabText(0), "Verlauf");
    EXPECT_EQ(pages->tabText(1), "Dateien");
    EXPECT_EQ(pages->tabText(2), "Tasten");
    QStringList legend;
    for (QChart* chart : {form.UpperChart(), form.LowerChart()})
        for (QLegendMarker* marker : chart->legend()->markers())
            if (marker->isVisible())
                legend << marker->label();
    EXPECT_EQ(legend,
              QStringList({"Fertigkeit", "Tempo\n(Anschl./min)", "Gleichma\u00df", "Fehler"}));
    TMultilangForm::ClearLanguageFile();
}

} // namespace
