// Panel power-off: every record stream is closed before misc cuts the power.
// The recorder's eight close answers are counted on one action; the eighth
// sends the power-off, a silent recorder leaves the power on.
#pragma once
#include <cstdint>

#include "framework/vt_action.h"

enum : uint32_t {
    POWER_OFF_STREAMS = 8,
    POWER_OFF_WAIT_TICKS = 80,
    FILE_CMD_SET_RECORD_CLOSE = 41,
    MISC_CMD_SET_POWER_OFF = 74,
};

// Starts the closes; `code` is the request's value that misc gets with the
// power-off. 0, or -1 when no action could be had or a close was not sent.
int panel_power_off_start(uint32_t code);
int mng_action__ui_set_power_off__answer(const uint8_t *pkg, vt_action *act);
int mng_action__ui_set_power_off__outtime(vt_action *act, uint32_t entry);
