#include "model/KXGenerator.h"

#include "common/Random.h"
#include "model/CourseChain.h"

#include <cmath>

TKXGenerator::TKXGenerator(const TKXBase* base) : BaseModel(base)
{
    SeedSharedRandomFromClock();
    ResetWeights();
    ResetEmphasis();
    CurrentLevel = base ? base->Depth() : 1;
}

void TKXGenerator::SetLevel(int n)
{
    const int depth = BaseModel ? BaseModel->Depth() : 1;
    if (n > depth)
        n = depth;
    if (n < 1)
        n = 1;
    CurrentLevel = n;
}

double TKXGenerator::GetWeight(std::uint8_t ch) const
{
    const std::uint8_t index = BaseModel ? BaseModel->Alphabet().Normalize(ch) : 0;
    return Weights[index];
}

void TKXGenerator::SetWeight(std::uint8_t ch, double w)
{
    if (std::isnan(w) || w < 0)
        w = 0;
    if (w > MaxWeight)
        w = MaxWeight;
    const std::uint8_t index = BaseModel ? BaseModel->Alphabet().Normalize(ch) : 0;
    Weights[index] = w;
}

void TKXGenerator::ResetWeights()
{
    for (double& w : Weights)
        w = 1.0;
}

void TKXGenerator::SetCourseChain(const TCourseChain* chain)
{
    Chain = chain;
    CourseState = TCourseChain::NoState;
}

void TKXGenerator::SetEmphasis(std::uint8_t ch, double factor)
{
    Emphases[ch] = std::isnan(factor) || factor < 0 ? 0 : factor > MaxWeight ? MaxWeight : factor;
}

void TKXGenerator::ResetEmphasis()
{
    for (double& e : Emphases)
        e = 1.0;
}

void TKXGenerator::CourseWalk()
{
    Window.clear();
    CourseState = TCourseChain::NoState;
    const std::size_t states = Chain->StateCount();
    if (states == 0)
        return;
    // Two draws of 15 bits reach every state of any base.
    const std::size_t r = static_cast<std::size_t>(SharedRandom().Next()) * 32768u +
                          static_cast<std::size_t>(SharedRandom().Next());
    ++Steps;
    CourseState = r % states;
    // The first character only fills the window; it slides out at once.
    Window.push_back(' ');
    Window += Chain->StatePath(CourseState);
}

std::size_t TKXGenerator::FindCourseState()
{
    // The state of the last Depth - 1 characters of the history.
    const int depth = BaseModel->Depth();
    if (static_cast<int>(Window.size()) < depth)
        return TCourseChain::NoState;
    const TBaseStructure* context = BaseModel->Root();
    for (std::size_t i = Window.size() - static_cast<std::size_t>(depth) + 1;
         i < Window.size() && context; ++i) {
        context = FindCounted(context, static_cast<std::uint8_t>(Window[i]));
    }
    return context ? Chain->FindState(context) : TCourseChain::NoState;
}

std::uint8_t TKXGenerator::NextCourseChar()
{
    const int depth = BaseModel->Depth();
    if (Chain->Empty() || Chain->Depth() != depth)
        return Fail("TXKGenerator: the course leaves no text to draw", LogicErrorReported);
    if (CourseState == TCourseChain::NoState) {
        // A history from before the course, or from a larger set of
        // characters, goes on where the chain allows, else starts anew.
        CourseState = FindCourseState();
        if (CourseState == TCourseChain::NoState)
            CourseWalk();
        else
            Window.erase(0, Window.size() - static_cast<std::size_t>(depth));
    }

    const TAlphabet& alphabet = BaseModel->Alphabet();
    const std::vector<TCourseChain::TContinuation>& next = Chain->Continuations(CourseState);
    double sum = 0;
    for (const TCourseChain::TContinuation& c : next) {
        ++Steps;
        sum += Weights[alphabet.Normalize(c.Char)] * Emphases[c.Char] * c.Count;
    }
    const double threshold = SharedRandom().Next() * sum / 32768.0;
    double running = 0;
    for (const TCourseChain::TContinuation& c : next) {
        ++Steps;
        running += Weights[alphabet.Normalize(c.Char)] * Emphases[c.Char] * c.Count;
        if (running > threshold) {
            // Slide the window and append; the state follows the chain.
            char* h = Window.data();
            for (int i = 0; i < depth - 1; ++i)
                h[i] = h[i + 1];
            h[depth - 1] = static_cast<char>(c.Char);
            CourseState = c.Next;
            return c.Char;
        }
    }
    // Every weight of the continuations is 0: start again elsewhere.
    CourseWalk();
    return 0;
}

const TBaseStructure* TKXGenerator::FindCounted(const TBaseStructure* parent, std::uint8_t ch)
{
    for (const TBaseStructure* c = parent->ChildElement(); c; c = c->NextElement()) {
        ++Steps;
        if (c->Char == ch)
            return c;
    }
    return nullptr;
}

