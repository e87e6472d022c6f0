#pragma once

#include "model/CourseOrder.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>

// A learner's way through the course of one language: how many characters
// are unlocked and the last keystrokes of each character, from which
// mastery is judged. A character is mastered when its last RecentCount
// keystrokes hold at most MaxErrors errors and their right keystrokes came
// after a mean interval of at most MaxMeanInterval ms. When every unlocked
// character is mastered, the next one unlocks at the next task.
class TCourseProgress {
public:
    static constexpr int RecentCount = 20;
    static constexpr int MaxErrors = 1;
    static constexpr double MaxMeanInterval = 400.0;
    // Tasks after an unlock in which the new character comes up more often,
    // and by how much.
    static constexpr int EmphasisTasks = 3;
    static constexpr double NewCharEmphasis = 4.0;
    // Intervals are kept up to this (a pause of minutes counts like one of
    // a minute), so a stored figure stays small.
    static constexpr std::uint32_t MaxInterval = 60000;

    // One keystroke meant for a character: right or wrong, and the time
    // since the keystroke before (NoInterval for the first of a task).
    struct TStroke {
        bool Right = false;
        std::uint32_t Interval = 0;
    };
    static constexpr std::uint32_t NoInterval = 0xFFFFFFFFu;

    TCourseProgress() = default;
    explicit TCourseProgress(TCourseOrder order);

    const TCourseOrder& Order() const { return CourseOrder; }
    int UnlockedCount() const { return Unlocked; }
    int Step() const { return CourseOrder.StepOf(Unlocked); }
    std::string UnlockedChars() const;
    // The character unlocked last (0 before any unlock beyond the first
    // step, and for an empty course).
    std::uint8_t Newest() const;
    bool Finished() const { return Unlocked >= static_cast<int>(CourseOrder.Chars().size()); }
    // Tasks begun since the last unlock.
    int TasksSinceUnlock() const { return SinceUnlock; }

    // Records a keystroke meant for the character expected.
    void Record(std::uint8_t expected, bool right, std::uint32_t interval);
    const std::deque<TStroke>& Recent(std::uint8_t ch) const { return Strokes[ch]; }

    static bool Mastered(const std::deque<TStroke>& recent);
    bool Mastered(std::uint8_t ch) const { return Mastered(Strokes[ch]); }
    bool AllUnlockedMastered() const;

    // Called before each new task: unlocks the next character when every
    // unlocked one is mastered, and counts the task. True when a character
    // was unlocked.
    bool BeginTask();

    // The emphasis for the chain: the character to favour and its factor
    // (1 when none).
    std::uint8_t EmphasisChar() const;
    double EmphasisFactor() const;

    // Stored form. The unlocked count is clamped to the course on reading;
    // strokes are a list of "+ms" (right), "-ms" (wrong), "+" or "-" (no
    // interval), the last RecentCount kept; anything else is skipped.
    void SetUnlockedCount(int count);
    void SetTasksSinceUnlock(int tasks) { SinceUnlock = tasks < 0 ? 0 : tasks; }
    static std::string FormatStrokes(const std::deque<TStroke>& strokes);
    static std::deque<TStroke> ParseStrokes(const std::string& text);
    void SetRecent(std::uint8_t ch, std::deque<TStroke> strokes);

private:
    TCourseOrder CourseOrder;
    int Unlocked = 0;
    int SinceUnlock = 0;
    std::array<std::deque<TStroke>, 256> Strokes;
};
