// Deferred flush of the configuration store: one long-lived action of type
// 157 whose timeout fires every 30 ticks (3 s) and writes the file when the
// store is dirty, so a burst of changes costs one write. The environment
// variable MNG_CONF_FLUSH_TICKS (1 to 30) shortens the period.
#pragma once
#include <cstdint>

#include "framework/vt_action.h"

// Starts the periodic flush; called once during peripheral initialisation.
// Type 157 must be registered with mng_action__update_configure_file__outtime.
int mng_update_configure_file_action();

// Timeout handler of type 157: re-arms itself for another 30 ticks, then
// flushes when dirty (a failed write keeps the store dirty for the next turn).
int mng_action__update_configure_file__outtime(vt_action *act, uint32_t entry);
