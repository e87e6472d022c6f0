#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TKXBase;

// One key as the course sees it: what it types without and with Shift,
// whether it is a letter key, and where it lies on the keyboard.
//
// A letter typed some other way (with AltGr, through a dead key, or on a key
// of signs such as the digit row) comes as a key of its own marked Indirect:
// the small letter as its Value, the capital as its ShiftValue, either of
// them 0 when only the other is typed so.
struct TCourseKey {
    std::uint8_t Value = 0;
    std::uint8_t ShiftValue = 0;
    bool Letter = false;
    bool Home = false; // a finger's resting key
    int Row = 0;
    bool Indirect = false;
};

// The order in which the step-by-step course unlocks a language's
// characters, worked out from the base and the keyboard: the letters of the
// home keys first, then the other letters of their row, then the other
// letters of the letter keys, then the small letters typed another way (with
// AltGr, through a dead key, on the digit row), each group by its frequency
// in the base; then the capitals (those typed another way among them) and
// the other characters Shift types, and the punctuation, digits and signs
// last. A plain letter key is easier to reach than AltGr or a dead key, so
// the letters it types come first even when an accented letter is more
// frequent. Only characters that the base holds and a key types take part; the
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
