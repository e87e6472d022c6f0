/*
 * Builds the two progress charts from chart data. Bulk points, bars and trend runs go to
 * TPlotOverlay items drawn over each chart's plot area. Only a few small Qt series are kept as
 * parts: empty legend samples and the error-number labels. SetData clears the parts, measures the
 * data's bounds, refills the overlays and rebuilds and fits the X axes. Show then attaches the
 * wanted parts and sets which overlays are visible. PartList and Attached are parallel vectors:
 * index i of one always describes index i of the other.
 */
#include "statistics_viewer/StatisticCharts.h"

#include "statistics_viewer/PlotOverlay.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPainter>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QColor ToQColor(TColor color)
{
    // Only the red, green and blue parts are taken, so the colour is always opaque.
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

// Only Y is scaled: a point (3, 7) with yScale 10 becomes (3, 70).
QList<QPointF> ToPoints(const std::vector<TChartPoint>& points, double yScale = 1.0)
{
    QList<QPointF> list;
    list.reserve(static_cast<qsizetype>(points.size()));
    for (const TChartPoint& point : points)
        list.append(QPointF(point.X, point.Y * yScale));
    return list;
}

// The picture of one point.
QImage MarkerImage(TColor color, QScatterSeries::MarkerShape shape, int size)
{
    // The transparent fill keeps the corners outside the circle or diamond see-through when the
    // overlay copies the image over the chart.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ToQColor(color));
    // A half in floating point keeps odd sizes centred: for size 7 the diamond's corners are (3.5,
    // 0), (7, 3.5), (3.5, 7) and (0, 3.5).
    const double half = size / 2.0;
    if (shape == QScatterSeries::MarkerShapeRotatedRectangle)
        painter.drawPolygon(QPolygonF(
            {QPointF(half, 0), QPointF(size, half), QPointF(half, size), QPointF(0, half)}));
    else
        painter.drawEllipse(QRectF(0, 0, size, size));
    return image;
}

QLineSeries* MakeLine(TColor color, int width)
{
    // The series gets a pen but no points; SetData uses it only as the legend sample for bars that
    // an overlay draws.
    auto* series = new QLineSeries;
    QPen pen(ToQColor(color));
    pen.setWidth(width);
    series->setPen(pen);
    return series;
}

// The legend entry of a figure: an empty series of its look with a dark
// border, so that light colours show on the light legend.
QScatterSeries* MakeLegendScatter(TColor color, QScatterSeries::MarkerShape shape)
{
    auto* series = new QScatterSeries;
    series->setMarkerShape(shape);
    series->setMarkerSize(9);
    series->setColor(ToQColor(color));
    series->setPen(QPen(Qt::darkGray));
    return series;
}

// 1, 2 or 5 times a power of ten, at least raw.
double NiceStep(double raw)
{
    // The negated test also catches NaN, as well as zero and negatives, before log10 sees them.
    if (!(raw > 0))
        return 1;
    // For raw 23, log10 gives 1.36, so power is 10; 10 and 20 fall short, and 50 is returned.
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= raw)
            return factor * power;
    return 10 * power;
}

} // namespace

