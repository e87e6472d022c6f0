#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A periodic timer on a thread of its own. Tick n comes at start + n × period,
// each deadline computed from the start time, so late wake-ups do not add up
// to drift; ticks that a stalled thread missed are dropped rather than
// delivered in a burst. The callback runs on the timer's thread, which asks
// for a real-time priority and keeps the ordinary one when refused.
//
// Start, Stop and the destructor belong to one controlling thread (not the
// timer's own). Once Stop returns, the callback is not running and is never
// called again.
class TPeriodicTimer {
public:
    using TCallback = std::function<void()>;

    TPeriodicTimer() = default;
    ~TPeriodicTimer();
    TPeriodicTimer(const TPeriodicTimer&) = delete;
    TPeriodicTimer& operator=(const TPeriodicTimer&) = delete;

    // Starts ticking with the period (at least one nanosecond); the first tick
    // comes one period after the call. A running timer is stopped first, so a
    // new period restarts the rhythm from now. Returns false when the thread
    // cannot be created; the timer is stopped then.
    bool Start(std::chrono::nanoseconds period, TCallback callback);
    // Stops the timer and waits until a callback in progress has returned.
    // Does nothing on a stopped timer.
    void Stop();
    bool IsRunning() const { return Thread.joinable(); }

private:
    void Run(std::chrono::nanoseconds start, std::chrono::nanoseconds period);

    TCallback Callback;
    std::thread Thread;
    std::mutex Mutex;
    std::condition_variable Wake;
    std::atomic<bool> Stopping = false;
};
