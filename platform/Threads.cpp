#include "platform/Threads.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

void LowerThisThreadPriority()
{
#if defined(__linux__)
    // On Linux the nice value belongs to each thread, named by its id. The
    // lowest priority still gets the processor whenever it is idle.
    constexpr int Lowest = 19;
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    (void)::setpriority(PRIO_PROCESS, thread, Lowest);
#endif
}
