#include "platform/PeriodicTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// Records tick times and lets the test wait for a number of ticks.
class TTickLog {
public:
    void Tick()
    {
        std::lock_guard lock(Mutex);
        Times.push_back(TClock::now());
        Threads.push_back(std::this_thread::get_id());
        Changed.notify_all();
    }
    bool WaitFor(std::size_t count)
    {
        std::unique_lock lock(Mutex);
        return Changed.wait_for(lock, 10s, [&] { return Times.size() >= count; });
    }
    std::vector<TClock::time_point> TimesCopy()
    {
        std::lock_guard lock(Mutex);
        return Times;
    }
    std::vector<std::thread::id> ThreadsCopy()
    {
        std::lock_guard lock(Mutex);
        return Threads;
    }

private:
    std::mutex Mutex;
    std::condition_variable Changed;
    std::vector<TClock::time_point> Times;
    std::vector<std::thread::id> Threads;
};

TEST(PeriodicTimer, TicksOnItsOwnThreadNoSoonerThanTheirDeadlines)
{
    TTickLog log;
    TPeriodicTimer timer;
    const auto period = 3ms;
    const auto started = TClock::now();
    ASSERT_TRUE(timer.Start(period, [&] { log.Tick(); }));
    EXPECT_TRUE(timer.IsRunning());
    ASSERT_TRUE(log.WaitFor(5));
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());

    const auto times = log.TimesCopy();
    for (std::size_t i = 0; i < times.size(); ++i) {
        // Tick n is due n periods after the start, never before.
        EXPECT_GE(times[i] - started, period * static_cast<int>(i + 1)) << "tick " << i + 1;
    }
    for (const auto id : log.ThreadsCopy())
        EXPECT_NE(id, std::this_thread::get_id());
}

TEST(PeriodicTimer, NoCallbackOnceStopHasReturned)
{
    // A busy callback at a short period, stopped at varying moments: the
    // callback must never be running or start once Stop has returned.
    for (int round = 0; round < 40; ++round) {
        std::atomic<int> calls = 0;
        std::atomic<bool> inside = false;
        std::atomic<bool> afterStop = false;
        std::atomic<bool> stopped = false;
        TPeriodicTimer timer;
        ASSERT_TRUE(timer.Start(200us, [&] {
            inside = true;
            if (stopped)
                afterStop = true;
            const auto busyUntil = TClock::now() + 150us;
            while (TClock::now() < busyUntil) {
            }
            ++calls;
            inside = false;
        }));
        while (calls < 1 + round % 4)
            std::this_thread::yield();
        timer.Stop();
        stopped = true;
        EXPECT_FALSE(inside) << "round " << round;
        const int atStop = calls;
        // Give a wrongly running timer time for many more ticks.
        std::this_thread::sleep_for(5ms);
        EXPECT_EQ(calls, atStop) << "round " << round;
        EXPECT_FALSE(afterStop) << "round " << round;
    }
}

TEST(PeriodicTimer, StopWakesALongWaitAndRestartTakesTheNewPeriod)
{
    TTickLog log;
    TPeriodicTimer timer;
    timer.Stop(); // never started: nothing happens
    EXPECT_FALSE(timer.IsRunning());

    // An hour-long period must not hold up Stop or a restart.
    ASSERT_TRUE(timer.Start(1h, [&] { log.Tick(); }));
    ASSERT_TRUE(timer.Start(2ms, [&] { log.Tick(); }));
    EXPECT_TRUE(log.WaitFor(3));
    timer.Stop();
    timer.Stop();
    EXPECT_FALSE(timer.IsRunning());

    ASSERT_TRUE(timer.Start(1h, [&] { log.Tick(); }));
    // The destructor stops it.
}

TEST(PeriodicTimer, AStalledCallbackDropsMissedTicksInsteadOfBursting)
{
    // The first callback takes eight periods; the ticks missed meanwhile are
    // skipped, and the next tick keeps to the original grid.
    TTickLog log;
    TPeriodicTimer timer;
    const auto period = 4ms;
    bool first = true;
    const auto started = TClock::now();
    ASSERT_TRUE(timer.Start(period, [&] {
        if (first) {
            first = false;
            std::this_thread::sleep_for(period * 8);
        }
        log.Tick();
    }));
    ASSERT_TRUE(log.WaitFor(3));
    timer.Stop();
    const auto times = log.TimesCopy();
    // The first tick returned after at least nine periods; the next ones are
    // due at the grid points after that, not at once.
    EXPECT_GE(times[0] - started, period * 9);
    EXPECT_GE(times[1] - started, period * 10);
    EXPECT_GE(times[2] - started, period * 11);
}

} // namespace
