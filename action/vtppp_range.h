// PPP range: the board's PPP solution sentences (`vtppp`) are averaged per
// minute and over a moving window of N minutes; once the window is full, every
// completed minute publishes the sentence rebuilt with the window's averages,
// numbered with the minute of the day so the `vtppp` divisors count minutes.
#pragma once
#include <cstdint>

#include "action/dat_src_types.h"

enum : uint32_t {
    VTPPP_RANGE_MAX = 60,
    VTPPP_MINUTE_MS = 60000,
    VTPPP_DAY_MS = 86400000,
};

// Window length in minutes, 1..60 (anything else is refused, -1). A new value
// restarts the window.
int vtppp_set_range(int32_t range);
int32_t vtppp_get_range();
// Called for every published `vtppp` sample instead of the normal dispatch.
int vtppp_set_calculate_and_dispatch(const dat_sample *sample);
// Adds one sentence to the running per-minute mean; -1 when it does not parse.
int add_to_queue_to_get_average(const char *text);

// Back to the state at process start (tests).
void vtppp_reset();
