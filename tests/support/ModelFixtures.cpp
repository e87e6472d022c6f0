/*
 * Helpers for model tests: a character list becomes an alphabet header, counted sequences are
 * written as a base under it, a text becomes cyclic window counts, and the shared random source is
 * seeded for a chosen next value.
 */
#include "support/ModelFixtures.h"

#include "common/Random.h"

#include <cctype>

TKXBaseParameters MakeHeader(const std::string& chars, int depth, std::uint8_t charset)
{
    TKXBaseParameters header;
    header.Depth = depth;
    header.Alphabet.SetCharset(charset);
    for (unsigned char ch : chars) {
        const int pos = header.Alphabet.AddChar(ch);
        header.Alphabet.SetIndex(ch, static_cast<std::uint8_t>(pos));
        if (std::islower(ch))
            header.Alphabet.SetIndex(static_cast<unsigned char>(std::toupper(ch)),
                                     static_cast<std::uint8_t>(pos));
    }
    return header;
}

std::string WriteCountsBase(const TTempFolder& dir, const std::string& name,
                            const std::map<std::string, long long>& counts, int depth,
                            const std::string& alphabet, std::uint8_t charset)
{
    std::string chars = alphabet;
    // With no alphabet given, the characters come from the counted sequences in the order they
    // first appear over the map's sorted keys, so {"ba","ab"} gives "ab".
    if (chars.empty()) {
        for (const auto& [sequence, count] : counts)
            for (char ch : sequence)
                if (chars.find(ch) == std::string::npos)
                    chars.push_back(ch);
    }
    const std::string path = dir.File(name);
    std::string error;
    if (!WriteBaseFile(path, MakeHeader(chars, depth, charset), RecordsFromCounts(counts), error))
        throw std::runtime_error(error);
    return path;
}

std::map<std::string, long long> CountWindows(const std::string& corpus)
{
    std::map<std::string, long long> counts;
    // Appending the first three characters gives each start position a full window: "abcd" yields
    // abcd, bcda, cdab and dabc.
    const std::string ring = corpus + corpus.substr(0, 3);
    for (std::size_t i = 0; i + 4 <= ring.size(); ++i)
        ++counts[ring.substr(i, 4)];
    return counts;
}

void SetNextRandom(int value)
{
    // The state after the step must have `value` in bits 16..30; step back
    // through the generator with the inverse of its multiplier.
    std::uint32_t inverse = 1;
    // Starting from 1, correct mod 2 for the odd multiplier, each step doubles the correct low
    // bits: 1, 2, 4, 8, 16, then 32.
    for (int i = 0; i < 5; ++i) // Newton's iteration for the inverse mod 2^32
        inverse *= 2u - 22695477u * inverse;
    const std::uint32_t target = static_cast<std::uint32_t>(value) << 16;
    // (target - 1) * inverse, times 22695477, plus 1, equals target mod 2^32; target's low 16 bits
    // are zero, and values up to 32767 fill bits 16..30.
    SharedRandom().Seed((target - 1u) * inverse);
}
