/*
 * Checks TMetronome, which turns a tempo in beats a minute into a whole-millisecond period and
 * calls its tick handler on another thread between Start and Stop. The first test traces how tempo
 * and period are clamped and rounded. The MetronomeTicks fixture counts ticks under a mutex and
 * condition variable, so tests can wait for them with a 10-second limit. Other tests cover
 * SetTempo before and during a run, the end of ticking at Stop or destruction, an empty handler,
 * and two metronomes at once.
 */
#include "session/Metronome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(Metronome, TempoAndPeriodArithmetic)
{
    struct TCase {
        int Given;
        int Tempo;
        int PeriodMs;
    };
    // A tempo below 1 becomes 1, and the period is 60000 divided by the tempo, truncated: 45 gives
    // 1333, 7 gives 8571, 999 gives 60, and a period that would be 0 becomes 1.
    const TCase cases[] = {
        {45, 45, 1333},
        {7, 7, 8571},
        {1, 1, 60000},
        {0, 1, 60000},
        {-20, 1, 60000},
        {10, 10, 6000},
        {999, 999, 60},
        {600, 600, 100},
        {1000, 1000, 60},
        {60000, 60000, 1},
        // Beyond 60000 beats a minute the whole-millisecond period would be 0;
        // the metronome ticks every millisecond instead of spinning.
        {60001, 60001, 1},
        {1000000, 1000000, 1},
    };
    for (const auto& c : cases) {
        TMetronome constructed(c.Given, nullptr);
        EXPECT_EQ(constructed.GetTempo(), c.Tempo) << c.Given;
        EXPECT_FALSE(constructed.IsActive()) << c.Given;
        // A second metronome starting at 45 checks that SetTempo clamps the same way the
        // constructor does.
        TMetronome set(45, nullptr);
        set.SetTempo(c.Given);
        EXPECT_EQ(set.GetTempo(), c.Tempo) << c.Given;
        EXPECT_EQ(TMetronome::PeriodMilliseconds(c.Given), c.PeriodMs) << c.Given;
    }
}

// Counts the ticks of the metronomes it gives its handler and lets the test
// wait for them.
class MetronomeTicks : public testing::Test {
protected:
    TMetronome::TTickHandler Counter()
    {
        return [this] {
            std::lock_guard lock(Mutex);
            ++Ticks;
            // The thread id is written under the same mutex, so the test reads it only after
            // locking.
            TickThread = std::this_thread::get_id();
            Changed.notify_all();
        };
    }

    bool WaitForTicks(int count)
    {
        std::unique_lock lock(Mutex);
        return Changed.wait_for(lock, 10s, [&] { return Ticks >= count; });
    }
    int TickCount()
    {
        std::lock_guard lock(Mutex);
        return Ticks;
    }

    std::mutex Mutex;
    std::condition_variable Changed;
    int Ticks = 0;
    std::thread::id TickThread;
};

TEST_F(MetronomeTicks, StartedMetronomeCallsTheHandlerOnAnotherThread)
{
    TMetronome metronome(60000, Counter()); // a tick every millisecond
    metronome.Stop();                       // never started: nothing happens
    EXPECT_FALSE(metronome.IsActive());
    ASSERT_TRUE(metronome.Start());
    EXPECT_TRUE(metronome.IsActive());
    ASSERT_TRUE(WaitForTicks(3));
    metronome.Stop();
    EXPECT_FALSE(metronome.IsActive());
    std::lock_guard lock(Mutex);
    EXPECT_NE(TickThread, std::this_thread::get_id());
}

TEST_F(MetronomeTicks, SetTempoWhileStoppedOnlyStoresAndStartUsesIt)
{
    // At tempo 1 a minute passes between ticks, so three ticks within the wait prove Start used
    // 60000.
    TMetronome metronome(1, Counter()); // a minute between ticks
    metronome.SetTempo(60000);
    EXPECT_FALSE(metronome.IsActive());
    EXPECT_EQ(TickCount(), 0);
    ASSERT_TRUE(metronome.Start());
    EXPECT_TRUE(WaitForTicks(3)) << "Start did not use the stored tempo";
}

TEST_F(MetronomeTicks, SetTempoWhileRunningRestartsAtTheNewPeriod)
{
    TMetronome metronome(1, Counter());
    ASSERT_TRUE(metronome.Start());
    // 30000 beats a minute is a 2 ms period, applied without a Stop.
    metronome.SetTempo(30000);
    EXPECT_TRUE(metronome.IsActive());
    EXPECT_EQ(metronome.GetTempo(), 30000);
    EXPECT_TRUE(WaitForTicks(3)) << "the new period did not apply at once";
    metronome.SetTempo(1);
    EXPECT_TRUE(metronome.IsActive());
    const int atSlowTempo = TickCount();
    // Back at a minute a tick, nothing more should arrive over 20 ms.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(TickCount(), atSlowTempo);
}

TEST_F(MetronomeTicks, NoTickAfterStopOrDestruction)
{
    std::atomic<bool> over = false;
    std::atomic<bool> late = false;
    const auto handler = [&] {
        if (over)
            late = true;
        std::lock_guard lock(Mutex);
        ++Ticks;
        Changed.notify_all();
    };
    for (int round = 0; round < 20; ++round) {
        over = false;
        {
            TMetronome metronome(60000, handler);
            ASSERT_TRUE(metronome.Start());
            // Ticks is never reset between rounds, so round n waits for a total of n + 1.
            ASSERT_TRUE(WaitForTicks(round + 1));
            if (round % 2 == 0)
                metronome.Stop();
            // odd rounds: the destructor stops it
        }
        over = true;
        // Leaves time for several 1 ms ticks, should any still run.
        std::this_thread::sleep_for(3ms);
        EXPECT_FALSE(late) << "round " << round;
    }
}

TEST(Metronome, AnEmptyHandlerMakesASilentMetronome)
{
    TMetronome metronome(60000, nullptr);
    ASSERT_TRUE(metronome.Start());
    std::this_thread::sleep_for(5ms);
    metronome.Stop();
}

// Each metronome calls its own handler: two at once do not share ticks.
TEST(Metronome, EachMetronomeTicksItsOwnHandler)
{
    std::atomic<int> fast = 0;
    std::atomic<int> slow = 0;
    TMetronome ticking(60000, [&] { ++fast; });
    TMetronome waiting(1, [&] { ++slow; }); // a minute between ticks
    ASSERT_TRUE(ticking.Start());
    ASSERT_TRUE(waiting.Start());
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (fast < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ticking.Stop();
    EXPECT_GE(fast, 3);
    waiting.Stop();
    // The one-minute metronome must not have ticked while the other ran.
    EXPECT_EQ(slow, 0);
}

} // namespace
