// Clock seam: the time source of the framework's timers. Production reads the
// wall clock; unit tests install a clock they advance by hand.
#pragma once
#include <sys/time.h>

using vt_clock_fn = void (*)(struct timeval *tv);

// The current time from the installed source.
void vt_clock_now(struct timeval *tv);

// Install a time source; nullptr restores the wall clock.
void vt_clock_set_source(vt_clock_fn fn);

// A manual clock for tests: vt_clock_manual_install() makes it the source,
// starting at `start`; advance moves it forward by `usec` microseconds.
void vt_clock_manual_install(const struct timeval &start);
void vt_clock_manual_advance(long long usec);
