// One field of the radio's additional parameters changed by a peer: the
// changed record is stored at once and sent whole to misc (command 62); when
// misc refuses it the previous record is put back. Counted retry: first wait
// 80 ticks, then three re-arms of 99; silence is answered 3 and leaves the
// changed record stored. The requester gets id 2 with the result.
#pragma once
#include <cstdint>

enum : uint32_t {
    RADIO_ADDTION_MISC_CMD = 62,
    RADIO_ADDTION_FIRST_WAIT = 80,
    RADIO_ADDTION_REARM = 99,
    RADIO_ADDTION_REARMS = 3,
};

enum radio_addtion_field : uint32_t {
    RADIO_FIELD_SENSITIVITY,
    RADIO_FIELD_FEC,
    RADIO_FIELD_CALLSIGN,
};

// `value` holds the field's wire value (4-byte code, or the 25-byte call sign).
// 0 when sent (answered later), -1 when nothing was changed (caller answers 2).
int radio_addtion_change(radio_addtion_field field, const uint8_t *value, uint32_t len, uint32_t requester,
                         uint32_t req_cmd_id, uint32_t req_act_id);
int radio_addtion_register();
