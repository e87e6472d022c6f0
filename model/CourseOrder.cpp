#include "model/CourseOrder.h"

#include "model/KXBase.h"

#include <algorithm>
#include <array>

namespace {

// The groups a character falls into, in the order they unlock.
enum TGroup : int {
    gHomeKey = 0,
    gHomeRow,
    gLetter,
    gIndirectLetter,
    gShiftedLetter,
    gSign,
    gShiftedSign,
    gNone,
};

} // namespace

long long TCourseOrder::Frequency(const TKXBase& base, std::uint8_t ch)
{
    for (const TBaseStructure* c = base.Root()->ChildElement(); c; c = c->NextElement())
        if (c->Char == ch)
            return c->Count;
    return 0;
}

TCourseOrder::TCourseOrder(const TKXBase& base, const std::vector<TCourseKey>& keys)
{
    // The row of the home keys that are letters (the thumbs' space bar has
    // a row of its own).
    int homeRow = -1;
    for (const TCourseKey& key : keys)
        if (key.Home && key.Letter && !key.Indirect && key.Value != 0 && key.Value != ' ') {
            homeRow = key.Row;
            break;
        }

    // A character's group is the best any key gives it: a letter typed
    // without Shift on a home key beats the same letter elsewhere.
    std::array<int, 256> group;
    group.fill(gNone);
    const auto offer = [&group](std::uint8_t ch, int g) {
        if (ch != 0 && ch != ' ')
            group[ch] = std::min(group[ch], g);
    };
    for (const TCourseKey& key : keys) {
        if (key.Indirect) {
            offer(key.Value, gIndirectLetter);
            offer(key.ShiftValue, gShiftedLetter);
        } else if (key.Letter) {
            offer(key.Value, key.Home && key.Row == homeRow ? gHomeKey
                             : key.Row == homeRow           ? gHomeRow
                                                            : gLetter);
            offer(key.ShiftValue, gShiftedLetter);
        } else {
            offer(key.Value, gSign);
            offer(key.ShiftValue, gShiftedSign);
        }
    }

    struct TEntry {
        std::uint8_t Char;
        int Group;
        long long Count;
    };
    std::vector<TEntry> entries;
    for (const TBaseStructure* c = base.Root()->ChildElement(); c; c = c->NextElement())
        if (group[c->Char] != gNone && c->Count > 0)
            entries.push_back({c->Char, group[c->Char], c->Count});
    // Within a group the more frequent first; ties by the byte, so the order
    // never depends on how the tree keeps its siblings.
    std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
        if (a.Group != b.Group)
            return a.Group < b.Group;
        if (a.Count != b.Count)
            return a.Count > b.Count;
        return a.Char < b.Char;
    });
    int homeKeys = 0;
    for (const TEntry& entry : entries) {
        Order.push_back(static_cast<char>(entry.Char));
        if (entry.Group == gHomeKey)
            ++homeKeys;
    }
    Start = std::min(std::max(homeKeys, MinStartCount), static_cast<int>(Order.size()));
}

int TCourseOrder::StepCount() const
{
    return Order.empty() ? 0 : static_cast<int>(Order.size()) - Start + 1;
}

int TCourseOrder::CountAt(int step) const
{
    if (Order.empty())
        return 0;
    step = std::clamp(step, 1, StepCount());
    return Start + step - 1;
}

int TCourseOrder::StepOf(int count) const
{
    if (Order.empty())
        return 0;
    return std::clamp(count - Start + 1, 1, StepCount());
}

std::string TCourseOrder::UnlockedAt(int step) const
{
    return Order.substr(0, static_cast<std::size_t>(CountAt(step)));
}

void TCourseOrder::RaiseStartCount(int count)
{
    Start = std::clamp(count, Start, static_cast<int>(Order.size()));
}