TStatisticCharts::TStatisticCharts(QChart* upper, QChart* lower, QObject* parent)
    : QObject(parent), Upper(upper), Lower(lower), UpperMarks(new TPlotOverlay(upper)),
      UpperPoints(new TPlotOverlay(upper)), LowerPoints(new TPlotOverlay(lower)),
      UpperTrends(new TPlotOverlay(upper)), LowerTrends(new TPlotOverlay(lower))
{
    // Trends over points, as they were attached after them.
    UpperMarks->setZValue(800);
    UpperPoints->setZValue(900);
    LowerPoints->setZValue(900);
    // Every overlay stays hidden until Show decides which ones the current switches want.
    for (TPlotOverlay* overlay : {UpperMarks, UpperPoints, LowerPoints, UpperTrends, LowerTrends})
        overlay->setVisible(false);
    // The overlays map values into the plot area, so a moved or resized plot area must recompute
    // their geometry and repaint them.
    connect(Upper, &QChart::plotAreaChanged, this, [this] {
        UpperMarks->PlotAreaChanged();
        UpperPoints->PlotAreaChanged();
        UpperTrends->PlotAreaChanged();
    });
    connect(Lower, &QChart::plotAreaChanged, this, [this] {
        LowerPoints->PlotAreaChanged();
        LowerTrends->PlotAreaChanged();
    });
    // These are the default names until SetNames runs. They are indexed by TFigure, and the None
    // slot stays empty.
    Names[Proficiency] = QStringLiteral("Proficiency");
    Names[Tempo] = QStringLiteral("Tempo");
    Names[Errors] = QStringLiteral("Errors");
    Names[Stability] = QStringLiteral("Stability");

    // The Y axes are made once and kept; only the X axes are replaced, by MakeXAxes.
    UpperY = new QValueAxis;
    LowerY = new QValueAxis;
    UpperY->setLabelFormat(QStringLiteral("%.0f"));
    LowerY->setLabelFormat(QStringLiteral("%.0f"));
    LowerY->setRange(0, 100);
    UpperY->setRange(0, 100);
    Upper->addAxis(UpperY, Qt::AlignLeft);
    Lower->addAxis(LowerY, Qt::AlignLeft);
    // Both X axes are still null here, so MakeXAxes only creates and adds them.
    MakeXAxes();
}

TStatisticCharts::~TStatisticCharts()
{
    ClearParts();
}

void TStatisticCharts::SetNames(const QString& proficiency, const QString& tempo,
                                const QString& errors, const QString& stability)
{
    Names[Proficiency] = proficiency;
    Names[Tempo] = tempo;
    Names[Errors] = errors;
    Names[Stability] = stability;
    // Only legend parts are renamed; the error labels carry no name.
    for (TPart& part : PartList)
        if (part.Legend)
            part.Series->setName(Names[part.Figure]);
}

void TStatisticCharts::ClearParts()
{
    // Hide detaches every attached series first. A series on a chart belongs to the chart, so only
    // detached series may be deleted here.
    Hide();
    for (TPart& part : PartList)
        delete part.Series;
    PartList.clear();
    // Attached is cleared with PartList so the two vectors stay the same length.
    Attached.clear();
}

void TStatisticCharts::AddPart(QXYSeries* series, QChart* chart, TKind kind, TFigure figure,
                               bool legend)
{
    // The legend entries carry the names by which the language file knows them.
    static const char* const objectNames[] = {"", "srProQ", "srTempo", "srErrors", "srStability"};
    if (legend) {
        series->setName(Names[figure]);
        series->setObjectName(QLatin1String(objectNames[figure]));
    }
    PartList.push_back({series, chart, kind, figure, legend});
    // Every new part starts detached; Show attaches it.
    Attached.push_back(false);
}

