// Work-mode state evaluation: what the receiver really runs, judged from the
// peripherals, written into the work-mode record of the shared data area.
#pragma once
#include "action/work_mode_record.h"

// Reads the record, the monitored data-source port pair, the modem and
// network-link status blocks, the radio power status and the stored base
// position, and writes the record back, with state 2 (running as recorded)
// unless the mode is OTHER, which keeps the state word as it was:
// - pair (2, 2): ROVER_PDA (16, 8);
// - a pair (x, 3) with the link connected: by the mobile status 2 ROVER_CORS
//   (32, 1), 3 ROVER_APIS (32, 2), 4 BASE_APIS (32, 2);
// - otherwise the recorded mode stays when the observations agree with it, else
//   it becomes the mode they imply, or OTHER (11) with both datalinks 0.
// One line is logged when the mode or its datalinks change. Returns the record written.
wm_record work_mode_state_evaluate();
