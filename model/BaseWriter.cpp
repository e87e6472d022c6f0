/*
 * Turns a base tree, or a map of counted sequences, into a flat list of level, character and count
 * records, then writes them after a header. TreeRecords walks an existing tree with an explicit
 * stack. RecordsFromCounts first builds a trie of summed counts and emits it recursively, heaviest
 * branch first. EncodeBase lays down the raw header bytes followed by one RecordSize slot per
 * record, and WriteBaseFile hands those bytes to WriteFileAtomically.
 */
#include "model/BaseWriter.h"

#include "common/AtomicFile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

std::vector<TBaseRecord> TreeRecords(const TBaseStructure& root)
{
    std::vector<TBaseRecord> records;
    // Elements with their levels (the root's children are on level 1).
    std::vector<std::pair<const TBaseStructure*, int>> stack;
    // Push children in reverse so that they come off the stack in tree order.
    auto pushChildren = [&stack](const TBaseStructure& e, int level) {
        std::vector<const TBaseStructure*> children;
        for (const TBaseStructure* c = e.ChildElement(); c; c = c->NextElement())
            children.push_back(c);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.emplace_back(*it, level + 1);
    };
    // The root is given level 0 so that its children are recorded on level 1, and the root itself
    // never becomes a record.
    pushChildren(root, 0);
    while (!stack.empty()) {
        // The pair is copied out before pop_back, because pushChildren then grows the same vector.
        const auto [e, level] = stack.back();
        stack.pop_back();
        records.push_back({level, e->Char, e->Count});
        pushChildren(*e, level);
    }
    return records;
}

namespace {
// Total is the sum of the counts of every sequence that passes through this node; the std::map
// keeps the children ordered by byte.
struct TCountNode {
    long long Total = 0;
    std::map<std::uint8_t, TCountNode> Children;
};

void Emit(const TCountNode& node, int level, std::vector<TBaseRecord>& records)
{
    std::vector<std::pair<std::uint8_t, const TCountNode*>> order;
    for (const auto& [ch, child] : node.Children)
        order.emplace_back(ch, &child);
    // Example: children a with 5, b with 9 and c with 5 come out as b, a, c, since equal totals
    // fall back to the smaller byte.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        if (a.second->Total != b.second->Total)
            return a.second->Total > b.second->Total;
        return a.first < b.first;
    });
    for (const auto& [ch, child] : order) {
        // Totals are summed as long long and may exceed what the 32-bit record field holds, so
        // they are clamped before the narrowing cast.
        const long long capped = std::min<long long>(child->Total, INT_MAX);
        records.push_back({level, ch, static_cast<std::int32_t>(capped)});
        Emit(*child, level + 1, records);
    }
}
} // namespace

std::vector<TBaseRecord> RecordsFromCounts(const std::map<std::string, long long>& counts)
{
    TCountNode root;
    for (const auto& [sequence, count] : counts) {
        TCountNode* node = &root;
        // The root's total also accumulates, but Emit starts at its children, so it is never
        // written.
        node->Total += count;
        for (unsigned char ch : sequence) {
            node = &node->Children[ch];
            node->Total += count;
        }
    }
    std::vector<TBaseRecord> records;
    // Example: {"ab": 3, "ac": 2} yields (1, a, 5), (2, b, 3), (2, c, 2), each parent followed
    // directly by its subtree.
    Emit(root, 1, records);
    return records;
}

std::string EncodeBase(const TKXBaseParameters& header, const std::vector<TBaseRecord>& records)
{
    // The buffer starts zero-filled, so any bytes of a slot beyond the six written below stay
    // zero; the header and each Count are copied as raw in-memory bytes.
    std::string bytes(BaseFormat::HeaderSize + records.size() * BaseFormat::RecordSize, '\0');
    std::memcpy(bytes.data(), &header, BaseFormat::HeaderSize);
    char* p = bytes.data() + BaseFormat::HeaderSize;
    for (const TBaseRecord& r : records) {
        p[0] = static_cast<char>(static_cast<std::uint8_t>(r.Level) ^ BaseFormat::LevelMask);
        p[1] = static_cast<char>(r.Char ^ BaseFormat::CharMask);
        std::memcpy(p + 2, &r.Count, 4);
        p += BaseFormat::RecordSize;
    }
    return bytes;
}

bool WriteBaseFile(const std::string& path, const TKXBaseParameters& header,
                   const std::vector<TBaseRecord>& records, std::string& error)
{
    return WriteFileAtomically(path, EncodeBase(header, records), error);
}
