/*
 * Builds and counts chart series: point series grouped by colour, line series split into runs, and
 * a reset of a whole chart's data.
 */
#include "statistics_viewer/ChartData.h"

void TPointSeriesData::Add(double x, double y, TColor color)
{
    // Runs of one colour are common: try the group used last first.
    if (LastGroup >= Groups.size() || Groups[LastGroup].Color != color) {
        // The group count marks "not found"; if the scan finds no match, the new group is appended
        // at exactly that index, so LastGroup stays valid.
        LastGroup = Groups.size();
        for (std::size_t i = 0; i < Groups.size(); ++i)
            if (Groups[i].Color == color) {
                LastGroup = i;
                break;
            }
        if (LastGroup == Groups.size())
            Groups.push_back({color, {}});
    }
    Groups[LastGroup].Points.push_back({x, y});
}

std::size_t TPointSeriesData::Count() const
{
    std::size_t count = 0;
    for (const TColoredPoints& group : Groups)
        count += group.Points.size();
    return count;
}

const TColoredPoints* TPointSeriesData::Find(TColor color) const
{
    for (const TColoredPoints& group : Groups)
        if (group.Color == color)
            return &group;
    return nullptr;
}

void TLineSeriesData::Add(double x, double y)
{
    // The first point after construction, Clear or Break opens a new run, so a Break with no
    // points after it leaves no empty run.
    if (!Open) {
        Runs.emplace_back();
        Open = true;
    }
    Runs.back().push_back({x, y});
}

std::size_t TLineSeriesData::Count() const
{
    std::size_t count = 0;
    for (const auto& run : Runs)
        count += run.size();
    return count;
}

// Assigning a fresh object also resets each series' remembered group and open run.
void TChartData::Clear()
{
    *this = TChartData();
}
