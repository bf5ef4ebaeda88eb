#include "framework/vt_clock.h"

#include <atomic>
#include <sys/types.h>

// Dates past 2038-01-19 and files past 2 GiB on the board too: a 32-bit build
// must define _TIME_BITS=64 and _FILE_OFFSET_BITS=64 (CMakeLists.txt does).
static_assert(sizeof(time_t) == 8, "time_t must be 64 bits wide");
static_assert(sizeof(off_t) == 8, "off_t must be 64 bits wide");

namespace
{
std::atomic<vt_clock_fn> g_source{nullptr};
struct timeval g_manual = {0, 0};

void manual_now(struct timeval *tv)
{
    *tv = g_manual;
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

void vt_clock_set_source(vt_clock_fn fn)
{
    g_source.store(fn, std::memory_order_release);
}

void vt_clock_manual_install(const struct timeval &start)
{
    g_manual = start;
    vt_clock_set_source(manual_now);
}

void vt_clock_manual_advance(long long usec)
{
    long long total = static_cast<long long>(g_manual.tv_usec) + usec;
    g_manual.tv_sec += static_cast<time_t>(total / 1000000);
    g_manual.tv_usec = static_cast<suseconds_t>(total % 1000000);
    if (g_manual.tv_usec < 0) {
        g_manual.tv_usec += 1000000;
        g_manual.tv_sec -= 1;
    }
}
