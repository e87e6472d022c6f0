#include "model/CourseChain.h"

#include "model/KXBase.h"

#include <functional>

namespace {

const TBaseStructure* FindPath(const TBaseStructure* root, const std::string& path)
{
    const TBaseStructure* e = root;
    for (const char ch : path) {
        const TBaseStructure* next = nullptr;
        for (const TBaseStructure* c = e->ChildElement(); c; c = c->NextElement())
            if (c->Char == static_cast<std::uint8_t>(ch)) {
                next = c;
                break;
            }
        if (!next)
            return nullptr;
        e = next;
    }
    return e;
}

} // namespace

TCourseChain::TCourseChain(const TKXBase& base, const std::string& allowed)
{
    Allowed.set(' ');
    for (const char ch : allowed)
        Allowed.set(static_cast<std::uint8_t>(ch));
    ChainDepth = base.Depth();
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
    std::unordered_map<const TBaseStructure*, std::size_t> byElement;
    std::string path;
    const std::function<void(const TBaseStructure*, int)> collect = [&](const TBaseStructure* e,
                                                                        int level) {
        if (level == contextLength) {
            TCandidate candidate{e, path, {}, {}};
            for (const TBaseStructure* c = e->ChildElement(); c; c = c->NextElement())
                if (Allowed[c->Char] && c->Count > 0 && !c->ChildElement())
                    candidate.Next.push_back({c->Char, static_cast<double>(c->Count), 0});
            if (!candidate.Next.empty()) {
                byElement.emplace(e, candidates.size());
                candidates.push_back(std::move(candidate));
            }
            return;
        }
        for (const TBaseStructure* c = e->ChildElement(); c; c = c->NextElement()) {
            if (!Allowed[c->Char])
                continue;
            path.push_back(static_cast<char>(c->Char));
            collect(c, level + 1);
            path.pop_back();
        }
    };
    collect(base.Root(), 0);

    // Where each continuation leads: the context made of the path without
    // its first character and the continuation.
    constexpr std::size_t none = NoState;
    std::vector<std::vector<std::size_t>> incoming(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        TCandidate& candidate = candidates[i];
        for (const TContinuation& next : candidate.Next) {
            std::string target = candidate.Path.empty() ? std::string() : candidate.Path.substr(1);
            target.push_back(static_cast<char>(next.Char));
            if (contextLength == 0)
                target.clear();
            const TBaseStructure* element = FindPath(base.Root(), target);
            const auto found = element ? byElement.find(element) : byElement.end();
            const std::size_t t = found == byElement.end() ? none : found->second;
            candidate.Target.push_back(t);
            if (t != none)
                incoming[t].push_back(i);
        }
    }

    // Keep the part of the graph in which every state can reach every other
    // (its largest strongly connected part by the counts of its sequences):
    // a walk then never gets stuck, neither at a dead end nor in a small
    // loop it cannot leave (a cry of "haha" in the corpus, say).
    const std::size_t n = candidates.size();
    std::vector<std::size_t> finished;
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
            for (const std::size_t from : incoming[v])
                if (component[from] == none) {
                    component[from] = c;
                    stack.push_back(from);
                }
        }
    }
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
            if (t != none && number[t] != none) {
                next.push_back(candidates[i].Next[k]);
                next.back().Next = number[t];
            }
        }
    }
}

std::size_t TCourseChain::FindState(const TBaseStructure* context) const
{
    const auto found = Index.find(context);
    return found == Index.end() ? NoState : found->second;
}
