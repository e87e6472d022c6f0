/*
 * Keeps per-character counters indexed by byte, plus a 256 by 256 table of what was typed instead.
 * The inline Add fills them; Figures, All and TypedInstead read them out. Clear zeroes everything
 * and keeps the table allocated.
 */
#include "statistics_viewer/KeyStatistics.h"

#include <algorithm>

// The table is sized once, so Add's index expected * 256 + typed is always in range.
TKeyStatistics::TKeyStatistics() : Instead(256 * 256, 0) {}

void TKeyStatistics::Clear()
{
    Expected.fill(0);
    Mistyped.fill(0);
    TimedRight.fill(0);
    IntervalSum.fill(0);
    std::fill(Instead.begin(), Instead.end(), 0);
}

TKeyFigures TKeyStatistics::Figures(std::uint8_t character) const
{
    TKeyFigures figures;
    figures.Character = character;
    figures.Expected = Expected[character];
    figures.Mistyped = Mistyped[character];
    figures.TimedRight = TimedRight[character];
    figures.RightIntervalSum = IntervalSum[character];
    return figures;
}

std::vector<TKeyFigures> TKeyStatistics::All() const
{
    std::vector<TKeyFigures> all;
    for (int c = 0; c < 256; ++c)
        if (Expected[c])
            all.push_back(Figures(static_cast<std::uint8_t>(c)));
    return all;
}

std::vector<std::pair<std::uint8_t, std::uint64_t>>
TKeyStatistics::TypedInstead(std::uint8_t character, std::size_t limit) const
{
    std::vector<std::pair<std::uint8_t, std::uint64_t>> typed;
    for (int c = 0; c < 256; ++c)
        if (const std::uint32_t count = Instead[character * 256 + c])
            typed.emplace_back(static_cast<std::uint8_t>(c), count);
    // Candidates arrive in byte order and a stable sort keeps that order among equal counts:
    // counts a 2, e 5, s 2 give e, a, s.
    std::stable_sort(typed.begin(), typed.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    // A limit of 0 returns an empty list.
    if (typed.size() > limit)
        typed.resize(limit);
    return typed;
}
