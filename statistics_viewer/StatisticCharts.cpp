#include "statistics_viewer/StatisticCharts.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QColor ToQColor(TColor color)
{
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

QList<QPointF> ToPoints(const std::vector<TChartPoint>& points, double yScale = 1.0)
{
    QList<QPointF> list;
    list.reserve(static_cast<qsizetype>(points.size()));
    for (const TChartPoint& point : points)
        list.append(QPointF(point.X, point.Y * yScale));
    return list;
}

// Vertical lines from 0 up to each point, joined along the X axis.
QList<QPointF> ToSpikes(const std::vector<TChartPoint>& points, double yScale = 1.0)
{
    QList<QPointF> list;
    list.reserve(static_cast<qsizetype>(points.size() * 3));
    for (const TChartPoint& point : points) {
        list.append(QPointF(point.X, 0));
        list.append(QPointF(point.X, point.Y * yScale));
        list.append(QPointF(point.X, 0));
    }
    return list;
}

QScatterSeries* MakeScatter(TColor color, QScatterSeries::MarkerShape shape, qreal size)
{
    auto* series = new QScatterSeries;
    series->setMarkerShape(shape);
    series->setMarkerSize(size);
    series->setColor(ToQColor(color));
    series->setBorderColor(ToQColor(color));
    series->setPen(Qt::NoPen);
    return series;
}

QLineSeries* MakeLine(TColor color, int width)
{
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
    auto* series = MakeScatter(color, shape, 9);
    series->setPen(QPen(Qt::darkGray));
    return series;
}

} // namespace

TStatisticCharts::TStatisticCharts(QChart* upper, QChart* lower, QObject* parent)
    : QObject(parent), Upper(upper), Lower(lower)
{
    Names[Proficiency] = QStringLiteral("Proficiency");
    Names[Tempo] = QStringLiteral("Tempo");
    Names[Errors] = QStringLiteral("Errors");
    Names[Stability] = QStringLiteral("Stability");

    UpperY = new QValueAxis;
    LowerY = new QValueAxis;
    UpperY->setLabelFormat(QStringLiteral("%d"));
    LowerY->setLabelFormat(QStringLiteral("%d"));
    LowerY->setRange(0, 100);
    UpperY->setRange(0, 100);
    Upper->addAxis(UpperY, Qt::AlignLeft);
    Lower->addAxis(LowerY, Qt::AlignLeft);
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
    for (TPart& part : PartList)
        if (part.Legend)
            part.Series->setName(Names[part.Figure]);
}

void TStatisticCharts::ClearParts()
{
    Hide();
    for (TPart& part : PartList)
        delete part.Series;
    PartList.clear();
    Attached.clear();
}

void TStatisticCharts::AddPart(QXYSeries* series, QChart* chart, TKind kind, TFigure figure,
                               bool legend)
{
    if (legend)
        series->setName(Names[figure]);
    PartList.push_back({series, chart, kind, figure, legend});
    Attached.push_back(false);
}

