#pragma once

#include "statistics_viewer/ChartData.h"

#include <QGraphicsItem>
#include <QImage>
#include <QPen>

#include <atomic>
#include <functional>
#include <memory>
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
//
// A history of years is tens of thousands of points and runs: drawing them
// takes longer than the interface may stand still. So the drawing is made on
// a drawing thread (one for all overlays, so that their scratch memory is
// shared) into a picture of the plot area, and a paint copies the
// picture made for the current data, size and axes. Until it is ready the
// plot area shows the chart alone; a paint that finds the picture out of date
// starts a new one.
class TPlotOverlay : public QGraphicsItem {
public:
    explicit TPlotOverlay(QChart* chart);
    // Drops its drawing if it is still queued, stops it if it is under way;
    // never waits for other overlays' drawings.
    ~TPlotOverlay() override;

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
    int BarCount() const { return static_cast<int>(Scene->Bars.size()); }
    // The plot area moved or changed its size.
    void PlotAreaChanged()
    {
        prepareGeometryChange();
        update();
    }

    // Whether the picture for the last paint is still being drawn.
    bool IsDrawing() const { return Drawing; }
    // Waits for a drawing under way and takes its picture (tools and tests
    // that take pictures of the window).
    void FinishDrawing();
    // For tests: keeps the drawing thread busy, as a long drawing would,
    // until the returned object is destroyed.
    [[nodiscard]] static std::shared_ptr<void> OccupyDrawingThread();

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    struct TRun {
        QPen Pen;
        std::vector<QPointF> Points;
    };
    struct TPoints {
        QImage Marker;
        std::vector<QPointF> Points;
    };
    // What is drawn. Lent to a drawing under way, and copied before a change
    // while it is.
    struct TScene {
        std::vector<TRun> Runs;
        std::vector<TPoints> PointGroups;
        std::vector<QPointF> Bars;
        QColor BarColor;
        double BarWidth = 1;
    };
    // How values map to the plot area: what a picture was drawn for.
    struct TView {
        QSize Size;
        bool Valid = false;
        bool LogX = false, LogY = false;
        double LowX = 0, HighX = 1, LowY = 0, HighY = 1;
        quint64 Version = 0;
        bool operator==(const TView&) const = default;
    };

private:
    TScene& Edit();
    void StartDrawing(const TView& view);
    void TakePicture(const QImage& picture, const TView& view);

    QChart* Chart;
    std::shared_ptr<TScene> Scene = std::make_shared<TScene>();
    quint64 Version = 0;
    QImage Picture;
    TView PictureView;
    TView DrawingView;
    bool Drawing = false;
    // The scene is lent to the drawing under way: change a copy. Read and
    // set on the interface thread only.
    bool SceneLent = false;
    // Set when the overlay goes away: its drawing stops early.
    std::shared_ptr<std::atomic<bool>> Cancelled = std::make_shared<std::atomic<bool>>(false);
    // The worker's result comes back through the chart's event queue; this
    // token tells whether the item still exists then.
    std::shared_ptr<TPlotOverlay*> Alive;
};
