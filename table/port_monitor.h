// Watchdog on the data-source port pair reported by dsm: monitoring is active
// while keep-alives arrive at least every 8 s (type 144, kept globally).
#pragma once
#include <cstdint>

#include "framework/vt_action.h"

enum : uint32_t {
    PORT_MONITOR_TICKS = 80,
};

// Stores the pair and starts the watchdog, or re-arms it when it runs.
int mng_init__monitor_data_source_io(const uint32_t pair[2]);
// True while the watchdog runs; `pair` (may be nullptr) gets the stored pair.
bool port_monitor_active(uint32_t pair[2]);
int mng_action__port_monitor__outtime(vt_action *act, uint32_t entry);
