/* What the machine itself gives a short piece of work done at a key press:
 * a bare X client that, at each key press, reads a fixed amount of memory
 * and times it (elapsed and the thread's processor time). The memory is the
 * same block every time ("warm") or a block at a random place in a large
 * buffer filled at the start ("cold"), as work that reaches memory it has
 * not touched for a while does. On SIGTERM it prints the median, the 99th
 * percentile, the maximum and the share over one millisecond, for all key
 * presses and for those that came after a pause of a fifth of a second or
 * more (a typist's pause between tasks).
 *
 *   key_floor warm|cold READS     (run by task_end_trace.py --floor)
 */
#include <X11/Xlib.h>

#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

enum { MaxPresses = 100000, Block = 1 << 20, Buffer = 64 << 20 };

static double Elapsed[MaxPresses], Processor[MaxPresses], AfterPause[MaxPresses];
static volatile sig_atomic_t Stop = 0;

static void OnTerm(int signal_number)
{
    (void)signal_number;
    Stop = 1;
}

static double Now(clockid_t clock)
{
    struct timespec t;
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int Compare(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

int main(int argc, char** argv)
{
    if (argc != 3 || (strcmp(argv[1], "warm") != 0 && strcmp(argv[1], "cold") != 0)) {
        fprintf(stderr, "usage: key_floor warm|cold READS\n");
        return 2;
    }
    const int cold = strcmp(argv[1], "cold") == 0;
    const long reads = atol(argv[2]);
    Display* display = XOpenDisplay(NULL);
    if (!display)
        return 1;
    Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 640, 480, 0, 0, 0);
    XStoreName(display, window, "key_floor");
    XSelectInput(display, window, KeyPressMask);
    XMapWindow(display, window);
    XFlush(display);
    signal(SIGTERM, OnTerm);

    unsigned char* memory = malloc(Buffer);
    if (!memory)
        return 1;
    for (long i = 0; i < Buffer; ++i)
        memory[i] = (unsigned char)i;
    unsigned long long seed = 1;
    volatile unsigned long sink = 0;
    int presses = 0, paused = 0;
    double last = -1e9;
    const int fd = ConnectionNumber(display);
    while (!Stop) {
        if (!XPending(display)) {
            fd_set set;
            FD_ZERO(&set);
            FD_SET(fd, &set);
            struct timeval wait = {0, 100000};
            select(fd + 1, &set, NULL, NULL, &wait);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != KeyPress || presses >= MaxPresses)
            continue;
        const double elapsed = Now(CLOCK_MONOTONIC), processor = Now(CLOCK_THREAD_CPUTIME_ID);
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const long base = cold ? (long)((seed >> 20) % (Buffer - Block)) : 0;
        unsigned long sum = 0;
        for (long k = 0; k < reads; ++k)
            sum += memory[base + (k * 64) % Block];
        sink += sum;
        Elapsed[presses] = Now(CLOCK_MONOTONIC) - elapsed;
        if (elapsed - last >= 200)
            AfterPause[paused++] = Elapsed[presses];
        last = elapsed;
        Processor[presses] = Now(CLOCK_THREAD_CPUTIME_ID) - processor;
        ++presses;
    }
    if (presses == 0) {
        printf("key floor (%s): no key presses\n", argv[1]);
        return 0;
    }
    int over = 0;
    for (int i = 0; i < presses; ++i)
        over += Elapsed[i] > 1.0;
    int pausedOver = 0;
    for (int i = 0; i < paused; ++i)
        pausedOver += AfterPause[i] > 1.0;
    qsort(AfterPause, paused, sizeof(double), Compare);
    qsort(Elapsed, presses, sizeof(double), Compare);
    qsort(Processor, presses, sizeof(double), Compare);
    printf("key floor (%s memory): %d key presses, p50 %.3f ms, p99 %.3f ms, max %.3f ms, "
           "over 1 ms %.1f %%; processor time p50 %.3f ms, p99 %.3f ms\n",
           argv[1], presses, Elapsed[presses / 2], Elapsed[presses * 99 / 100],
           Elapsed[presses - 1], 100.0 * over / presses, Processor[presses / 2],
           Processor[presses * 99 / 100]);
    if (paused > 0)
        printf("  after a pause: %d key presses, p50 %.3f ms, p90 %.3f ms, max %.3f ms, "
               "over 1 ms %.1f %%\n",
               paused, AfterPause[paused / 2], AfterPause[paused * 9 / 10], AfterPause[paused - 1],
               100.0 * pausedOver / paused);
    free(memory);
    return 0;
}
