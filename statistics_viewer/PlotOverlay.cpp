#include "statistics_viewer/PlotOverlay.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLogValueAxis>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Maps one axis's values to pixels: linear in the value or in its logarithm.
struct TAxisMap {
    bool Valid = false;
    bool Logarithmic = false;
    double Low = 0, High = 1;

    explicit TAxisMap(const QAbstractAxis* axis)
    {
        if (const auto* values = qobject_cast<const QValueAxis*>(axis)) {
            Low = values->min();
            High = values->max();
        } else if (const auto* log = qobject_cast<const QLogValueAxis*>(axis)) {
            Logarithmic = true;
            if (log->min() <= 0 || log->max() <= 0)
                return;
            Low = std::log(log->min());
            High = std::log(log->max());
        } else if (const auto* dates = qobject_cast<const QDateTimeAxis*>(axis)) {
            Low = double(dates->min().toMSecsSinceEpoch());
            High = double(dates->max().toMSecsSinceEpoch());
        } else {
            return;
        }
        Valid = High > Low;
    }
    // 0 to 1 over the axis; NaN for a value a logarithmic axis cannot show.
    double operator()(double value) const
    {
        if (Logarithmic) {
            if (value <= 0)
                return std::nan("");
            value = std::log(value);
        }
        return (value - Low) / (High - Low);
    }
};

} // namespace

TPlotOverlay::TPlotOverlay(QChart* chart) : QGraphicsItem(chart), Chart(chart)
{
    setFlag(ItemUsesExtendedStyleOption);
    // Above the chart's series, as the trends are attached after them.
    setZValue(1000);
}

void TPlotOverlay::AddLine(const TLineSeriesData& line, TColor color, int width, double yScale)
{
    QPen pen(QColor(RedOf(color), GreenOf(color), BlueOf(color)));
    pen.setWidth(width);
    for (const auto& points : line.Lines()) {
        TRun run{pen, {}};
        run.Points.reserve(points.size());
        for (const TChartPoint& point : points)
            run.Points.emplace_back(point.X, point.Y * yScale);
        Runs.push_back(std::move(run));
    }
    update();
}

void TPlotOverlay::AddPoints(const TPointSeriesData& points,
                             const std::function<QImage(TColor)>& marker)
{
    for (const TColoredPoints& group : points.ByColor()) {
        TPoints drawn{marker(group.Color), {}};
        drawn.Points.reserve(group.Points.size());
        for (const TChartPoint& point : group.Points)
            drawn.Points.emplace_back(point.X, point.Y);
        PointGroups.push_back(std::move(drawn));
    }
    update();
}

void TPlotOverlay::AddBars(const std::vector<TChartPoint>& bars, TColor color, double yScale,
                           double maxWidth)
{
    BarWidth = maxWidth;
    BarColor = QColor(RedOf(color), GreenOf(color), BlueOf(color));
    Bars.reserve(Bars.size() + bars.size());
    for (const TChartPoint& bar : bars)
        Bars.emplace_back(bar.X, bar.Y * yScale);
    update();
}

int TPlotOverlay::PointCount() const
{
    std::size_t count = 0;
    for (const TPoints& group : PointGroups)
        count += group.Points.size();
    return static_cast<int>(count);
}

void TPlotOverlay::Clear()
{
    Runs.clear();
    PointGroups.clear();
    Bars.clear();
    update();
}

int TPlotOverlay::RunCount() const
{
    return static_cast<int>(Runs.size());
}

QRectF TPlotOverlay::boundingRect() const
{
    return Chart->plotArea();
}

