#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// What each character of the language costs the user: how often it was
// expected, how often something else was typed in its place and what, and
// the intervals of its right keystrokes.
struct TKeyFigures {
    std::uint8_t Character = 0;
    std::uint64_t Expected = 0;
    std::uint64_t Mistyped = 0;
    // Right keystrokes whose interval counts (not the first of a task).
    std::uint64_t TimedRight = 0;
    double RightIntervalSum = 0;

    // Mistyped / Expected, 0 to 1; 0 when never expected.
    double ErrorRate() const { return Expected ? double(Mistyped) / double(Expected) : 0.0; }
    // Milliseconds; 0 without a timed right keystroke.
    double MeanInterval() const { return TimedRight ? RightIntervalSum / double(TimedRight) : 0.0; }
};

class TKeyStatistics {
public:
    TKeyStatistics();

    // One replayed keystroke; counted is false for the first keystroke of a
    // task, whose interval includes the wait before the task began.
    void Add(std::uint8_t expected, std::uint8_t typed, std::int32_t interval, bool counted)
    {
        ++Expected[expected];
        if (expected != typed) {
            ++Mistyped[expected];
            ++Instead[expected * 256 + typed];
        } else if (counted) {
            ++TimedRight[expected];
            IntervalSum[expected] += interval;
        }
    }
    void Clear();

    // The figures of one character.
    TKeyFigures Figures(std::uint8_t character) const;
    // The figures of every character that was expected at least once, in
    // byte order.
    std::vector<TKeyFigures> All() const;
    // The characters typed in place of a character, most frequent first
    // (ties: lower byte first), at most limit of them, with their counts.
    std::vector<std::pair<std::uint8_t, std::uint64_t>> TypedInstead(std::uint8_t character,
                                                                     std::size_t limit) const;

private:
    std::array<std::uint64_t, 256> Expected{};
    std::array<std::uint64_t, 256> Mistyped{};
    std::array<std::uint64_t, 256> TimedRight{};
    std::array<double, 256> IntervalSum{};
    std::vector<std::uint32_t> Instead; // 256 x 256: [expected * 256 + typed]
};
