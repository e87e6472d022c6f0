#pragma once

#include "statistics_viewer/ChartData.h"
#include "statistics_viewer/StatisticLoader.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QAbstractAxis;
class QChart;
class QValueAxis;
class QXYSeries;
class TPlotOverlay;

// The series of the two charts of progress. Each figure is drawn as a few
// Qt series: one per colour for points (a colour per point would be far too
// slow to draw), one per unbroken run for trend lines, one zig-zag along the
// X axis for the session marks and for the error bars. Every series is filled
// before it is attached; a detached series keeps its points.
class TStatisticCharts : public QObject {
    Q_OBJECT

public:
    // The kinds of series, for showing and hiding: always shown, or with the
    // actual values.
    enum TKind { Always, Fact };

    // Which figure a series draws (its legend entry, for those in the legend).
    enum TFigure { None, Proficiency, Tempo, Errors, Stability };

    struct TPart {
        QXYSeries* Series = nullptr; // owned by this object while detached
        QChart* Chart = nullptr;
        TKind Kind = Always;
        TFigure Figure = None;
        bool Legend = false; // the one series whose marker is the legend entry
    };

    TStatisticCharts(QChart* upper, QChart* lower, QObject* parent = nullptr);
    ~TStatisticCharts() override;

    // Waits for the pictures of the points and trends being drawn and takes
    // them (tools that take pictures of the window: paint, finish, paint).
    void FinishDrawing();
    // Whether a picture of the points or trends is still being drawn.
    bool IsDrawing() const;

    // Replaces every series by the points of data, detached.
    void SetData(const TChartData& data, TAxisXMode axis);
    // Detaches every series.
    void Hide();
    // Attaches the marks and error numbers always, actual values and trends as
    // asked, with the X axes of the mode and scale.
    void Show(bool fact, bool trend);
    // Both X axes logarithmic or linear (not in the date-time mode).
    void SetLogarithmic(bool logarithmic);
    bool IsLogarithmic() const { return Logarithmic; }

    // Legend names, localised by the window.
    void SetNames(const QString& proficiency, const QString& tempo, const QString& errors,
                  const QString& stability);

    const std::vector<TPart>& Parts() const { return PartList; }
    // The trend runs and the points of actual values a chart shows (0 while
    // hidden).
    int VisibleTrendRuns(const QChart* chart) const;
    int VisiblePoints(const QChart* chart) const;
    QAbstractAxis* AxisX(const QChart* chart) const;
    QValueAxis* AxisY(const QChart* chart) const;

    // More tasks than this: the error numbers above the bars are left out,
    // they would only blacken the chart.
    static constexpr std::size_t MaxErrorLabels = 300;
    // The room left beyond the data at either end of the X axis, as a share
    // of the data's span (on a logarithmic axis, of its decades).
    static constexpr double EdgeMargin = 0.04;

private:
    void AddPart(QXYSeries* series, QChart* chart, TKind kind, TFigure figure, bool legend);
    void ClearParts();
    void MakeXAxes();
    void AttachPart(TPart& part);
    void FitAxes();

    QChart* Upper;
    QChart* Lower;
    TPlotOverlay* UpperMarks;
    TPlotOverlay* UpperPoints;
    TPlotOverlay* LowerPoints;
    TPlotOverlay* UpperTrends;
    TPlotOverlay* LowerTrends;
    std::vector<TPart> PartList;
    std::vector<bool> Attached;
    TAxisXMode Axis = TAxisXMode::KeysPressed;
    bool Logarithmic = false;
    QAbstractAxis* UpperX = nullptr;
    QAbstractAxis* LowerX = nullptr;
    QValueAxis* UpperY = nullptr;
    QValueAxis* LowerY = nullptr;
    QString Names[5];
    // Data bounds.
    double MinX = 0, MaxX = 0, MinPositiveX = 0, MaxUpperY = 0;
    bool HasData = false;
};
