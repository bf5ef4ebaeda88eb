// Radio settings of the device stream reach the radio twice: the setting is
// sent to misc, dsm is answered after misc's first answer, then the same
// command goes once more and its answer only stores the value again.
#pragma once
#include <cstdint>

// Misc commands of the repeated settings.
enum : uint32_t {
    RADIO_TWICE_POWER = 54,     // radio power code
    RADIO_TWICE_FREQUENCY = 55, // frequency in MHz (32-bit float)
    RADIO_TWICE_PROTOCOL = 56,  // protocol code
    RADIO_TWICE_STEPPER = 57,   // channel step code
    RADIO_TWICE_SECOND_WAIT = 80,
};

// Sends `misc_cmd` with the 32-bit `value` and waits `first_wait` ticks for
// misc; the answer (id 99, or 3 on timeout) goes to dsm with `req_act_id`.
// 0, or -1 when nothing was sent (the caller answers 2).
int radio_twice_start(uint32_t misc_cmd, uint32_t value, uint32_t first_wait, uint32_t req_cmd_id, uint32_t req_act_id);
// Registers the action type (once; later calls do nothing).
int radio_twice_register();