void TPlotOverlay::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const QList<QAbstractAxis*> horizontal = Chart->axes(Qt::Horizontal);
    const QList<QAbstractAxis*> vertical = Chart->axes(Qt::Vertical);
    if ((Runs.empty() && PointGroups.empty() && Bars.empty()) || horizontal.isEmpty() ||
        vertical.isEmpty())
        return;
    const TAxisMap mapX(horizontal.first());
    const TAxisMap mapY(vertical.first());
    if (!mapX.Valid || !mapY.Valid)
        return;
    const QRectF area = Chart->plotArea();
    painter->save();
    painter->setClipRect(area.intersected(option->exposedRect));
    // Only the part of the axis that needs drawing: runs wholly outside the
    // exposed columns are passed over.
    const double left = option->exposedRect.left() - 4;
    const double right = option->exposedRect.right() + 4;

    // A line wider than a pixel is drawn as one-pixel lines side by side: a
    // wide pen's joins cost far more than the lines, with thousands of runs.
    QPolygonF polyline;
    for (const TRun& run : Runs) {
        QPen pen = run.Pen;
        const int strokes = std::max(1, pen.width());
        pen.setWidth(0);
        painter->setPen(pen);
        polyline.clear();
        const auto flush = [&] {
            if (polyline.size() > 1 && polyline.back().x() >= left && polyline.front().x() <= right)
                for (int stroke = 0; stroke < strokes; ++stroke) {
                    painter->drawPolyline(polyline);
                    polyline.translate(0, 1);
                }
            polyline.clear();
        };
        // A point less than half a pixel from the last one kept adds nothing
        // to the drawing: a history of years puts dozens of tasks on a pixel.
        QPointF skipped;
        bool hasSkipped = false;
        for (const QPointF& point : run.Points) {
            const double x = mapX(point.x());
            const double y = mapY(point.y());
            if (std::isnan(x) || std::isnan(y)) {
                if (hasSkipped)
                    polyline.append(skipped);
                hasSkipped = false;
                flush();
                continue;
            }
            const QPointF at(area.left() + x * area.width(), area.bottom() - y * area.height());
            if (!polyline.isEmpty() && std::abs(at.x() - polyline.back().x()) < 0.5 &&
                std::abs(at.y() - polyline.back().y()) < 0.5) {
                skipped = at;
                hasSkipped = true;
                continue;
            }
            polyline.append(at);
            hasSkipped = false;
        }
        if (hasSkipped)
            polyline.append(skipped);
        flush();
    }

    const QRectF exposed = option->exposedRect;
    if (!Bars.empty()) {
        const double spacing = area.width() / double(Bars.size());
        const double width = std::clamp(spacing * 0.6, 1.0, std::max(1.0, BarWidth));
        const double zero =
            std::isnan(mapY(0)) ? area.bottom() : area.bottom() - mapY(0) * area.height();
        std::vector<QRectF> rects;
        rects.reserve(Bars.size());
        for (const QPointF& bar : Bars) {
            const double x = mapX(bar.x());
            const double y = mapY(bar.y());
            if (std::isnan(x) || std::isnan(y) || bar.y() <= 0)
                continue;
            const double barLeft = area.left() + x * area.width() - width / 2;
            if (barLeft > exposed.right() || barLeft + width < exposed.left())
                continue;
            const double top = area.bottom() - y * area.height();
            rects.emplace_back(barLeft, top, width, zero - top);
        }
        painter->setPen(Qt::NoPen);
        painter->setBrush(BarColor);
        painter->drawRects(rects.data(), static_cast<int>(rects.size()));
    }
    // A point drawn where a point of the same colour was drawn already
    // changes no pixel: each pixel of the plot area is drawn once per colour.
    const int columns = std::max(1, static_cast<int>(area.width()) + 2);
    const int rows = std::max(1, static_cast<int>(area.height()) + 2);
    std::vector<bool> drawn;
    for (const TPoints& group : PointGroups) {
        const QPointF half(group.Marker.width() / 2.0, group.Marker.height() / 2.0);
        const QRectF reach = exposed.adjusted(-half.x(), -half.y(), half.x(), half.y());
        drawn.assign(std::size_t(columns) * std::size_t(rows), false);
        for (const QPointF& point : group.Points) {
            const double x = mapX(point.x());
            const double y = mapY(point.y());
            if (std::isnan(x) || std::isnan(y))
                continue;
            const QPointF at(area.left() + x * area.width(), area.bottom() - y * area.height());
            if (at.x() < reach.left() || at.x() > reach.right() || at.y() < reach.top() ||
                at.y() > reach.bottom())
                continue;
            const QPoint corner = (at - half).toPoint();
            const int column = std::clamp(int(std::lround(x * area.width())), -1, columns - 2) + 1;
            const int row = std::clamp(int(std::lround((1 - y) * area.height())), -1, rows - 2) + 1;
            const std::size_t cell = std::size_t(row) * std::size_t(columns) + std::size_t(column);
            if (drawn[cell])
                continue;
            drawn[cell] = true;
            painter->drawImage(corner, group.Marker);
        }
    }
    painter->restore();
}
