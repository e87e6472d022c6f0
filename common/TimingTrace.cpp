/*
 * Implements an opt-in timing trace to standard error. Origin is taken during static
 * initialisation, and every printed time is milliseconds since then. TimingTraceEnabled reads the
 * environment once and caches the answer. TraceTiming prints single points. TTimingSpan records
 * wall time, plus the thread's processor time where available, at construction and prints the
 * differences in its destructor. StartNs staying at -1 marks a span made while tracing was off.
 */
#include "common/TimingTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {
// Set while the program's static objects are made, before main.
const std::chrono::steady_clock::time_point Origin = std::chrono::steady_clock::now();
} // namespace

bool TimingTraceEnabled()
{
    // The environment is read only on the first call, so a later change to it has no effect. Only
    // the exact value "1" enables the trace.
    static const bool enabled = [] {
        const char* value = std::getenv("KEXORA_TRACE_TIMING");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return enabled;
}

void TraceTiming(const char* point)
{
    if (!TimingTraceEnabled())
        return;
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - Origin;
    std::fprintf(stderr, "kexora-timing: %.1f %s\n", elapsed.count(), point);
    std::fflush(stderr);
}

namespace {
long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The calling thread's processor time, -1 where the system does not keep it.
long long ThreadNs()
{
#if defined(CLOCK_THREAD_CPUTIME_ID)
    timespec now{};
    // The reading is combined into nanoseconds; for example, 2 s and 500 ns give 2000000500.
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) == 0)
        return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
#endif
    return -1;
}
} // namespace

TTimingSpan::TTimingSpan(const char* point) : Point(point)
{
    if (TimingTraceEnabled()) {
        StartNs = NowNs();
        StartThreadNs = ThreadNs();
    }
}

TTimingSpan::~TTimingSpan()
{
    // A span built with tracing off never set StartNs, so it prints nothing.
    if (StartNs < 0)
        return;
    const long long end = NowNs();
    const long long threadEnd = ThreadNs();
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - Origin;
    // The thread time is printed only when both readings succeeded; otherwise only the wall
    // duration appears.
    if (StartThreadNs >= 0 && threadEnd >= 0)
        std::fprintf(stderr, "kexora-timing: %.1f %s %.3f ms, thread %.3f ms\n", elapsed.count(),
                     Point, static_cast<double>(end - StartNs) / 1e6,
                     static_cast<double>(threadEnd - StartThreadNs) / 1e6);
    else
        std::fprintf(stderr, "kexora-timing: %.1f %s %.3f ms\n", elapsed.count(), Point,
                     static_cast<double>(end - StartNs) / 1e6);
    std::fflush(stderr);
}
