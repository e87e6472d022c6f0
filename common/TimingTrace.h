#pragma once

// An opt-in trace of how long the program takes at a few points of start-up
// and of a session start. With KEXORA_TRACE_TIMING=1 in the environment each
// call prints "kexora-timing: <ms> <point>" to standard error, the
// milliseconds counted from the start of the process; otherwise it does
// nothing but test one cached flag.
bool TimingTraceEnabled();
void TraceTiming(const char* point);
