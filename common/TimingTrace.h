#pragma once

// An opt-in trace of how long the program takes at a few points of start-up
// and of a session start. With KEXORA_TRACE_TIMING=1 in the environment each
// call prints "kexora-timing: <ms> <point>" to standard error, the
// milliseconds counted from the start of the process; otherwise it does
// nothing but test one cached flag.
bool TimingTraceEnabled();
void TraceTiming(const char* point);

// Traces how long a stretch of work takes: its end is printed as
// "kexora-timing: <ms> <point> <duration> ms, thread <processor> ms", the
// duration in milliseconds with microseconds, and the processor time the
// calling thread spent meanwhile: less than the duration when the thread
// waited, or the system gave the processor to another program. (Where the
// system gives no thread time, the part from ", thread" is left out.)
// Costs nothing but the flag's test when the trace is off.
class TTimingSpan {
public:
    explicit TTimingSpan(const char* point);
    ~TTimingSpan();
    TTimingSpan(const TTimingSpan&) = delete;
    TTimingSpan& operator=(const TTimingSpan&) = delete;

private:
    const char* Point;
    long long StartNs = -1;
    long long StartThreadNs = -1;
};
