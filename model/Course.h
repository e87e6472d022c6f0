#pragma once

#include "model/CourseChain.h"
#include "model/CourseProgress.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TKXBase;
class TKXGenerator;

// The step-by-step course of one language: the order of its characters, the
// learner's progress through it, and the chain cut down to the characters
// unlocked so far, which the generator draws the task texts from.
class TCourse {
public:
    TCourse(const TKXBase& base, const std::vector<TCourseKey>& keys);

    TCourseProgress& Progress() { return CourseProgress; }
    const TCourseProgress& Progress() const { return CourseProgress; }
    const TCourseOrder& Order() const { return CourseProgress.Order(); }
    // The chain of the unlocked characters, as last prepared.
    const TCourseChain* Chain() const { return CourseChain.get(); }

    // Before each task: unlocks the next character if every unlocked one is
    // mastered, then fits the generator to the unlocked characters. True
    // when a character was unlocked.
    bool BeginTask(TKXGenerator& generator);
    // Fits the generator to the progress as it stands (after the progress
    // was read back, say) without counting a task.
    void Apply(TKXGenerator& generator);
    // A keystroke of the task: the character expected, whether it was typed,
    // the interval since the keystroke before (TCourseProgress::NoInterval
    // for the first of a task).
    void Record(std::uint8_t expected, bool right, std::uint32_t interval)
    {
        CourseProgress.Record(expected, right, interval);
    }

private:
    const TKXBase& Base;
    TCourseProgress CourseProgress;
    std::unique_ptr<TCourseChain> CourseChain;
    int ChainCount = -1; // the unlocked count the chain was made for
};