void TStatisticCharts::SetData(const TChartData& data, TAxisXMode axis)
{
    // After this call nothing is attached and every overlay is hidden, so the caller must call
    // Show to see the new data.
    ClearParts();
    Axis = axis;
    // The flag is forced off in date-time mode, so FitAxes never applies the logarithmic margin to
    // millisecond dates and IsLogarithmic reports false.
    if (Axis == TAxisXMode::DateTime)
        Logarithmic = false;

    // Bounds of the data, for the axes.
    HasData = false;
    // The bounds start at the extremes, so the first point replaces them. With no points HasData
    // stays false and FitAxes ignores these values. MinPositiveX stays at its maximum when no X is
    // positive.
    MinX = std::numeric_limits<double>::max();
    MaxX = std::numeric_limits<double>::lowest();
    MinPositiveX = std::numeric_limits<double>::max();
    MaxUpperY = 0;
    const auto bound = [&](const std::vector<TChartPoint>& points, bool upper) {
        for (const TChartPoint& point : points) {
            HasData = true;
            MinX = std::min(MinX, point.X);
            MaxX = std::max(MaxX, point.X);
            if (point.X > 0)
                MinPositiveX = std::min(MinPositiveX, point.X);
            // Only figures of the upper chart raise the Y bound; the errors only widen X.
            if (upper)
                MaxUpperY = std::max(MaxUpperY, point.Y);
        }
    };
    for (const auto& group : data.Proficiency.ByColor())
        bound(group.Points, true);
    for (const auto& group : data.Tempo.ByColor())
        bound(group.Points, true);
    for (const auto& run : data.TempoTrend.Lines())
        bound(run, true);
    for (const auto& run : data.ProficiencyTrend.Lines())
        bound(run, true);
    bound(data.Errors, false);

    // Upper chart: the session marks and the error numbers always.
    UpperMarks->Clear();
    // Each session mark is a bar from 0 up to its point, at most one pixel wide.
    UpperMarks->AddBars(data.Separators, ChartColors::Separator, 1.0, 1.0);
    // Labels appear only for 1 to MaxErrorLabels errors. The marker is transparent, so only the
    // text of each point's Y shows, clipped to the plot area.
    if (data.Errors.size() <= MaxErrorLabels && !data.Errors.empty()) {
        auto* labels = new QScatterSeries;
        labels->setMarkerSize(1);
        labels->setColor(Qt::transparent);
        labels->setBorderColor(Qt::transparent);
        labels->setPen(Qt::NoPen);
        labels->setPointLabelsVisible(true);
        labels->setPointLabelsFormat(QStringLiteral("@yPoint"));
        labels->setPointLabelsColor(ToQColor(ChartColors::Errors));
        labels->setPointLabelsClipping(true);
        labels->replace(ToPoints(data.Errors));
        // This part is of the Always kind and has no legend entry, so AttachPart hides its legend
        // marker.
        AddPart(labels, Upper, Always, None, false);
    }

    // Actual values: an empty series for the legend, the points drawn over the chart.
    const auto marker = [](QScatterSeries::MarkerShape shape) {
        // AddPoints calls this factory for each colour of a series, getting a 7-pixel circle or
        // diamond.
        return [shape](TColor color) { return MarkerImage(color, shape, 7); };
    };
    const auto circle = QScatterSeries::MarkerShapeCircle;
    const auto diamond = QScatterSeries::MarkerShapeRotatedRectangle;
    // These scatters stay empty; they exist only as legend entries, while the points themselves
    // are drawn by the overlays.
    AddPart(MakeLegendScatter(ChartColors::Proficiency, circle), Upper, Fact, Proficiency, true);
    AddPart(MakeLegendScatter(ChartColors::Tempo, circle), Upper, Fact, Tempo, true);
    AddPart(MakeLegendScatter(ChartColors::Stability, diamond), Lower, Fact, Stability, true);
    UpperPoints->Clear();
    LowerPoints->Clear();
    UpperPoints->AddPoints(data.Proficiency, marker(circle));
    UpperPoints->AddPoints(data.Tempo, marker(circle));
    LowerPoints->AddPoints(data.Stability, marker(diamond));

    // The error bars, shown ten times higher, under the stability points.
    AddPart(MakeLine(ChartColors::Errors, 4), Lower, Fact, Errors, true);
    // The error counts are scaled by ten on the lower chart's 0 to 100 axis: 3 errors make a bar
    // up to 30, at most 4 pixels wide.
    LowerPoints->AddBars(data.Errors, ChartColors::Errors, 10.0, 4.0);

    // Trends, the error trend shown ten times higher.
    UpperTrends->Clear();
    LowerTrends->Clear();
    UpperTrends->AddLine(data.ProficiencyTrend, ChartColors::ProficiencyTrend, 2, 1.0);
    UpperTrends->AddLine(data.TempoTrend, ChartColors::TempoTrend, 2, 1.0);
    LowerTrends->AddLine(data.StabilityTrend, ChartColors::StabilityTrend, 2, 1.0);
    // The error trend gets the same tenfold scale as the error bars, so the two line up.
    LowerTrends->AddLine(data.ErrorsTrend, ChartColors::ErrorsTrend, 2, 10.0);

    // The axes are rebuilt before fitting because the axis mode may have changed.
    MakeXAxes();
    FitAxes();
}

