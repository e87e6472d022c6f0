/*
 * Tracks a learner's progress through a TCourseOrder: how many of its characters are unlocked and,
 * for each expected character, the last RecentCount keystrokes with their correctness and capped
 * interval. BeginTask unlocks one more character once every unlocked one is mastered, and restarts
 * the count of tasks since the unlock. That count decides for how many tasks the newest character
 * is emphasised. Strokes can also be written to and read back from a text form of '+' or '-'
 * tokens, each with an optional interval.
 */
#include "model/CourseProgress.h"

#include <algorithm>
#include <charconv>
#include <sstream>

TCourseProgress::TCourseProgress(TCourseOrder order) : CourseOrder(std::move(order))
{
    Unlocked = CourseOrder.StartCount();
    // The first BeginTask without an unlock raises this past EmphasisTasks, so EmphasisChar
    // returns 0.
    SinceUnlock = EmphasisTasks; // the first letters need no favour
}

std::string TCourseProgress::UnlockedChars() const
{
    return CourseOrder.Chars().substr(0, static_cast<std::size_t>(Unlocked));
}

std::uint8_t TCourseProgress::Newest() const
{
    // The characters of the first step never count as newest, so they are never emphasised.
    if (Unlocked <= CourseOrder.StartCount() || Unlocked == 0)
        return 0;
    return static_cast<std::uint8_t>(CourseOrder.Chars()[static_cast<std::size_t>(Unlocked - 1)]);
}

void TCourseProgress::SetUnlockedCount(int count)
{
    Unlocked =
        std::clamp(count, CourseOrder.StartCount(), static_cast<int>(CourseOrder.Chars().size()));
}

void TCourseProgress::Record(std::uint8_t expected, bool right, std::uint32_t interval)
{
    std::deque<TStroke>& recent = Strokes[expected];
    recent.push_back(
        {right, interval == NoInterval ? NoInterval : std::min(interval, MaxInterval)});
    // Only the newest RecentCount strokes of each character are kept.
    while (static_cast<int>(recent.size()) > RecentCount)
        recent.pop_front();
}

bool TCourseProgress::Mastered(const std::deque<TStroke>& recent)
{
    // Mastery needs a full window, at most MaxErrors wrong strokes, and a mean interval of the
    // timed right strokes no greater than MaxMeanInterval; a window whose right strokes are all
    // untimed never counts as mastered.
    if (static_cast<int>(recent.size()) < RecentCount)
        return false;
    int errors = 0;
    double sum = 0;
    int timed = 0;
    for (const TStroke& stroke : recent) {
        if (!stroke.Right) {
            ++errors;
        } else if (stroke.Interval != NoInterval) {
            sum += stroke.Interval;
            ++timed;
        }
    }
    return errors <= MaxErrors && timed > 0 && sum / timed <= MaxMeanInterval;
}

bool TCourseProgress::AllUnlockedMastered() const
{
    if (Unlocked == 0)
        return false;
    const std::string chars = UnlockedChars();
    return std::all_of(chars.begin(), chars.end(),
                       [this](char ch) { return Mastered(static_cast<std::uint8_t>(ch)); });
}

bool TCourseProgress::BeginTask()
{
    const bool unlock = !Finished() && AllUnlockedMastered();
    if (unlock) {
        ++Unlocked;
        // SinceUnlock is reset to 0 and then incremented to 1 below, so the unlocking task is the
        // first of the EmphasisTasks tasks that emphasise the new character.
        SinceUnlock = 0;
    }
    ++SinceUnlock;
    return unlock;
}

std::uint8_t TCourseProgress::EmphasisChar() const
{
    return SinceUnlock <= EmphasisTasks ? Newest() : 0;
}

double TCourseProgress::EmphasisFactor() const
{
    return EmphasisChar() != 0 ? NewCharEmphasis : 1.0;
}

std::string TCourseProgress::FormatStrokes(const std::deque<TStroke>& strokes)
{
    std::string text;
    for (const TStroke& stroke : strokes) {
        if (!text.empty())
            text.push_back(' ');
        // Example: a right stroke with interval 120 and a wrong stroke with no interval give "+120
        // -".
        text.push_back(stroke.Right ? '+' : '-');
        if (stroke.Interval != NoInterval)
            text += std::to_string(stroke.Interval);
    }
    return text;
}

std::deque<TCourseProgress::TStroke> TCourseProgress::ParseStrokes(const std::string& text)
{
    std::deque<TStroke> strokes;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        // Tokens not starting with a sign are skipped. A token whose interval is not entirely
        // digits, or overflows, is dropped whole rather than kept untimed.
        if (token[0] != '+' && token[0] != '-')
            continue;
        TStroke stroke{token[0] == '+', NoInterval};
        if (token.size() > 1) {
            std::uint32_t value = 0;
            const char* first = token.data() + 1;
            const char* last = token.data() + token.size();
            const auto [ptr, ec] = std::from_chars(first, last, value);
            if (ec != std::errc() || ptr != last)
                continue;
            stroke.Interval = std::min(value, MaxInterval);
        }
        strokes.push_back(stroke);
    }
    // As in Record, only the last RecentCount strokes survive, so longer saved text keeps its
    // newest entries.
    while (static_cast<int>(strokes.size()) > RecentCount)
        strokes.pop_front();
    return strokes;
}

void TCourseProgress::SetRecent(std::uint8_t ch, std::deque<TStroke> strokes)
{
    // The oldest strokes are trimmed first, matching the window Record keeps.
    while (static_cast<int>(strokes.size()) > RecentCount)
        strokes.pop_front();
    Strokes[ch] = std::move(strokes);
}
