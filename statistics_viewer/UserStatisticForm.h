#pragma once

#include "statistics_viewer/KeyStatistics.h"
#include "statistics_viewer/StatisticLoader.h"
#include "statistics_viewer/StatisticModule.h"
#include "ui/MultilangForm.h"

#include <QBasicTimer>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class TKeysPage;
class TStatisticCharts;
class TUser;

// The statistics window: a user's progress in the language of study, replayed
// from every stored session, charted against keys pressed, minutes of study or
// date and time; the files found and those skipped with the reason; and what
// each key costs the user. It loads on every activation and on every change of
// the range or the X axis, in steps that leave the window responsive.
class TUserStatisticForm : public TMultilangForm {
    Q_OBJECT

public:
    TUserStatisticForm(TUser& user, const TStatisticLanguage& language, QWidget* owner = nullptr);
    ~TUserStatisticForm() override;

    // Items of cbRange and cbAxisX.
    enum TRangeItem { RangeLastSession = 0, RangeOverall = 1 };
    enum TAxisItem { AxisKeys = 0, AxisMinutes = 1, AxisDateTime = 2 };

    // Starts a load unless one is running.
    void acLoadDataExecute();
    bool IsLoading() const { return Loading; }

    void acHideSeriesExecute();
    void acShowSeriesExecute();
    void cbFactSeriesClick();
    void cbTradeSeriesClick();
    void cbAxisXLogarithmicClick();
    void acCloseExecute();
    // Asks for a file and writes the loaded tasks to it as CSV.
    void acExportExecute();
    // Writes the loaded tasks as CSV; false (with the reason shown) on failure.
    bool ExportCsv(const std::string& fileName);

    // What the last load found.
    const std::vector<std::string>& Files() const { return FileList; }
    const std::vector<TSkippedFile>& SkippedFiles() const { return Skipped; }
    const std::vector<TTaskRow>& Tasks() const { return TaskRows; }
    const TChartData& ChartData() const { return Data; }
    const TKeyStatistics& KeyFigures() const { return KeyStats; }

    TStatisticCharts* Charts() const { return SeriesSet; }
    // A picture of the window with the charts' points and trends drawn in
    // (they are drawn off the interface thread and land a moment later).
    QPixmap GrabDrawn();
    QChart* UpperChart() const { return Chart; }
    QChart* LowerChart() const { return Chart2; }
    TKeysPage* KeysPage() const { return tsKeysPage; }

signals:
    // A load has ended and the charts hold its points.
    void Loaded();

protected:
    void DeclareMessages() override;
    void LanguageUpdated() override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void FormCreate();
    void BuildControls();
    void FinishLoad();
    void StopLoad();
    void SetPanelEnabled(bool enabled);
    QString SkipReason(const TSkippedFile& file) const;

    TUser& User;
    TStatisticLanguage Language;

    QTabWidget* pgCharts;
    QWidget* tsProgress;
    QWidget* tsSessionsList;
    TKeysPage* tsKeysPage;
    QWidget* pnProgressChardControl;
    QLabel* lbRangeDisplayed;
    QComboBox* cbRange;
    QLabel* lbAxisX;
    QComboBox* cbAxisX;
    QCheckBox* cbAxisXLogarithmic;
    QCheckBox* cbFactSeries;
    QCheckBox* cbTradeSeries;
    QPushButton* btExport;
    QChart* Chart;
    QChart* Chart2;
    QChartView* ChartView;
    QChartView* ChartView2;
    QSplitter* spSplitter;
    QListWidget* lbFilesList;
    QLabel* lbSkipped;
    QListWidget* lbSkippedList;
    QProgressBar* pgLoad;
    QAction* acLoadData;
    QAction* acClose;
    QAction* acShowSeries;
    QAction* acHideSeries;
    QAction* acInit;
    QAction* acExport;

    TStatisticCharts* SeriesSet;

    // Whether LanguageUpdated() has given the texts that are not components'.
    bool TextsSet = false;
    bool Loading = false;
    // Set when the window loses activation: the next activation reloads.
    bool Stale = true;
    QBasicTimer LoadTimer;
    std::unique_ptr<TStatisticLoader> Loader;
    TAxisXMode LoadedAxis = TAxisXMode::KeysPressed;

    std::vector<std::string> FileList;
    std::vector<TSkippedFile> Skipped;
    std::vector<TTaskRow> TaskRows;
    TChartData Data;
    TKeyStatistics KeyStats;
};

// Shows the statistics window of the user's current language modally (the
// session's F4) and deletes it when it closes.
void ShowUserStatistic(QWidget* owner, TUser& user, const TStatisticLanguage& language);
