#include "support/ModelFixtures.h"

#include "common/Random.h"
#include "model/Course.h"
#include "model/KXGenerator.h"
#include "model/Task.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using TStrokes = std::deque<TCourseProgress::TStroke>;

TStrokes Strokes(int right, std::uint32_t interval, int wrong = 0, std::uint32_t wrongInterval = 0)
{
    TStrokes strokes;
    for (int i = 0; i < wrong; ++i)
        strokes.push_back({false, wrongInterval});
    for (int i = 0; i < right; ++i)
        strokes.push_back({true, interval});
    return strokes;
}

TStrokes Join(TStrokes a, const TStrokes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A keyboard of one row of home keys (f, j), the rest of that row (g, h)
// and a row above (e, t), each with its capital, and two signs.
std::vector<TCourseKey> SmallKeyboard()
{
    return {
        {'e', 'E', true, false, 1},  {'t', 'T', true, false, 1}, {'f', 'F', true, true, 2},
        {'g', 'G', true, false, 2},  {'h', 'H', true, false, 2}, {'j', 'J', true, true, 2},
        {'.', ',', false, false, 3}, {' ', ' ', false, true, 4},
    };
}

} // namespace

TEST(CourseProgress, MasteryTakesTwentyKeystrokesAtMostOneErrorAndAMeanOf400Ms)
{
    constexpr auto none = TCourseProgress::NoInterval;
    const struct {
        const char* Name;
        TStrokes Recent;
        bool Mastered;
    } cases[] = {
        {"nothing typed", {}, false},
        {"20 right at 400 ms", Strokes(20, 400), true},
        {"20 right at 401 ms", Strokes(20, 401), false},
        {"19 right only", Strokes(19, 100), false},
        {"19 right and one error", Strokes(19, 400, 1, 5000), true},
        {"18 right and two errors", Strokes(18, 100, 2), false},
        {"the mean, not each interval", Join(Strokes(10, 300), Strokes(10, 500)), true},
        {"the mean just over", Join(Strokes(10, 300), Strokes(10, 502)), false},
        {"an error's long interval does not count", Strokes(19, 390, 1, 60000), true},
        {"no interval at all", Strokes(20, none), false},
        {"untimed first keystrokes of tasks are left out", Join(Strokes(5, none), Strokes(15, 400)),
         true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TCourseProgress::Mastered(c.Recent), c.Mastered) << c.Name;

    // Only the last 20 count: old errors slide out, and a fast old run does
    // not carry a slow new one.
    TCourseProgress progress;
    progress.Record('a', false, 100);
    progress.Record('a', false, 100);
    for (int i = 0; i < 20; ++i)
        progress.Record('a', true, 350);
    EXPECT_EQ(progress.Recent('a').size(), 20u);
    EXPECT_TRUE(progress.Mastered('a'));
    for (int i = 0; i < 11; ++i)
        progress.Record('a', true, 460);
    EXPECT_FALSE(progress.Mastered('a')); // (9 x 350 + 11 x 460) / 20 > 400
}

TEST(CourseProgress, TheNextLetterUnlocksAtTheTaskAfterAllAreMastered)
{
    TTempFolder dir;
    TKXBase base;
    ASSERT_TRUE(base.Load(
        WriteCountsBase(dir, "Small.Base", CountWindows("the fjgh jet. fetch the egg. "))));
    TCourseProgress progress{TCourseOrder(base, SmallKeyboard())};
    const std::string order = progress.Order().Chars();
    ASSERT_EQ(progress.UnlockedCount(), 2); // the home keys f and j
    const auto master = [&](char ch) {
        for (int i = 0; i < 20; ++i)
            progress.Record(static_cast<std::uint8_t>(ch), true, 200);
    };

    // One of two mastered: no unlock.
    master(order[0]);
    EXPECT_FALSE(progress.BeginTask());
    EXPECT_EQ(progress.UnlockedCount(), 2);
    EXPECT_EQ(progress.Newest(), 0);
    // Both: the next task brings the third character, favoured for a few tasks.
    master(order[1]);
    EXPECT_TRUE(progress.BeginTask());
    EXPECT_EQ(progress.UnlockedCount(), 3);
    EXPECT_EQ(progress.Newest(), static_cast<std::uint8_t>(order[2]));
    for (int task = 1; task <= TCourseProgress::EmphasisTasks; ++task) {
        EXPECT_EQ(progress.EmphasisChar(), static_cast<std::uint8_t>(order[2])) << task;
        EXPECT_GT(progress.EmphasisFactor(), 1.0);
        EXPECT_FALSE(progress.BeginTask()); // the new one is not mastered yet
    }
    EXPECT_EQ(progress.EmphasisChar(), 0);
    EXPECT_EQ(progress.EmphasisFactor(), 1.0);

    // Mastery is judged again on the newest keystrokes: two errors on an
    // old letter hold the course back.
    master(order[2]);
    progress.Record(static_cast<std::uint8_t>(order[0]), false, 200);
    progress.Record(static_cast<std::uint8_t>(order[0]), false, 200);
    EXPECT_FALSE(progress.BeginTask());
    master(order[0]);

    // At the end of the course nothing more unlocks.
    progress.SetUnlockedCount(1000);
    EXPECT_EQ(progress.UnlockedCount(), static_cast<int>(order.size()));
    for (char ch : order)
        master(ch);
    EXPECT_TRUE(progress.Finished());
    EXPECT_FALSE(progress.BeginTask());
    // A stored count below the first step is raised to it.
    progress.SetUnlockedCount(0);
    EXPECT_EQ(progress.UnlockedCount(), 2);
}

TEST(CourseProgress, StoredStrokesReadBackAndBadTokensAreSkipped)
{
    const TStrokes strokes = {{true, 120},
                              {false, 3000},
                              {true, TCourseProgress::NoInterval},
                              {false, TCourseProgress::NoInterval}};
    const std::string text = TCourseProgress::FormatStrokes(strokes);
    EXPECT_EQ(text, "+120 -3000 + -");
    const TStrokes back = TCourseProgress::ParseStrokes(text);
    ASSERT_EQ(back.size(), strokes.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_EQ(back[i].Right, strokes[i].Right) << i;
        EXPECT_EQ(back[i].Interval, strokes[i].Interval) << i;
    }
    // Garbage, huge numbers and too many entries.
    const TStrokes odd = TCourseProgress::ParseStrokes("x +12a -7 +99999999999 ++ +5");
    ASSERT_EQ(odd.size(), 2u);
    EXPECT_EQ(odd[0].Interval, 7u);
    EXPECT_FALSE(odd[0].Right);
    EXPECT_EQ(odd[1].Interval, 5u);
    std::string many;
    for (int i = 0; i < 30; ++i)
        many += "+" + std::to_string(i) + " ";
    const TStrokes last = TCourseProgress::ParseStrokes(many);
    ASSERT_EQ(last.size(), 20u);
    EXPECT_EQ(last.front().Interval, 10u);
    // A long pause is kept as a minute.
    EXPECT_EQ(TCourseProgress::ParseStrokes("+900000").front().Interval,
              TCourseProgress::MaxInterval);
}

TEST(CourseOrder, HomeKeysThenTheirRowThenLettersByFrequencyThenShiftAndSigns)
{
    // e is the most frequent letter, but f and j are home keys, g and h the
    // rest of their row; the capitals and signs the base holds come last,
    // and a character no key types (x) never comes.
    TTempFolder dir;
    TKXBase base;
    ASSERT_TRUE(base.Load(
        WriteCountsBase(dir, "Small.Base",
                        CountWindows("the jet fetches the egg off. He gets the hefty jug, x. "))));
    const TCourseOrder order(base, SmallKeyboard());
    const auto freq = [&](char ch) {
        return TCourseOrder::Frequency(base, static_cast<std::uint8_t>(ch));
    };
    ASSERT_GT(freq('e'), freq('t'));
    ASSERT_GT(freq('f'), freq('j'));
    ASSERT_GT(freq('h'), freq('g'));
    EXPECT_EQ(order.Chars(), "fjhgetH.,");
    EXPECT_EQ(order.StartCount(), 2);
    EXPECT_EQ(order.StepCount(), 8);
    EXPECT_EQ(order.UnlockedAt(1), "fj");
    EXPECT_EQ(order.UnlockedAt(3), "fjhg");
    EXPECT_EQ(order.UnlockedAt(99), order.Chars());
    EXPECT_EQ(order.StepOf(4), 3);

    // Without letters on the home keys the course still starts with two.
    std::vector<TCourseKey> noHome = SmallKeyboard();
    for (TCourseKey& key : noHome)
        key.Home = false;
    EXPECT_EQ(TCourseOrder(base, noHome).StartCount(), 2);
    // An empty keyboard makes an empty course.
    EXPECT_TRUE(TCourseOrder(base, {}).Empty());
    EXPECT_EQ(TCourseOrder(base, {}).StepCount(), 0);
}

TEST(CourseChain, DeadEndsAreCutSoAWalkNeverLeavesTheSet)
{
    // With only a, b and the space: "ab " leads on to "b a", " ab" and round
    // again; " ab" also goes on to "aba", which only goes on with c: that
    // way is cut.
    TTempFolder dir;
    TKXBase base;
    ASSERT_TRUE(base.Load(WriteCountsBase(dir, "Tiny.Base",
                                          {{"ab a", 4},
                                           {"b ab", 4},
                                           {" ab ", 4},
                                           {"abac", 9},
                                           {"baca", 1},
                                           {" aba", 3},
                                           {"caab", 2}})));
    const TCourseChain chain(base, "ab");
    ASSERT_FALSE(chain.Empty());
    std::set<std::string> states;
    for (std::size_t i = 0; i < chain.StateCount(); ++i) {
        states.insert(chain.StatePath(i));
        for (const auto& c : chain.Continuations(i)) {
            EXPECT_NE(c.Char, 'c');
            EXPECT_LT(c.Next, chain.StateCount());
        }
    }
    EXPECT_EQ(states, (std::set<std::string>{"ab ", "b a", " ab"}));

    // Only a: no sequence of a and spaces goes on for ever.
    EXPECT_TRUE(TCourseChain(base, "a").Empty());

    TKXGenerator gen(&base);
    gen.SetCourseChain(&chain);
    for (int i = 0; i < 50; ++i) {
        const std::string text = gen.MakeText(31);
        ASSERT_EQ(text.size(), 31u);
        EXPECT_EQ(text.find('c'), std::string::npos) << text;
    }
    // The chain goes round "ab " in a fixed rhythm: a text of 30 drawn on
    // from one that ended in a space would end in one too, for ever, so the
    // next text starts from a state drawn anew.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(gen.MakeText(30).size(), 30u) << gen.ErrorText();

    // An empty chain makes no text, at once, and says so.
    const TCourseChain none(base, "a");
    gen.SetCourseChain(&none);
    EXPECT_EQ(gen.MakeText(30), "");
    EXPECT_FALSE(gen.ErrorText().empty());
    EXPECT_LT(gen.Work(), 100);
}

TEST(CourseChain, ErrorWeightsAndTheNewLettersFavourShiftTheDraw)
{
    // Words of three letters drawn evenly, so that most contexts go on with
    // any of them.
    std::string corpus;
    std::uint32_t state = 12345;
    for (int i = 0; i < 4000; ++i) {
        state = state * 1103515245u + 12345u;
        const int pick = static_cast<int>((state >> 16) % 4);
        if (pick == 3 && !corpus.empty() && corpus.back() != ' ')
            corpus.push_back(' ');
        else if (pick < 3)
            corpus.push_back(static_cast<char>('a' + pick));
    }
    TTempFolder dir;
    TKXBase base;
    ASSERT_TRUE(base.Load(WriteCountsBase(dir, "Even.Base", CountWindows(corpus + " "))));
    const TCourseChain chain(base, "abc");
    ASSERT_FALSE(chain.Empty());
    TKXGenerator gen(&base);
    gen.SetCourseChain(&chain);
    SharedRandom().Seed(7);

    const auto share = [&](char ch) {
        long long hits = 0, all = 0;
        for (int i = 0; i < 200; ++i)
            for (char t : gen.MakeText(60)) {
                all += t != ' ';
                hits += t == ch;
            }
        return static_cast<double>(hits) / static_cast<double>(all);
    };
    const double plainB = share('b');
    const double plainC = share('c');
    gen.SetWeight('b', 20); // as after an error on b
    const double stressed = share('b');
    gen.ResetWeights();
    gen.SetEmphasis('c', TCourseProgress::NewCharEmphasis);
    const double favoured = share('c');
    const double other = share('b');
    EXPECT_GT(stressed, plainB * 1.5);
    EXPECT_GT(favoured, plainC * 1.5);
    EXPECT_LT(other, plainB);
    for (char ch : std::string("abc"))
        EXPECT_EQ(gen.GetWeight(static_cast<std::uint8_t>(ch)), 1.0) << ch;
}

TEST(Course, TasksFollowTheUnlockedLettersAndCountTheirKeystrokes)
{
    TTempFolder dir;
    TKXBase base;
    // Each part twice, so the chain can go round in it: the home keys, then
    // with h, then with g.
    const std::string f = "fj jf fj jf ff jj fjf jfj ";
    const std::string h = "hf jh fh hj hjf fhj hh ";
    const std::string g = "gh hg fg gj ghf jgh ";
    ASSERT_TRUE(base.Load(WriteCountsBase(
        dir, "Small.Base", CountWindows(f + f + h + h + g + g + "the jet fetches the egg. "))));
    TFixedUser user(dir.File("User"), "Small");
    TTask task(&user, &base);
    TCourse course(base, SmallKeyboard());
    task.SetCourse(&course);
    std::uint32_t clock = 1000;
    task.Statistic().SetClock([&] { return clock; });

    // Type tasks at 250 ms a key, no errors, until two more letters are
    // unlocked: h, then g.
    const std::string order = course.Order().Chars();
    ASSERT_EQ(order.substr(0, 4), "fjhg");
    ASSERT_EQ(course.Progress().UnlockedCount(), 2);
    std::vector<int> unlockedAt;
    for (int n = 0; n < 40 && course.Progress().UnlockedCount() < 4; ++n) {
        task.NewTask();
        if (task.Unlocked())
            unlockedAt.push_back(n);
        const std::string allowed = course.Progress().UnlockedChars() + " ";
        ASSERT_EQ(task.Text().find_first_not_of(allowed), std::string::npos) << task.Text();
        for (char ch : task.Text()) {
            clock += 250;
            task.KeyPressed(clock, static_cast<std::uint8_t>(ch));
        }
    }
    EXPECT_EQ(course.Progress().UnlockedCount(), 4);
    EXPECT_EQ(course.Progress().Newest(), static_cast<std::uint8_t>(order[3]));
    // f and j take one task of about 30 keystrokes each; h is there from the
    // second task and unlocks g a few tasks later.
    ASSERT_EQ(unlockedAt.size(), 2u);
    EXPECT_EQ(unlockedAt[0], 1);
    EXPECT_GT(unlockedAt[1], 1);
    // The keystrokes went to the letters expected, wrong ones too.
    task.NewTask();
    const std::uint8_t first = static_cast<std::uint8_t>(task.Text()[0]);
    task.KeyPressed(clock + 250, first == 'f' ? 'j' : 'f');
    EXPECT_FALSE(course.Progress().Recent(first).back().Right);
}
