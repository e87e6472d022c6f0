#include "model/Course.h"

#include "model/KXGenerator.h"

namespace {

TCourseOrder MakeOrder(const TKXBase& base, const std::vector<TCourseKey>& keys)
{
    TCourseOrder order(base, keys);
    // A language whose first letters alone make no text (a base a user built
    // from few words, say) starts with as many more as it takes.
    for (int count = order.StartCount(); count < static_cast<int>(order.Chars().size()); ++count) {
        if (!TCourseChain(base, order.Chars().substr(0, static_cast<std::size_t>(count))).Empty()) {
            order.RaiseStartCount(count);
            return order;
        }
    }
    order.RaiseStartCount(static_cast<int>(order.Chars().size()));
    return order;
}

} // namespace

TCourse::TCourse(const TKXBase& base, const std::vector<TCourseKey>& keys)
    : Base(base), CourseProgress(MakeOrder(base, keys))
{
}

bool TCourse::BeginTask(TKXGenerator& generator)
{
    const bool unlocked = CourseProgress.BeginTask();
    Apply(generator);
    return unlocked;
}

void TCourse::Apply(TKXGenerator& generator)
{
    if (ChainCount != CourseProgress.UnlockedCount() || !CourseChain) {
        CourseChain = std::make_unique<TCourseChain>(Base, CourseProgress.UnlockedChars());
        ChainCount = CourseProgress.UnlockedCount();
    }
    generator.SetCourseChain(CourseChain.get());
    generator.ResetEmphasis();
    if (const std::uint8_t ch = CourseProgress.EmphasisChar())
        generator.SetEmphasis(ch, CourseProgress.EmphasisFactor());
}
