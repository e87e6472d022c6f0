#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TKXBase;

// One key as the course sees it: what it types without and with Shift,
// whether it is a letter key, and where it lies on the keyboard.
struct TCourseKey {
    std::uint8_t Value = 0;
    std::uint8_t ShiftValue = 0;
    bool Letter = false;
    bool Home = false; // a finger's resting key
    int Row = 0;
};

// The order in which the step-by-step course unlocks a language's
// characters, worked out from the base and the keyboard: the letters of the
// home keys first, then the other letters of their row, then the other
// letters, each group by its frequency in the base; then the capitals and
// the other characters Shift types, and the punctuation, digits and signs
// last. Only characters that the base holds and a key types take part; the
// space is always there and is not a step.
class TCourseOrder {
public:
    // The fewest characters a course starts with.
    static constexpr int MinStartCount = 2;

    TCourseOrder() = default;
    TCourseOrder(const TKXBase& base, const std::vector<TCourseKey>& keys);

    // Every character of the course, in the order it unlocks.
    const std::string& Chars() const { return Order; }
    // How many characters the first step unlocks: the home keys' letters
    // (at least MinStartCount, and never more than the course holds).
    int StartCount() const { return Start; }
    // Steps 1 to StepCount(): step 1 unlocks StartCount() characters, each
    // further step one more.
    int StepCount() const;
    // The number of characters unlocked at a step (clamped to the course).
    int CountAt(int step) const;
    // The step at which count characters are unlocked.
    int StepOf(int count) const;
    // The characters unlocked at a step, without the space.
    std::string UnlockedAt(int step) const;
    bool Empty() const { return Order.empty(); }
    // Lets the first step unlock more characters (never fewer, never more
    // than the course holds): for a language whose home keys alone make no
    // text.
    void RaiseStartCount(int count);

    // How often a character begins a stored sequence: its weight in the base.
    static long long Frequency(const TKXBase& base, std::uint8_t ch);

private:
    std::string Order;
    int Start = 0;
};
