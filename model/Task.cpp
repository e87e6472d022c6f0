/*
 * Runs one typing task. NewTask asks the generator for a text and clears the statistics.
 * KeyPressed compares each key with the next expected character, adjusts that character's weight
 * in the generator, records the keystroke in the statistics and the course run, and calls the
 * handlers. Weights raised during a task shape the next text, since NewTask generates before it
 * resets them.
 */
#include "model/Task.h"

#include "model/Course.h"

#include <cstdlib>

TTask::TTask(const TStatisticUser* user, const TKXBase* base) : Stats(user), Gen(base) {}

void TTask::NewTask()
{
    // Read before the Reset below, so it tells whether the finished task had errors.
    IsDistorted = Stats.GetErrorCount() > 0;
    // Before MakeText, so whatever the course run sets on the generator applies to the new text.
    JustUnlocked = CourseRun && CourseRun->BeginTask(Gen);
    TaskText = Gen.MakeText(TextLength >= 1 ? TextLength : DefaultLength);
    Pos = 0;
    Gen.ResetWeights();
    Stats.Reset();
    if (OnChange)
        OnChange();
}

void TTask::KeyPressed(std::uint32_t time, std::uint8_t ch)
{
    if (ch == 0)
        return;
    // Keys after the end of the text are ignored.
    if (Pos >= static_cast<int>(TaskText.size()))
        return;
    ExpectedChar = static_cast<std::uint8_t>(TaskText[static_cast<std::size_t>(Pos)]);
    TypedChar = ch;
    if (ch == ExpectedChar) {
        RelaxWeight(ExpectedChar);
        ++Pos;
        Wrong.clear();
        if (OnCorrect)
            OnCorrect();
    } else {
        // Only the first wrong key at a position raises the weight; further wrong keys there leave
        // it.
        if (Wrong.empty())
            StressWeight(ExpectedChar);
        Wrong.assign(1, static_cast<char>(ch));
        if (OnError)
            OnError();
    }
    Stats.AddKeystroke(time, ExpectedChar, TypedChar);
    if (CourseRun) {
        // The interval the statistics just took; the first keystroke of a
        // task has none.
        const auto& intervals = Stats.SignedIntervals();
        // The magnitude of the last interval; a task's first keystroke gets NoInterval.
        const std::uint32_t interval =
            Stats.GetKeyCount() > 1 && !intervals.empty()
                ? static_cast<std::uint32_t>(std::abs(static_cast<long long>(intervals.back())))
                : TCourseProgress::NoInterval;
        CourseRun->Record(ExpectedChar, ch == ExpectedChar, interval);
    }
    if (OnChange)
        OnChange();
    if (Pos >= static_cast<int>(TaskText.size())) {
        // A later task without counted intervals shows this one's tempo.
        Stats.RememberTempo();
        if (OnComplete)
            OnComplete();
    }
}

void TTask::RelaxWeight(std::uint8_t ch)
{
    // Moves the weight a fifth of the way back toward 1: 20 becomes 16.2, and 1 stays 1.
    Gen.SetWeight(ch, (Gen.GetWeight(ch) - 1.0) * 0.8 + 1.0);
}

void TTask::StressWeight(std::uint8_t ch)
{
    // Multiplies the weight by twenty: 1 becomes 20.
    Gen.SetWeight(ch, Gen.GetWeight(ch) * 20.0);
}
