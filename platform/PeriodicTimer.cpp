#include "platform/PeriodicTimer.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <system_error>

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

namespace {

using TNanoseconds = std::chrono::nanoseconds;

TNanoseconds MonotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + TNanoseconds(now.tv_nsec);
}

void SleepUntil(TNanoseconds deadline)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(deadline);
    timespec when{};
    when.tv_sec = static_cast<time_t>(seconds.count());
    when.tv_nsec = static_cast<long>((deadline - seconds).count());
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR) {
    }
}

// The coarse part of a wait ends this long before the deadline; the rest is
// slept with the precise absolute sleep.
constexpr TNanoseconds FineWait = std::chrono::milliseconds(2);

} // namespace

TPeriodicTimer::~TPeriodicTimer()
{
    Stop();
}

bool TPeriodicTimer::Start(std::chrono::nanoseconds period, TCallback callback)
{
    Stop();
    if (period < TNanoseconds(1))
        period = TNanoseconds(1);
    Callback = std::move(callback);
    Stopping = false;
    // The rhythm counts from this call, however late the thread gets going.
    const TNanoseconds start = MonotonicNow();
    try {
        Thread = std::thread(&TPeriodicTimer::Run, this, start, period);
    } catch (const std::system_error&) {
        Callback = nullptr;
        return false;
    }
    return true;
}

void TPeriodicTimer::Stop()
{
    if (!Thread.joinable())
        return;
    {
        std::lock_guard lock(Mutex);
        Stopping = true;
    }
    Wake.notify_all();
    Thread.join();
    Callback = nullptr;
}

void TPeriodicTimer::Run(std::chrono::nanoseconds start, std::chrono::nanoseconds period)
{
    // Wake-ups as close to the deadline as the kernel allows, and ahead of
    // ordinary threads where the system grants a real-time priority (it
    // usually does not to an unprivileged user; the timer then runs at the
    // ordinary priority).
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    sched_param priority{};
    priority.sched_priority = 1;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);

    std::int64_t tick = 1;
    for (;;) {
        const TNanoseconds deadline = start + period * tick;
        {
            // Sleep on the condition variable until shortly before the
            // deadline, so that Stop wakes the thread at once however long
            // the period is.
            std::unique_lock lock(Mutex);
            const auto coarse = std::chrono::steady_clock::time_point(
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(deadline -
                                                                                FineWait));
            Wake.wait_until(lock, coarse, [this] { return Stopping.load(); });
            if (Stopping)
                return;
        }
        SleepUntil(deadline);
        if (Stopping)
            return;
        Callback();

        // After a stall (a suspended machine, a callback longer than the
        // period) go on with the next deadline still ahead.
        const TNanoseconds now = MonotonicNow();
        ++tick;
        if (start + period * tick <= now)
            tick = (now - start) / period + 1;
    }
}
