#pragma once

// Base files shaped to cost the loader or the generator as much as possible,
// shared by the tests, the benchmarks and the fuzz seeds.

#include "model/BaseWriter.h"

#include <string>
#include <vector>

// Depth 2: the root holds `repeats` children 'b', each with one leaf 'a',
// then 'a' -> ' ' and ' ' -> 'a'. Every lookup of 'a' walks past all the
// 'b's, and every text alternates "a a ..." and so ends in a space.
inline std::vector<TBaseRecord> RepeatedSiblingRecords(int repeats)
{
    std::vector<TBaseRecord> records;
    for (int i = 0; i < repeats; ++i) {
        records.push_back({1, 'b', 0});
        records.push_back({2, 'a', 1});
    }
    records.push_back({1, 'a', 0});
    records.push_back({2, ' ', 1});
    records.push_back({1, ' ', 0});
    records.push_back({2, 'a', 1});
    return records;
}

// The same shape with distinct characters only, as wide as a sibling list can
// be: 253 other first characters before 'a' and ' '. It loads, and the
// generator can never finish a text with it.
inline std::vector<TBaseRecord> WideAlternatingRecords()
{
    std::vector<TBaseRecord> records;
    for (int ch = 1; ch < 256; ++ch) {
        if (ch == 'a' || ch == ' ')
            continue;
        records.push_back({1, static_cast<std::uint8_t>(ch), 0});
        records.push_back({2, 'a', 1});
    }
    records.push_back({1, 'a', 0});
    records.push_back({2, ' ', 1});
    records.push_back({1, ' ', 0});
    records.push_back({2, 'a', 1});
    return records;
}

inline std::string CraftedBaseBytes(const std::vector<TBaseRecord>& records, int depth = 2)
{
    TKXBaseParameters header;
    header.Depth = depth;
    return EncodeBase(header, records);
}
