// Timeout wheel: time_num one-tick slots, each a FIFO list of entries whose
// user data is an action id. It runs on the monotonic clock of the clock
// seam, so setting the system time never delays or hurries a timeout; after
// a stall longer than the wheel's span every pending timeout fires at once.
// Times handed in are {monotonic seconds modulo 100, microseconds}.
#pragma once
#include <cstdint>

#include "framework/vt_action.h"

int vt_outtime_list_init(uint32_t uLastTimeNum, uint32_t uOutTimeNum);
// Forget the timeout wheel (tests only).
void vt_outtime_reset();
int vt_use_one_outtime_action(vt_systime stLastTime, const void *data, uint32_t *entry);
int vt_chang_one_outtime_action(uint32_t entry, uint32_t k, const void *data);
int vt_empty_one_outtime_action(uint32_t entry);

// Ticks from b to a by the wheel's rule (negative when a lies before b).
int vt_time_tick_distance(vt_systime a, vt_systime b);

// One due timeout per call: 0 when one was handled, -1 when none was due.
int vt_outtime_task();

// Allocate an action of `type`, file it and arm it `ticks` ahead; fills the
// requester ids. On failure nothing stays allocated.
int vt_action_start(uint32_t type, uint32_t req_cmd_id, uint32_t req_act_id, uint32_t ticks, vt_action **act);

// Timeout entries armed in the wheel (diagnostics).
uint32_t vt_outtime_armed_count();