void TStatisticCharts::FinishDrawing()
{
    for (TPlotOverlay* overlay : {UpperMarks, UpperPoints, LowerPoints, UpperTrends, LowerTrends})
        overlay->FinishDrawing();
}

bool TStatisticCharts::IsDrawing() const
{
    for (const TPlotOverlay* overlay :
         {UpperMarks, UpperPoints, LowerPoints, UpperTrends, LowerTrends})
        if (overlay->IsDrawing())
            return true;
    return false;
}

void TStatisticCharts::Hide()
{
    for (TPlotOverlay* overlay : {UpperMarks, UpperPoints, LowerPoints, UpperTrends, LowerTrends})
        overlay->setVisible(false);
    for (std::size_t i = 0; i < PartList.size(); ++i) {
        if (!Attached[i])
            continue;
        // Removing a series gives it back to this object, which deletes it later in ClearParts.
        PartList[i].Chart->removeSeries(PartList[i].Series);
        Attached[i] = false;
    }
}

void TStatisticCharts::AttachPart(TPart& part)
{
    part.Chart->addSeries(part.Series);
    part.Series->attachAxis(AxisX(part.Chart));
    part.Series->attachAxis(AxisY(part.Chart));
    // Parts without a legend entry, such as the error labels, would otherwise add an empty legend
    // marker.
    if (!part.Legend)
        for (QLegendMarker* marker : part.Chart->legend()->markers(part.Series))
            marker->setVisible(false);
}

void TStatisticCharts::Show(bool fact, bool trend)
{
    Hide();
    for (std::size_t i = 0; i < PartList.size(); ++i) {
        TPart& part = PartList[i];
        // No part is of a trend kind, so the trend switch only decides the trend overlays'
        // visibility.
        const bool wanted = part.Kind == Always || (part.Kind == Fact && fact);
        if (!wanted)
            continue;
        AttachPart(part);
        Attached[i] = true;
    }
    // Attaching a series fits the axes to its points; ours cover them all.
    FitAxes();
    // The session marks are always shown, whatever the switches say.
    UpperMarks->setVisible(true);
    UpperPoints->setVisible(fact);
    LowerPoints->setVisible(fact);
    UpperTrends->setVisible(trend);
    LowerTrends->setVisible(trend);
}

int TStatisticCharts::VisiblePoints(const QChart* chart) const
{
    // Any chart other than Upper, null included, gets the lower overlay; the same holds for the
    // axis getters below.
    const TPlotOverlay* points = chart == Upper ? UpperPoints : LowerPoints;
    return points->isVisible() ? points->PointCount() : 0;
}

int TStatisticCharts::VisibleTrendRuns(const QChart* chart) const
{
    const TPlotOverlay* trends = chart == Upper ? UpperTrends : LowerTrends;
    return trends->isVisible() ? trends->RunCount() : 0;
}

QAbstractAxis* TStatisticCharts::AxisX(const QChart* chart) const
{
    return chart == Upper ? UpperX : LowerX;
}

QValueAxis* TStatisticCharts::AxisY(const QChart* chart) const
{
    return chart == Upper ? UpperY : LowerY;
}

void TStatisticCharts::SetLogarithmic(bool logarithmic)
{
    if (Axis == TAxisXMode::DateTime)
        logarithmic = false;
    // Without a change, the axes and their fitted ranges are kept as they are.
    if (logarithmic == Logarithmic)
        return;
    Logarithmic = logarithmic;
    MakeXAxes();
    FitAxes();
}

