// Clock seam. Two readings: the wall clock (dates, names, subjects) and a
// monotonic clock (the timers: it never jumps when the system time is set).
// Production reads gettimeofday and CLOCK_MONOTONIC; unit tests install a
// clock they advance by hand.
#pragma once
#include <sys/time.h>

using vt_clock_fn = void (*)(struct timeval *tv);

// The current time from the installed source.
void vt_clock_now(struct timeval *tv);

// The monotonic time (an arbitrary origin) from the installed source.
void vt_clock_monotonic(struct timeval *tv);

// Install a time source for both readings; nullptr restores the system clocks.
void vt_clock_set_source(vt_clock_fn fn);

// A manual clock for tests: vt_clock_manual_install() makes it the source,
// both readings starting at `start`; advance moves both forward by `usec`
// microseconds (time passing); step moves the wall reading only, by `usec`
// either way (the system time being set).
void vt_clock_manual_install(const struct timeval &start);
void vt_clock_manual_advance(long long usec);
void vt_clock_manual_step(long long usec);
