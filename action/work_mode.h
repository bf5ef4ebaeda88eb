// Work-mode switch: one long-lived action (type 140) that tears down the
// previous hardware datalink, brings up the new one, replaces the software
// datalink (link 0, index 6 at dsm), sets the GNSS board's base position,
// routes the differential data and stores the result. Its stages are a table;
// each answer of misc, dsm or gnss advances it. The requester gets one final
// answer (command 28, result and error code).
#pragma once
#include <cstdint>

#include "action/work_mode_tables.h"

// What the switch reads of the 3G status block of the shared data area (the
// block belongs to the modem module): word 0 mobile status, word 1 modem mode,
// word 2 SIM state.
enum : uint32_t {
    WM_3G_WORD_STATUS = 0,
    WM_3G_WORD_MODE = 1,
    WM_3G_WORD_SIM = 2,
};

// Word `word` of the 3G status block (0 when the area is not attached).
uint32_t work_mode_3g_word(uint32_t word);

// Starts a switch for `req` (req.module is the requester, answered with
// `req_act_id`). A running switch is stopped first, unanswered. Returns 0 when
// the switch runs (the answer follows), else the result to answer at once
// (always 2) with its error code in *code. Requester 0 is the manager itself
// (mode and datalinks taken as given): its switch is never answered, only its
// end is logged. The state word of the work-mode record follows the switch:
// 1 while it runs, 2 at success, 3 when it is refused, fails, stops or times out.
uint32_t work_mode_switch_start(const wm_request &req, uint32_t req_cmd_id, uint32_t req_act_id, uint32_t *code);
// Releases a running switch without answering it; nothing when idle.
void stop_work_mode_switch_proccess();
// Stops a running switch and forgets the last mode reached (tests).
void work_mode_reset();
// True while a switch runs.
bool work_mode_switch_running();
// Stores the auto-start settings that belong to the datalinks.
void work_mode_save_auto_conf(uint32_t h_datalink, uint32_t s_datalink);
// A switch that succeeded: its datalinks and mode, and how long ago (seconds,
// monotonic). False when none has succeeded yet. `serial` (may be nullptr)
// changes with every success.
bool work_mode_last_reached(uint32_t *h_datalink, uint32_t *s_datalink, uint32_t *mode, long long *age_s,
                            uint32_t *serial);
// Registers the switch's action type.
int work_mode_register_action_type();
