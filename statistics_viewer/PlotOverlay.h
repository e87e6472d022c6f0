#pragma once

#include "statistics_viewer/ChartData.h"

#include <QGraphicsItem>
#include <QImage>
#include <QPen>

#include <functional>
#include <vector>

class QChart;

// Points and broken lines drawn over a chart's plot area in the chart's
// coordinates. Chart series would do the same, but a chart takes seconds to
// attach thousands of series (a trend run per session over years) or a point
// series of tens of thousands of points (an item per point); this item draws
// them at the cost of their points.
//
// It follows the chart's first horizontal and first vertical axis (linear,
// logarithmic or date-time); call update() when their ranges change.
class TPlotOverlay : public QGraphicsItem {
public:
    explicit TPlotOverlay(QChart* chart);

    // Adds the runs of a line, each value multiplied by yScale.
    void AddLine(const TLineSeriesData& line, TColor color, int width, double yScale);
    // Adds the points of every colour of a series, drawn as the picture of
    // their colour that marker makes.
    void AddPoints(const TPointSeriesData& points, const std::function<QImage(TColor)>& marker);
    // Adds a vertical bar from 0 up to each point (value times yScale), drawn
    // under the points, as wide as their spacing allows up to maxWidth pixels.
    void AddBars(const std::vector<TChartPoint>& bars, TColor color, double yScale,
                 double maxWidth);
    void Clear();
    int RunCount() const;
    int PointCount() const;
    int BarCount() const { return static_cast<int>(Bars.size()); }
    // The plot area moved or changed its size.
    void PlotAreaChanged()
    {
        prepareGeometryChange();
        update();
    }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    struct TRun {
        QPen Pen;
        std::vector<QPointF> Points;
    };
    struct TPoints {
        QImage Marker;
        std::vector<QPointF> Points;
    };
    QChart* Chart;
    std::vector<TRun> Runs;
    std::vector<TPoints> PointGroups;
    std::vector<QPointF> Bars;
    QColor BarColor;
    double BarWidth = 1;
};
