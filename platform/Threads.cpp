#include "platform/Threads.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

void LowerThisThreadPriority()
{
#if defined(__linux__)
    // An idle-class thread runs only on a processor no other thread wants and
    // never pre-empts one when it wakes: handing it work costs the waking
    // thread nothing. Where that class is refused, the lowest nice value of
    // the thread (it belongs to each thread, named by its id) still lets the
    // others come first.
    sched_param none{};
    none.sched_priority = 0;
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &none) == 0)
        return;
    constexpr int Lowest = 19;
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    (void)::setpriority(PRIO_PROCESS, thread, Lowest);
#endif
}
