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
        std::size_t Live = 0;
        bool Dead = false;
    };
    std::vector<TCandidate> candidates;
    std::unordered_map<const TBaseStructure*, std::size_t> byElement;
    std::string path;
    const std::function<void(const TBaseStructure*, int)> collect = [&](const TBaseStructure* e,
                                                                        int level) {
        if (level == contextLength) {
            TCandidate candidate{e, path, {}, {}, 0, false};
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
            if (t != none) {
                ++candidate.Live;
                incoming[t].push_back(i);
            }
        }
    }

    // Take away the dead ends until none is left: a context none of whose
    // continuations leads to a live context.
    std::vector<std::size_t> dead;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (candidates[i].Live == 0) {
            candidates[i].Dead = true;
            dead.push_back(i);
        }
    while (!dead.empty()) {
        const std::size_t d = dead.back();
        dead.pop_back();
        for (const std::size_t from : incoming[d]) {
            TCandidate& candidate = candidates[from];
            if (candidate.Dead)
                continue;
            // One incoming entry per continuation that led here.
            if (--candidate.Live == 0) {
                candidate.Dead = true;
                dead.push_back(from);
            }
        }
    }

    // Number the live states, then keep the continuations between them.
    std::vector<std::size_t> number(candidates.size(), none);
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (!candidates[i].Dead) {
            number[i] = States.size();
            Index.emplace(candidates[i].Element, States.size());
            States.push_back({candidates[i].Element, std::move(candidates[i].Path), {}});
        }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i].Dead)
            continue;
        std::vector<TContinuation>& next = States[number[i]].Next;
        for (std::size_t k = 0; k < candidates[i].Next.size(); ++k) {
            const std::size_t t = candidates[i].Target[k];
            if (t != none && !candidates[t].Dead) {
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
