/*
 * Reads and writes the radio's additional parameters as one packed 33-byte record through the
 * configuration accessors.
 */
#include "action/radio_addtion.h"

#include <cstring>

#include "conf/conf_accessors.h"

int radio_addtion_get(radio_addtion *rec)
{
    std::memset(rec, 0, sizeof(*rec));
    uint32_t enable = 0;
    uint32_t interval = 0;
    // One byte beyond the 20-byte text leaves room for a terminator. Only the 20 text bytes are
    // copied into the record.
    char message[RADIO_CALLSIGN_TEXT_SIZE + 1] = {};
    if (conf_get_radio_addtion_para(&rec->sensitivity, &rec->fec, &enable, &interval, message, sizeof(message)) != 0) {
        // A failed read clears anything the accessor filled in part.
        std::memset(rec, 0, sizeof(*rec));
        return -1;
    }
    // Any non-zero enable value is kept as 1.
    rec->callsign.enable = enable != 0 ? 1 : 0;
    rec->callsign.interval = interval;
    std::memcpy(rec->callsign.message, message, RADIO_CALLSIGN_TEXT_SIZE);
    return 0;
}

int radio_addtion_set(const radio_addtion *rec)
{
    radio_callsign cs{};
    std::memcpy(&cs, &rec->callsign, sizeof(cs));
    // The message goes with its full 20-byte size, so it needs no terminator.
    return conf_set_radio_addtion_para(rec->sensitivity, rec->fec, cs.enable, cs.interval, cs.message,
                                       sizeof(cs.message));
}
