#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One record of a base file: a character at a level of the tree with its count.
struct TBaseRecord {
    int Level; // 1 for the first character of a sequence
    std::uint8_t Char;
    std::int32_t Count; // a leaf's occurrences; inner records are summed on load
};

// An element of a base tree: a character and the number of stored sequences
// that begin with the path from the root to this element. Elements live in
// one array owned by their TBaseTree, the children of an element side by
// side in the order of the file, so that an element is 8 bytes and a walk
// over siblings reads consecutive memory. Pointers to elements stay valid as
// long as the tree lives and is not assigned.
class TBaseStructure {
public:
    const TBaseStructure* ChildElement() const { return FirstChild ? this + FirstChild : nullptr; }
    const TBaseStructure* NextElement() const { return LastSibling ? nullptr : this + 1; }

    std::int32_t Count = 0;
    std::uint8_t Char = 0;

private:
    friend class TBaseTree;
    // Distance to the first child in the array; 0: none. An element's level
    // is its depth under the root, which a walk knows.
    std::uint32_t FirstChild : 23 = 0;
    std::uint32_t LastSibling : 1 = 1;
};

static_assert(sizeof(TBaseStructure) == 8, "a base tree element is 8 bytes");

// The tree of a language base: a root (level 0, character 0) whose children
// are the first characters of the sequences. Built once from the records of a
// file and then only read.
class TBaseTree {
public:
    // A tree of the root alone.
    TBaseTree();

    const TBaseStructure* Root() const { return Elements.data(); }
    // The elements, the root included.
    std::size_t Size() const { return Elements.size(); }
    // The most elements a tree holds: an element reaches its first child
    // within 23 bits.
    static constexpr std::size_t MaxElements = (std::size_t{1} << 23) - 1;
    // The memory the elements take.
    std::size_t Bytes() const { return Elements.capacity() * sizeof(TBaseStructure); }

    // Sets every inner element's count to the sum of its leaves' counts,
    // checking what the generator relies on: every leaf at level depth, every
    // count positive, no sum above 2147483647. On a fault returns false with
    // the problem described; the elements are checked in file order.
    bool Summarise(int depth, std::string& problem);

    // Records in file order go in one by one; Finish lays the tree out.
    class TBuilder {
    public:
        TBuilder();
        // Reserves room for the records to come.
        void Reserve(std::size_t records);
        // Adds an element after the last one the way a file's record adds it:
        // as a sibling at the same level, as a first child one level down
        // whatever the level asked for, or after the latest element of a
        // smaller level. A record of level 0 starts a tree beside the root,
        // which the result leaves out; Level0 tells that one came.
        void Add(int level, std::uint8_t ch, std::int32_t count);
        // The level the last element was given, and whether it is the first
        // child of its parent.
        int LastLevel() const { return static_cast<int>(Path.size()) - 1; }
        bool LastIsFirstChild() const { return FirstChild; }
        bool Level0() const { return SawLevel0; }
        // Lays the tree out; throws std::length_error for more than
        // MaxElements elements hanging off the root.
        TBaseTree Finish();

    private:
        // The elements in file order (the root first) with their parents.
        std::vector<std::uint8_t> Levels;
        std::vector<std::uint8_t> Chars;
        std::vector<std::int32_t> Counts;
        std::vector<std::uint32_t> Parents;
        // The latest element of each level down to the last one added; past
        // a level-0 record, elements hang off it and not off the root.
        std::vector<std::uint32_t> Path;
        bool Detached = false;
        bool FirstChild = false;
        bool SawLevel0 = false;
    };

    // A tree from records in file order, linked as a file's records are but
    // neither checked nor summed: for tools and tests that need a tree a
    // file could not give.
    static TBaseTree FromRecords(const std::vector<TBaseRecord>& records);

private:
    static bool SumInto(TBaseStructure& e, int level, int depth, long long& total,
                        std::string& problem);

    std::vector<TBaseStructure> Elements;
};
