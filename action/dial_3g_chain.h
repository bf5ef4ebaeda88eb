// 3G dial on and off as one chain of misc commands on one action, answered
// once. Dial on: the dial status (misc 37); a modem already on line is done,
// otherwise connect (misc 34 with the dial parameters). Dial off: disconnect
// (misc 35). A done connect or disconnect then switches the Wi-Fi's internet
// sharing (misc 66: 1 when the Wi-Fi is powered and set to share, 0 after a
// disconnect).
// The requesting row names the timing: the first wait, then every step and
// every deadline re-arms; the budget, less its first step, is taken a step at
// each deadline (the panel's: 20 ticks, budget 620, steps of 5, 2420 in all).
#pragma once
#include <cstdint>

#include "framework/vt_action.h"

enum : uint32_t {
    DIAL_3G_STEP_TICKS = 20,
    DIAL_3G_BUDGET = 620,
    DIAL_3G_BUDGET_STEP = 5,
    DIAL_3G_ONLINE = 1, // first word of misc's dial status: on line
    MISC_CMD_SET_3G_PPP_CONNECT = 34,
    MISC_CMD_SET_3G_PPP_DISCONNECT = 35,
    MISC_CMD_GET_3G_DIAL_STATUS = 37,
};

// Who is answered, and with which set-result id.
struct dial_3g_timing {
    uint32_t first;
    uint32_t rearm;
    uint32_t budget;
    uint32_t first_step;
    uint32_t step;
};
inline constexpr dial_3g_timing kDial3gPanelTiming = {DIAL_3G_STEP_TICKS, DIAL_3G_STEP_TICKS, DIAL_3G_BUDGET,
                                                      DIAL_3G_STEP_TICKS, DIAL_3G_BUDGET_STEP};
struct dial_3g_requester {
    uint32_t mod;
    uint32_t answer_id;
    uint32_t act_id;
    uint32_t cmd_id;
    dial_3g_timing timing = kDial3gPanelTiming;
};

// 0 when the chain runs (it answers later); -1 when nothing was started (no
// action: not answered), -2 when the first command was not sent (answer 2).
int dial_3g_chain_start(const dial_3g_requester &req, bool on);
int mng_action__dial_3g__answer(const uint8_t *pkg, vt_action *act);
int mng_action__dial_3g__outtime(vt_action *act, uint32_t entry);
