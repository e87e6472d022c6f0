#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class TBaseStructure;
class TKXBase;

// The language's chain cut down to a set of characters (and the space): the
// stored sequences of the base made only of those characters, kept to the
// largest part in which every context can reach every other, so that a walk
// along it never gets stuck, never loops in a corner and never leaves the
// set. Every window of Depth characters such a walk writes is a sequence the
// base holds, so the text keeps the language's look.
//
// A state is a context of Depth - 1 characters (an element of the tree on
// that level); its continuations are the characters that may follow it and
// lead to a state that can go on in turn.
class TCourseChain {
public:
    struct TContinuation {
        std::uint8_t Char;
        double Count;
        std::size_t Next; // the state the character leads to
    };
    static constexpr std::size_t NoState = static_cast<std::size_t>(-1);

    // Builds the chain of the characters of allowed (the space is always
    // allowed). The work is linear in the size of the base.
    TCourseChain(const TKXBase& base, const std::string& allowed);

    bool Empty() const { return States.empty(); }
    int Depth() const { return ChainDepth; }
    bool Allows(std::uint8_t ch) const { return Allowed[ch]; }
    std::size_t StateCount() const { return States.size(); }

    // The state of a context element, or NoState when the context is not a
    // live state of the chain.
    std::size_t FindState(const TBaseStructure* context) const;
    // The continuations of a state: never empty.
    const std::vector<TContinuation>& Continuations(std::size_t state) const
    {
        return States[state].Next;
    }
    // The path of a state (Depth - 1 characters).
    const std::string& StatePath(std::size_t state) const { return States[state].Path; }

private:
    struct TState {
        const TBaseStructure* Element;
        std::string Path;
        std::vector<TContinuation> Next;
    };

    std::bitset<256> Allowed;
    int ChainDepth = 0;
    std::vector<TState> States;
    std::unordered_map<const TBaseStructure*, std::size_t> Index;
};
