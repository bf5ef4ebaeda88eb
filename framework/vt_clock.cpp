/*
 * Reads the wall and monotonic clocks through one replaceable source kept in an atomic pointer;
 * nullptr means gettimeofday and CLOCK_MONOTONIC. The manual clock keeps two separate readings, so
 * a test can step the wall time while the monotonic time stays where it is.
 */
#include "framework/vt_clock.h"

#include <atomic>
#include <ctime>
#include <sys/types.h>

// Dates past 2038-01-19 and files past 2 GiB on the board too: a 32-bit build
// must define _TIME_BITS=64 and _FILE_OFFSET_BITS=64 (CMakeLists.txt does).
static_assert(sizeof(time_t) == 8, "time_t must be 64 bits wide");
static_assert(sizeof(off_t) == 8, "off_t must be 64 bits wide");

namespace
{
std::atomic<vt_clock_fn> g_source{nullptr};
struct timeval g_manual = {0, 0};
struct timeval g_manual_mono = {0, 0};

void manual_now(struct timeval *tv)
{
    *tv = g_manual;
}

void add_usec(struct timeval &t, long long usec)
{
    // Works in total microseconds and moves a negative remainder into range: 0 s 0 us plus -100000
    // gives total -100000, sec 0 and rest -100000, then sec -1 and rest 900000.
    long long total = static_cast<long long>(t.tv_sec) * 1000000LL + t.tv_usec + usec;
    long long sec = total / 1000000LL, rest = total % 1000000LL;
    if (rest < 0) {
        rest += 1000000LL;
        sec -= 1;
    }
    t.tv_sec = static_cast<time_t>(sec);
    t.tv_usec = static_cast<suseconds_t>(rest);
}
} // namespace

void vt_clock_now(struct timeval *tv)
{
    vt_clock_fn fn = g_source.load(std::memory_order_acquire);
    if (fn != nullptr) {
        fn(tv);
        return;
    }
    gettimeofday(tv, nullptr);
}

void vt_clock_monotonic(struct timeval *tv)
{
    vt_clock_fn fn = g_source.load(std::memory_order_acquire);
    // The manual source reports only the wall reading, so it is recognised here and the separate
    // monotonic value is returned instead; any other installed source serves both readings.
    if (fn == manual_now) {
        *tv = g_manual_mono;
        return;
    }
    if (fn != nullptr) {
        fn(tv);
        return;
    }
    struct timespec ts {
    };
    clock_gettime(CLOCK_MONOTONIC, &ts);
    tv->tv_sec = ts.tv_sec;
    // Nanoseconds are truncated to whole microseconds.
    tv->tv_usec = static_cast<suseconds_t>(ts.tv_nsec / 1000);
}

void vt_clock_set_source(vt_clock_fn fn)
{
    g_source.store(fn, std::memory_order_release);
}

void vt_clock_manual_install(const struct timeval &start)
{
    // Both readings are written before the release store that installs the source, so a reader
    // whose acquire load finds manual_now sees them.
    g_manual = start;
    g_manual_mono = start;
    vt_clock_set_source(manual_now);
}

void vt_clock_manual_advance(long long usec)
{
    add_usec(g_manual, usec);
    add_usec(g_manual_mono, usec);
}

void vt_clock_manual_step(long long usec)
{
    add_usec(g_manual, usec);
}
