// Power status query: forwarded to misc (command 73) and relayed to the
// requester as 20 bytes; every answer of misc also goes to the power-status
// mails (low battery, external power off).
#pragma once
#include <cstdint>

#include "framework/vt_action.h"

enum : uint32_t {
    MISC_CMD_GET_POWER_STATUS = 73,
    POWER_STATUS_ANSWER_SIZE = 20,
};

struct power_status_requester {
    uint32_t mod;
    uint32_t answer_id;
    uint32_t act_id;
    uint32_t cmd_id;
    uint16_t wait_ticks;
};

// 0 when forwarded; -1 when no action could be had (not answered); -2 when
// the forward was not sent (answer zeros).
int power_status_query_start(const power_status_requester &req);
int mng_action__get_power_status__answer(const uint8_t *pkg, vt_action *act);
int mng_action__get_power_status__outtime(vt_action *act, uint32_t entry);
