/*
 * Builds a state graph from the base tree, restricted to the allowed characters plus the space. A
 * recursive collector gathers every allowed context path of Depth - 1 characters that has allowed
 * leaf continuations. Each continuation is linked to the candidate reached by dropping the path's
 * first character and appending the continuation, and the reverse edges are stored in one flat
 * array. Two depth-first passes then split the graph into strongly connected components, and only
 * the component carrying the greatest count of internal continuations becomes States, with Index
 * mapping each kept tree element to its state number.
 */
#include "model/CourseChain.h"

#include "model/KXBase.h"

TCourseChain::TCourseChain(const TKXBase& base, const std::string& allowed)
{
    Allowed.set(' ');
    for (const char ch : allowed)
        Allowed.set(static_cast<std::uint8_t>(ch));
    ChainDepth = base.Depth();
    // A depth below 1 or a missing root leaves States empty, so Empty() reports true.
    if (ChainDepth < 1 || !base.Root())
        return;
    const int contextLength = ChainDepth - 1;

    // Every context of allowed characters with at least one allowed leaf.
    struct TCandidate {
        const TBaseStructure* Element;
        std::string Path;
        std::vector<TContinuation> Next;
        std::vector<std::size_t> Target; // the candidate each continuation leads to
    };
    std::vector<TCandidate> candidates;
    std::unordered_map<std::string, std::size_t> byPath;
    std::string path;
    struct TCollector {
        const std::bitset<256>& Allowed;
        int ContextLength;
        std::vector<TCandidate>& Candidates;
        std::unordered_map<std::string, std::size_t>& ByPath;
        std::string& Path;
        void Visit(const TBaseStructure* e, int level)
        {
            // Only leaf children with a positive count become continuations; their Next field
            // stays 0 until the kept states are numbered at the end.
            if (level == ContextLength) {
                TCandidate candidate{e, Path, {}, {}};
                for (const TBaseStructure* c = e->ChildElement(); c; c = c->NextElement())
                    if (Allowed[c->Char] && c->Count > 0 && !c->ChildElement())
                        candidate.Next.push_back({c->Char, static_cast<double>(c->Count), 0});
                if (!candidate.Next.empty()) {
                    ByPath.emplace(Path, Candidates.size());
                    Candidates.push_back(std::move(candidate));
                }
                return;
            }
            for (const TBaseStructure* c = e->ChildElement(); c; c = c->NextElement()) {
                if (!Allowed[c->Char])
                    continue;
                // Path always holds the characters from the root down to e, so at the context
                // level it is exactly the candidate's context.
                Path.push_back(static_cast<char>(c->Char));
                Visit(c, level + 1);
                Path.pop_back();
            }
        }
    };
    TCollector{Allowed, contextLength, candidates, byPath, path}.Visit(base.Root(), 0);

    // Where each continuation leads: the context made of the path without
    // its first character and the continuation.
    constexpr std::size_t none = NoState;
    const std::size_t n = candidates.size();
    // Counts are stored one slot to the right so that the prefix sums below turn them into
    // offsets: the sources of state t end up at incoming[incomingCount[t]] up to
    // incoming[incomingCount[t + 1]].
    std::vector<std::size_t> incomingCount(n + 1, 0);
    std::string target;
    for (TCandidate& candidate : candidates) {
        candidate.Target.reserve(candidate.Next.size());
        for (const TContinuation& next : candidate.Next) {
            // Example: at depth 3, path "th" with continuation 'e' leads to "he". At depth 1 the
            // path is empty, so every continuation leads back to the single root candidate.
            target.assign(candidate.Path, candidate.Path.empty() ? 0 : 1);
            if (contextLength > 0)
                target.push_back(static_cast<char>(next.Char));
            const auto found = byPath.find(target);
            const std::size_t t = found == byPath.end() ? none : found->second;
            candidate.Target.push_back(t);
            if (t != none)
                ++incomingCount[t + 1];
        }
    }
    // The states each state is reached from, all in one array.
    for (std::size_t i = 0; i < n; ++i)
        incomingCount[i + 1] += incomingCount[i];
    std::vector<std::size_t> incoming(incomingCount[n]);
    {
        // fill starts at each state's offset and advances once per placed edge; a source appears
        // once for every edge it has into t.
        std::vector<std::size_t> fill(incomingCount.begin(), incomingCount.end() - 1);
        for (std::size_t i = 0; i < n; ++i)
            for (const std::size_t t : candidates[i].Target)
                if (t != none)
                    incoming[fill[t]++] = i;
    }

    // Keep the part of the graph in which every state can reach every other
    // (its largest strongly connected part by the counts of its sequences):
    // a walk then never gets stuck, neither at a dead end nor in a small
    // loop it cannot leave (a cry of "haha" in the corpus, say).
    std::vector<std::size_t> finished;
    // This is an iterative depth-first search over forward edges that records states in
    // post-order; edge is a reference into the stack entry, so incrementing it advances that
    // state's cursor.
    finished.reserve(n);
    {
        std::vector<char> seen(n, 0);
        std::vector<std::pair<std::size_t, std::size_t>> stack; // state, next edge
        for (std::size_t root = 0; root < n; ++root) {
            if (seen[root])
                continue;
            seen[root] = 1;
            stack.push_back({root, 0});
            while (!stack.empty()) {
                auto& [v, edge] = stack.back();
                if (edge < candidates[v].Target.size()) {
                    const std::size_t t = candidates[v].Target[edge++];
                    if (t != none && !seen[t]) {
                        seen[t] = 1;
                        stack.push_back({t, 0});
                    }
                } else {
                    finished.push_back(v);
                    stack.pop_back();
                }
            }
        }
    }
    std::vector<std::size_t> component(n, none);
    std::vector<double> mass;
    // The second pass takes states in reverse finish order and spreads only over reverse edges
    // into unassigned states, so each tree it grows is one strongly connected component.
    for (auto it = finished.rbegin(); it != finished.rend(); ++it) {
        if (component[*it] != none)
            continue;
        const std::size_t c = mass.size();
        mass.push_back(0);
        std::vector<std::size_t> stack{*it};
        component[*it] = c;
        while (!stack.empty()) {
            const std::size_t v = stack.back();
            stack.pop_back();
            for (std::size_t e = incomingCount[v]; e < incomingCount[v + 1]; ++e)
                if (const std::size_t from = incoming[e]; component[from] == none) {
                    component[from] = c;
                    stack.push_back(from);
                }
        }
    }
    // A component's mass counts only the continuations that stay inside it, so a lone state
    // without a loop back to itself gets 0 and is never kept.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t k = 0; k < candidates[i].Next.size(); ++k) {
            const std::size_t t = candidates[i].Target[k];
            if (t != none && component[t] == component[i])
                mass[component[i]] += candidates[i].Next[k].Count;
        }
    std::size_t kept = none;
    for (std::size_t c = 0; c < mass.size(); ++c)
        if (mass[c] > 0 && (kept == none || mass[c] > mass[kept]))
            kept = c;
    if (kept == none)
        return;

    // Number the states kept, then keep the continuations between them.
    std::vector<std::size_t> number(n, none);
    for (std::size_t i = 0; i < n; ++i)
        if (component[i] == kept) {
            // States are numbered in candidate order. Path is moved out because the candidates are
            // not read again.
            number[i] = States.size();
            Index.emplace(candidates[i].Element, States.size());
            States.push_back({candidates[i].Element, std::move(candidates[i].Path), {}});
        }
    for (std::size_t i = 0; i < n; ++i) {
        if (number[i] == none)
            continue;
        std::vector<TContinuation>& next = States[number[i]].Next;
        for (std::size_t k = 0; k < candidates[i].Next.size(); ++k) {
            const std::size_t t = candidates[i].Target[k];
            // Continuations leaving the kept component are dropped. Every kept state still has
            // one, since a component with positive mass has an internal edge out of each of its
            // states.
            if (t != none && number[t] != none) {
                next.push_back(candidates[i].Next[k]);
                next.back().Next = number[t];
            }
        }
    }
}

// The lookup goes by element pointer, so a context that was never a candidate, or was not kept,
// gives NoState.
std::size_t TCourseChain::FindState(const TBaseStructure* context) const
{
    const auto found = Index.find(context);
    return found == Index.end() ? NoState : found->second;
}