void TStatisticCharts::MakeXAxes()
{
    for (QChart* chart : {Upper, Lower}) {
        // The reference to the member lets the assignments below replace UpperX or LowerX.
        QAbstractAxis*& axis = chart == Upper ? UpperX : LowerX;
        if (axis) {
            chart->removeAxis(axis);
            delete axis;
        }
        if (Axis == TAxisXMode::DateTime) {
            auto* dates = new QDateTimeAxis;
            dates->setTickCount(6);
            axis = dates;
        } else if (Logarithmic) {
            auto* log = new QLogValueAxis;
            log->setBase(10);
            log->setLabelFormat(QStringLiteral("%g"));
            log->setMinorTickCount(-1);
            axis = log;
        } else {
            auto* values = new QValueAxis;
            values->setLabelFormat(Axis == TAxisXMode::StudyMinutes ? QStringLiteral("%.1f")
                                                                    : QStringLiteral("%d"));
            axis = values;
        }
        chart->addAxis(axis, Qt::AlignBottom);
        // Only series already on this chart take the new axis; detached ones get it later in
        // AttachPart.
        for (std::size_t i = 0; i < PartList.size(); ++i)
            if (Attached[i] && PartList[i].Chart == chart)
                PartList[i].Series->attachAxis(axis);
    }
}

void TStatisticCharts::FitAxes()
{
    double low = 0;
    double high = HasData ? MaxX : 100;
    // Room before the first task and after the last, so that their points,
    // bars and numbers are drawn whole rather than cut by the plot's edges.
    // The ticks stay where they were (from 0 on a linear axis).
    bool room = HasData;
    if (Axis == TAxisXMode::DateTime) {
        low = HasData ? MinX : 0;
        // A span under a minute (one session gives low equal to high) is widened by half an hour
        // on each side, and gets no further margin.
        if (high - low < 60000) {
            low -= 30 * 60000.0;
            high += 30 * 60000.0;
            room = false;
        }
    } else if (Logarithmic) {
        // The low end is the smallest positive X rounded down to a power of ten: 37 becomes 10.
        // The high end is kept at least one decade above it.
        low = HasData && MinPositiveX < std::numeric_limits<double>::max() ? MinPositiveX : 1;
        low = std::pow(10.0, std::floor(std::log10(low)));
        high = std::max(high, low * 10);
    } else if (high <= 0) {
        high = 100;
    }
    if (room && Logarithmic) {
        // The margin is a share of the decades: from 10 to 1000 the factor is 100^0.04, about
        // 1.202, giving about 8.32 to 1202.
        const double factor = std::pow(high / low, EdgeMargin);
        low /= factor;
        high *= factor;
    } else if (room) {
        // On a linear axis, 0 to 500 gets a margin of 20 on each side, for a range of -20 to 520.
        const double margin = (high - low) * EdgeMargin;
        low -= margin;
        high += margin;
    }
    for (QAbstractAxis* axis : {UpperX, LowerX}) {
        if (auto* dates = qobject_cast<QDateTimeAxis*>(axis)) {
            const double span = high - low;
            // Spans over three days (86,400,000 ms per day) show dates only; shorter spans also
            // show hours.
            dates->setFormat(span > 3 * 86400000.0 ? QStringLiteral("dd.MM.yy")
                                                   : QStringLiteral("dd.MM hh:mm"));
            dates->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(low)),
                            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(high)));
        } else if (auto* values = qobject_cast<QValueAxis*>(axis)) {
            // The range of the data, with ticks at round numbers in it.
            values->setRange(low, high);
            values->setTickType(QValueAxis::TicksDynamic);
            values->setTickAnchor(0);
            // Ticks are anchored at 0, so for -20 to 520 the step is NiceStep(108), which is 200,
            // giving ticks at 0, 200 and 400.
            values->setTickInterval(NiceStep((high - low) / 5));
        } else {
            // This branch serves the logarithmic axis.
            axis->setRange(low, high);
        }
    }
    // The top of the upper Y axis is 5% above the largest value, rounded up (87 gives 92), before
    // the nice-number rounding; without a positive value it is 100.
    UpperY->setRange(0, MaxUpperY > 0 ? std::ceil(MaxUpperY * 1.05) : 100);
    UpperY->applyNiceNumbers();
    LowerY->setRange(0, 100);
    // The overlays follow the axes' ranges, so each must repaint after the ranges change.
    for (TPlotOverlay* overlay : {UpperMarks, UpperPoints, LowerPoints, UpperTrends, LowerTrends})
        overlay->update();
}
