// The meteorological sensor driven by the web interface through dsm: the
// presence check (action type 138) and the sensor command echo (type 170).
// The record layout follows the hardware: the domestic 460-byte record on
// platform 1, the standard 364-byte one otherwise.
#pragma once
#include <cstdint>

#include "framework/vt_action.h"

enum : uint32_t {
    SENSOR_ECHO_ANSWER_LEN = 8,
    SENSOR_PROBE_TICKS = 80,
    SENSOR_ECHO_TICKS = 50,
};

// Size of the sensor record on this receiver (460 or 364).
uint32_t atmospherium_record_len();
// The stored sensor record (info, command and status) into `out` (460 bytes
// room); its length, or 0 when it cannot be read.
uint32_t atmospherium_read_record(uint8_t *out);

// Kind 0 of the sensor query: asks dsm (command 94, "VERS") whether the
// sensor answers; the answer or the deadline stores the status and sends
// the record to cgi as 118 with `req_act_id`. 0, or -1 when nothing was sent.
int confirm_atmospherium_dev_exist(uint32_t req_act_id);
// Passes a sensor record to dsm (command 93, the record without its status);
// dsm's answer stores the record and is relayed to cgi as 117 (8 bytes),
// the deadline answers zeros. 0, or -1 when nothing was sent (not answered).
int send_ptu_echo_command(uint32_t req_act_id, const uint8_t *record, uint32_t len);

int mng_action__get_atmospherium_info__answer(const uint8_t *pkg, vt_action *act);
int mng_action__get_atmospherium_info__outtime(vt_action *act, uint32_t entry);
int mng_action__send_ptu_echo__answer(const uint8_t *pkg, vt_action *act);
int mng_action__send_ptu_echo__outtime(vt_action *act, uint32_t entry);
// Registers types 138 and 170 once at start-up.
int atmospherium_register_action_types();