void TStatisticCharts::SetData(const TChartData& data, TAxisXMode axis)
{
    ClearParts();
    Axis = axis;
    if (Axis == TAxisXMode::DateTime)
        Logarithmic = false;

    // Bounds of the data, for the axes.
    HasData = false;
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
    QLineSeries* separators = MakeLine(ChartColors::Separator, 1);
    separators->replace(ToSpikes(data.Separators));
    AddPart(separators, Upper, Always, None, false);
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
        AddPart(labels, Upper, Always, None, false);
    }

    // Actual values: one series per colour, and an empty one for the legend.
    const auto addPoints = [&](const TPointSeriesData& points, QChart* chart, TFigure figure,
                               TColor legendColor, QScatterSeries::MarkerShape shape) {
        AddPart(MakeLegendScatter(legendColor, shape), chart, Fact, figure, true);
        for (const TColoredPoints& group : points.ByColor()) {
            QScatterSeries* series = MakeScatter(group.Color, shape, 6);
            series->replace(ToPoints(group.Points));
            AddPart(series, chart, Fact, figure, false);
        }
    };
    addPoints(data.Proficiency, Upper, Proficiency, ChartColors::Proficiency,
              QScatterSeries::MarkerShapeCircle);
    addPoints(data.Tempo, Upper, Tempo, ChartColors::TempoFlawless,
              QScatterSeries::MarkerShapeCircle);
    addPoints(data.Stability, Lower, Stability, ChartColors::Stability,
              QScatterSeries::MarkerShapeRotatedRectangle);

    // The error bars, shown ten times higher.
    const int barWidth = data.Errors.size() <= MaxErrorLabels ? 4 : 1;
    AddPart(MakeLine(ChartColors::Errors, 4), Lower, Fact, Errors, true);
    QLineSeries* bars = MakeLine(ChartColors::Errors, barWidth);
    bars->replace(ToSpikes(data.Errors, 10.0));
    AddPart(bars, Lower, Fact, Errors, false);

    // Trends: a series per unbroken run.
    const auto addTrend = [&](const TLineSeriesData& line, TColor color, QChart* chart,
                              double yScale) {
        for (const auto& run : line.Lines()) {
            QLineSeries* series = MakeLine(color, 2);
            series->replace(ToPoints(run, yScale));
            AddPart(series, chart, Trend, None, false);
        }
    };
    addTrend(data.ProficiencyTrend, ChartColors::ProficiencyTrend, Upper, 1.0);
    addTrend(data.TempoTrend, ChartColors::TempoTrend, Upper, 1.0);
    addTrend(data.StabilityTrend, ChartColors::StabilityTrend, Lower, 1.0);
    addTrend(data.ErrorsTrend, ChartColors::ErrorsTrend, Lower, 10.0);

    MakeXAxes();
    FitAxes();
}

void TStatisticCharts::Hide()
{
    for (std::size_t i = 0; i < PartList.size(); ++i) {
        if (!Attached[i])
            continue;
        PartList[i].Chart->removeSeries(PartList[i].Series);
        Attached[i] = false;
    }
}

void TStatisticCharts::AttachPart(TPart& part)
{
    part.Chart->addSeries(part.Series);
    part.Series->attachAxis(AxisX(part.Chart));
    part.Series->attachAxis(AxisY(part.Chart));
    if (!part.Legend)
        for (QLegendMarker* marker : part.Chart->legend()->markers(part.Series))
            marker->setVisible(false);
}

void TStatisticCharts::Show(bool fact, bool trend)
{
    Hide();
    for (std::size_t i = 0; i < PartList.size(); ++i) {
        TPart& part = PartList[i];
        const bool wanted =
            part.Kind == Always || (part.Kind == Fact && fact) || (part.Kind == Trend && trend);
        if (!wanted)
            continue;
        AttachPart(part);
        Attached[i] = true;
    }
}

int TStatisticCharts::AttachedCount(const QChart* chart) const
{
    return static_cast<int>(chart->series().size());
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
    if (logarithmic == Logarithmic)
        return;
    Logarithmic = logarithmic;
    MakeXAxes();
    FitAxes();
}

void TStatisticCharts::MakeXAxes()
{
    for (QChart* chart : {Upper, Lower}) {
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
        for (std::size_t i = 0; i < PartList.size(); ++i)
            if (Attached[i] && PartList[i].Chart == chart)
                PartList[i].Series->attachAxis(axis);
    }
}

void TStatisticCharts::FitAxes()
{
    double low = 0;
    double high = HasData ? MaxX : 1;
    if (Axis == TAxisXMode::DateTime) {
        low = HasData ? MinX : 0;
        if (high - low < 60000) {
            low -= 30 * 60000.0;
            high += 30 * 60000.0;
        }
    } else if (Logarithmic) {
        low = HasData && MinPositiveX < std::numeric_limits<double>::max() ? MinPositiveX : 1;
        low = std::pow(10.0, std::floor(std::log10(low)));
        high = std::max(high, low * 10);
    } else if (high <= 0) {
        high = 1;
    }
    for (QAbstractAxis* axis : {UpperX, LowerX}) {
        if (auto* dates = qobject_cast<QDateTimeAxis*>(axis)) {
            const double span = high - low;
            dates->setFormat(span > 3 * 86400000.0 ? QStringLiteral("dd.MM.yy")
                                                   : QStringLiteral("dd.MM hh:mm"));
            dates->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(low)),
                            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(high)));
        } else {
            axis->setRange(low, high);
        }
    }
    UpperY->setRange(0, MaxUpperY > 0 ? std::ceil(MaxUpperY * 1.05) : 100);
    LowerY->setRange(0, 100);
}
