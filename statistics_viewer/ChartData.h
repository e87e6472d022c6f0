#pragma once

#include "common/Colors.h"

#include <vector>

struct TChartPoint {
    double X = 0;
    double Y = 0;
};

// The points of one colour of a series.
struct TColoredPoints {
    TColor Color = 0;
    std::vector<TChartPoint> Points;
};

// A series of points that each carry a colour, kept as one list of points per
// colour (in the order the colours first came), so that a chart can draw each
// colour as a series of its own.
class TPointSeriesData {
public:
    void Add(double x, double y, TColor color);
    void Clear() { Groups.clear(); }
    const std::vector<TColoredPoints>& ByColor() const { return Groups; }
    std::size_t Count() const;
    // The points of one colour, or nullptr.
    const TColoredPoints* Find(TColor color) const;

private:
    std::vector<TColoredPoints> Groups;
    std::size_t LastGroup = 0;
};

// A line of one colour, broken into runs: Break() ends the current run, so the
// line is not drawn from the last point before it to the first point after it.
class TLineSeriesData {
public:
    void Add(double x, double y);
    void Break() { Open = false; }
    void Clear()
    {
        Runs.clear();
        Open = false;
    }
    const std::vector<std::vector<TChartPoint>>& Lines() const { return Runs; }
    std::size_t Count() const;

private:
    std::vector<std::vector<TChartPoint>> Runs;
    bool Open = false;
};

// What one load draws. Y values are as computed; the chart of stability and
// errors shows the error share and its trend multiplied by 10.
struct TChartData {
    TPointSeriesData Proficiency;
    TPointSeriesData Tempo;
    TPointSeriesData Stability;
    TLineSeriesData ProficiencyTrend;
    TLineSeriesData TempoTrend;
    TLineSeriesData StabilityTrend;
    TLineSeriesData ErrorsTrend;
    // The mark at the start of each session: a vertical line from 0 up to the
    // proficiency of its first task.
    std::vector<TChartPoint> Separators;
    // The error share of each task, drawn as bars and, in the upper chart, as
    // numbers.
    std::vector<TChartPoint> Errors;

    void Clear();
};

// The colours of the chart points and lines.
namespace ChartColors {
constexpr TColor Proficiency = 0xFFFFFF;
constexpr TColor ProficiencyTrend = 0xFFFFFF;
constexpr TColor Tempo = 0x00FF00;
constexpr TColor TempoTrend = 0x00FF00;
constexpr TColor Separator = 0x800000;
constexpr TColor Errors = 0x3333FF;
constexpr TColor Stability = 0x00FFFF;
constexpr TColor StabilityTrend = 0x00FFFF;
constexpr TColor ErrorsTrend = 0x0000AA;
} // namespace ChartColors
