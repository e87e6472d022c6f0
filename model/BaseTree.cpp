#include "model/BaseTree.h"

#include <climits>
#include <stdexcept>

TBaseTree::TBaseTree() : Elements(1) {}

namespace {
constexpr std::uint32_t NoParent = UINT32_MAX;
}

TBaseTree::TBuilder::TBuilder() : Levels{0}, Chars{0}, Counts{0}, Parents{NoParent}, Path{0} {}

void TBaseTree::TBuilder::Reserve(std::size_t records)
{
    Levels.reserve(records + 1);
    Chars.reserve(records + 1);
    Counts.reserve(records + 1);
    Parents.reserve(records + 1);
}

void TBaseTree::TBuilder::Add(int level, std::uint8_t ch, std::int32_t count)
{
    if (level > 255)
        level = 255; // levels are bytes in a file
    const int current = LastLevel();
    // A deeper record hangs one level down; a shallower one goes on after
    // the latest element of its level.
    const int placed = level > current ? current + 1 : level < 0 ? 0 : level;
    FirstChild = placed > current;
    const auto index = static_cast<std::uint32_t>(Levels.size());
    std::uint32_t parent = NoParent;
    if (placed == 0) {
        SawLevel0 = true;
        Path.assign(1, index);
    } else {
        Path.resize(static_cast<std::size_t>(placed));
        parent = Path.back();
        Path.push_back(index);
    }
    Levels.push_back(static_cast<std::uint8_t>(placed));
    Chars.push_back(ch);
    Counts.push_back(count);
    Parents.push_back(parent);
}

TBaseTree TBaseTree::TBuilder::Finish()
{
    const std::size_t n = Levels.size();
    // Only what hangs off the root: elements under a record of level 0 are left out.
    std::vector<std::uint32_t> place(n, NoParent);
    place[0] = 0;
    std::vector<std::size_t> perLevel(257, 0);
    for (std::size_t k = 1; k < n; ++k)
        if (Parents[k] != NoParent && place[Parents[k]] != NoParent) {
            place[k] = 0; // kept; its place comes below
            ++perLevel[Levels[k] + 1u];
        }
    // Level by level, each level in file order: the children of an element
    // come side by side, and the blocks of children in the order of their
    // parents.
    perLevel[0] = 0;
    perLevel[1] = 1; // the root
    for (std::size_t l = 1; l < perLevel.size(); ++l)
        perLevel[l] += perLevel[l - 1];
    if (perLevel.back() > MaxElements)
        throw std::length_error("a base tree holds at most " + std::to_string(MaxElements) +
                                " elements");
    TBaseTree tree;
    tree.Elements.assign(perLevel.back(), TBaseStructure());
    std::vector<std::uint32_t> childCount(tree.Elements.size(), 0);
    for (std::size_t k = 1; k < n; ++k) {
        if (place[k] == NoParent)
            continue;
        place[k] = static_cast<std::uint32_t>(perLevel[Levels[k]]++);
        TBaseStructure& e = tree.Elements[place[k]];
        e.Char = Chars[k];
        e.Count = Counts[k];
        ++childCount[place[Parents[k]]];
    }
    tree.Elements[0].Count = Counts[0];
    // The children of the elements in order start right after the root.
    std::size_t first = 1;
    for (std::size_t i = 0; i < tree.Elements.size(); ++i) {
        TBaseStructure& e = tree.Elements[i];
        if (childCount[i] == 0)
            continue;
        e.FirstChild = static_cast<std::uint32_t>(first - i);
        for (std::size_t c = first; c + 1 < first + childCount[i]; ++c)
            tree.Elements[c].LastSibling = 0;
        first += childCount[i];
    }
    return tree;
}

TBaseTree TBaseTree::FromRecords(const std::vector<TBaseRecord>& records)
{
    TBuilder builder;
    builder.Reserve(records.size());
    for (const TBaseRecord& r : records)
        builder.Add(r.Level, r.Char, r.Count);
    return builder.Finish();
}

// Recursion follows the levels, which a byte limits to 255.
bool TBaseTree::SumInto(TBaseStructure& e, int level, int depth, long long& total,
                        std::string& problem)
{
    if (!e.FirstChild) {
        if (level != depth) {
            problem = "a sequence ends at level " + std::to_string(level) +
                      " instead of the depth " + std::to_string(depth);
            return false;
        }
        if (e.Count <= 0) {
            problem =
                "a sequence has the count " + std::to_string(e.Count) + "; counts must be positive";
            return false;
        }
        total = e.Count;
        return true;
    }
    long long sum = 0;
    for (TBaseStructure* c = &e + e.FirstChild;; ++c) {
        long long part = 0;
        if (!SumInto(*c, level + 1, depth, part, problem))
            return false;
        sum += part;
        if (sum > INT_MAX) {
            problem = "the counts add up to more than 2147483647";
            return false;
        }
        if (c->LastSibling)
            break;
    }
    e.Count = static_cast<std::int32_t>(sum);
    total = sum;
    return true;
}

bool TBaseTree::Summarise(int depth, std::string& problem)
{
    long long total = 0;
    return !Elements[0].FirstChild || SumInto(Elements[0], 0, depth, total, problem);
}
