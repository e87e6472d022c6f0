#include "platform/Heap.h"

#include "platform/Fonts.h"

#include <QPixmapCache>

#include <cstdlib> // defines __GLIBC__ with the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void KeepHeapLean()
{
#if defined(__GLIBC__)
    // Fixed thresholds turn the library's sliding ones off: blocks from
    // 128 KiB up are mapped on their own and unmapped when freed, and a
    // heap's free top beyond 128 KiB goes back to the system.
    constexpr int Threshold = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, Threshold);
    mallopt(M_TRIM_THRESHOLD, Threshold);
#endif
}

void ReleaseFreedMemory()
{
    QPixmapCache::clear();
    DropUnusedFontEngines();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