void TKXGenerator::RandomWalk(const TBaseStructure* start)
{
    if (!start) {
        if (!BaseModel)
            return;
        start = BaseModel->Root();
        Window.clear();
    }
    const TBaseStructure* children[256];
    const TBaseStructure* e = start;
    while (e->ChildElement()) {
        int n = 0;
        for (const TBaseStructure* c = e->ChildElement(); c && n < 256; c = c->NextElement())
            children[n++] = c;
        Steps += n;
        const TBaseStructure* chosen = children[SharedRandom().Next() % n];
        Window.push_back(static_cast<char>(chosen->Char));
        e = chosen;
    }
}

std::uint8_t TKXGenerator::Fail(const char* message, bool& reported)
{
    if (!reported) {
        reported = true;
        Reports.emplace_back(message);
    }
    LastError = message;
    return 0;
}

std::uint8_t TKXGenerator::NextChar()
{
    if (!BaseModel)
        return Fail("Generator::Base Error", BaseErrorReported);

    if (Chain)
        return NextCourseChar();

    const int depth = BaseModel->Depth();
    if (CurrentLevel < 1)
        CurrentLevel = 1;
    if (CurrentLevel > depth)
        CurrentLevel = depth;

    if (static_cast<int>(Window.size()) < depth)
        RandomWalk(nullptr);
    // A walk that ends above the depth means leaves on the wrong level; the
    // loader refuses such bases, but the window must never be read past its end.
    if (static_cast<int>(Window.size()) < depth)
        return Fail("TXKGenerator: Logic error!", LogicErrorReported);

    // Slide the window: the last position keeps its character until replaced.
    const std::size_t offset = Window.size() - static_cast<std::size_t>(depth);
    char* h = Window.data() + offset;
    for (int i = 0; i < depth - 1; ++i)
        h[i] = h[i + 1];

    // The context: the Level - 1 characters before the one to be produced.
    const TBaseStructure* context = BaseModel->Root();
    for (int i = depth - CurrentLevel; i < depth - 1; ++i) {
        const TBaseStructure* next = FindCounted(context, static_cast<std::uint8_t>(h[i]));
        if (!next) {
            RandomWalk(nullptr);
            return 0;
        }
        context = next;
    }

    const TAlphabet& alphabet = BaseModel->Alphabet();
    double sum = 0;
    for (const TBaseStructure* c = context->ChildElement(); c; c = c->NextElement()) {
        ++Steps;
        sum += Weights[alphabet.Normalize(c->Char)] * static_cast<double>(c->Count);
    }
    const double threshold = SharedRandom().Next() * sum / 32768.0;
    double running = 0;
    for (const TBaseStructure* c = context->ChildElement(); c; c = c->NextElement()) {
        ++Steps;
        running += Weights[alphabet.Normalize(c->Char)] * static_cast<double>(c->Count);
        if (running > threshold) {
            h[depth - 1] = static_cast<char>(c->Char);
            return c->Char;
        }
    }
    return Fail("TXKGenerator: Logic error!", LogicErrorReported);
}

std::string TKXGenerator::MakeText(int length)
{
    if (length < 1)
        length = 1;
    LastError.clear();
    Steps = 0;
    if (Chain && (Chain->Empty() || !BaseModel || Chain->Depth() != BaseModel->Depth())) {
        LastError = "TXKGenerator: the course leaves no text to draw";
        return std::string();
    }
    const long long budget = WorkPerCharacter * length;

    // Retries after a text that ended in a space draw on from the current
    // history and weights; the failed-draw budget spans them all.
    int failed = 0;
    int discarded = 0;
    for (;;) {
        std::string text;
        text.reserve(static_cast<std::size_t>(length));
        bool guard = false;
        std::uint8_t guarded = 0;
        double guardedWeight = 1.0;

        while (static_cast<int>(text.size()) < length) {
            std::uint8_t ch = NextChar();
            if (Steps > budget) {
                // However the base is shaped, the text is given up in bounded time.
                if (guard)
                    SetWeight(guarded, guardedWeight);
                if (LastError.empty())
                    LastError = "TXKGenerator: the base produces no text";
                return std::string();
            }
            if (ch == 0 || (text.empty() && ch == ' ')) {
                if (++failed > MaxFailedDraws) {
                    if (guard)
                        SetWeight(guarded, guardedWeight);
                    if (LastError.empty())
                        LastError = "TXKGenerator: the base produces no text";
                    return std::string();
                }
                continue;
            }
            failed = 0;
            if (!text.empty() && ch == static_cast<std::uint8_t>(text.back())) {
                if (!guard) {
                    guard = true;
                    guarded = ch;
                    guardedWeight = GetWeight(ch);
                    SetWeight(ch, 1.0);
                }
            } else if (guard) {
                guard = false;
                SetWeight(guarded, guardedWeight);
            }
            text.push_back(static_cast<char>(ch));
        }
        if (guard)
            SetWeight(guarded, guardedWeight);
        if (text.back() != ' ')
            return text;
        // A text never ends with a space: draw a whole new one. Each discarded
        // text counts against the budget, so a base that only ends in spaces
        // cannot keep us here.
        if (++discarded > MaxFailedDraws) {
            LastError = "TXKGenerator: the base produces no text";
            return std::string();
        }
        // A course's chain may go round a few words in a fixed rhythm, so
        // that every text drawn on from here ends where this one did: the
        // next one starts from a state drawn at random instead.
        if (Chain)
            CourseWalk();
    }
}
