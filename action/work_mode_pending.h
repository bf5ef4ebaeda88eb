// The pending work-mode check: a periodic action (every 3 s) that brings the
// receiver to the work mode stored in the configuration ("NewWorkMode") when
// what it runs differs, by starting the switch as the manager's own request.
#pragma once
#include <cstdint>

#include "framework/vt_action.h"

enum : uint32_t {
    WM_PENDING_TICKS = 30,
    WM_PENDING_QUIET_SECONDS = 200, // start-up time in which a state of 0 or 3 keeps it silent
    WM_PENDING_GRACE_SECONDS = 120, // time a mode just reached has to show itself running
};

// Starts the periodic action (start-up, after the work-mode record is zeroed).
int mng_check_new_work_mode();
// One check, as at each deadline of the action.
void work_mode_pending_check();
int mng_action__check_new_work_mode__outtime(vt_action *act, uint32_t entry);
int work_mode_pending_register_action_type();
// Forgets the attempted target and the end of the quiet start-up time (tests).
void work_mode_pending_reset();
