#pragma once

#include "model/KXBase.h"

class TCourseChain;

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Writes the texts of typing tasks: a character-level Markov chain over the
// base's tree. Each next character is drawn among the continuations stored for
// the last Level - 1 characters, with a probability proportional to the
// continuation's count times the weight of its character. The task raises the
// weights of characters the user gets wrong, so that they come up more often.
class TKXGenerator {
public:
    static constexpr double MaxWeight = 10000000.0;
    // Consecutive calls of NextChar without a character after which MakeText
    // gives up: a malformed base could otherwise keep it drawing for ever.
    static constexpr int MaxFailedDraws = 10000;
    // The tree elements MakeText may visit per character asked for before it
    // gives up: a normal base needs a few hundred, and the bound keeps any
    // base, however shaped, from holding the interface for more than a few
    // milliseconds.
    static constexpr long long WorkPerCharacter = 10000;

    explicit TKXGenerator(const TKXBase* base);

    void SetLevel(int n);
    int Level() const { return CurrentLevel; }

    double GetWeight(std::uint8_t ch) const;
    void SetWeight(std::uint8_t ch, double w);
    void ResetWeights();

    void RandomWalk(const TBaseStructure* start);
    // The next character, or 0 when this call produced none.
    std::uint8_t NextChar();
    // A text of exactly length characters (at least 1) that neither begins nor
    // ends with a space. An empty result means the base cannot produce text;
    // ErrorText() then says why.
    std::string MakeText(int length);

    // Restricts the texts to a course's chain (not owned; nullptr lifts the
    // restriction). While it is set, every character is drawn among the
    // chain's continuations of the full context of Depth - 1 characters,
    // whatever the level, and the weights still apply among them.
    void SetCourseChain(const TCourseChain* chain);
    const TCourseChain* CourseChain() const { return Chain; }
    // A factor on a character's chances in the course on top of its weight
    // (a letter just unlocked comes up more often); 1 for every character
    // unless set. The factor belongs to the byte, so a capital is apart
    // from its small letter.
    void SetEmphasis(std::uint8_t ch, double factor);
    void ResetEmphasis();
    double Emphasis(std::uint8_t ch) const { return Emphases[ch]; }

    // The tree elements visited since the last MakeText began.
    long long Work() const { return Steps; }

    const std::string& History() const { return Window; }
    const std::string& ErrorText() const { return LastError; }
    // The failures the user has not been told of yet, oldest first: a broken
    // base fails on every call, and each kind of failure is told once in the
    // generator's life, not once per character. The window that asked for
    // the text shows them.
    std::vector<std::string> TakeReports() { return std::exchange(Reports, {}); }
    const TKXBase* Base() const { return BaseModel; }

private:
    std::uint8_t Fail(const char* message, bool& reported);
    std::uint8_t NextCourseChar();
    // Puts the history on a state of the course chain drawn at random.
    void CourseWalk();
    std::size_t FindCourseState();
    // The child of parent with the character, counting the elements looked at.
    const TBaseStructure* FindCounted(const TBaseStructure* parent, std::uint8_t ch);

    const TKXBase* BaseModel;
    double Weights[256];
    std::string Window;
    int CurrentLevel;
    std::string LastError;
    std::vector<std::string> Reports;
    long long Steps = 0;
    bool LogicErrorReported = false;
    bool BaseErrorReported = false;
    const TCourseChain* Chain = nullptr;
    double Emphases[256];
    std::size_t CourseState = static_cast<std::size_t>(-1);
};
