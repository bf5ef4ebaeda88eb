#include "framework/vt_clock.h"

#include <atomic>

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
