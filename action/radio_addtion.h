// The radio's additional parameters (sensitivity, error correction, call
// sign) as one 33-byte record: the layout misc takes with its command 62 and
// the shared device set answers, read from and stored to the configuration.
#pragma once
#include <cstdint>

enum : uint32_t {
    RADIO_CALLSIGN_TEXT_SIZE = 20,
};

#pragma pack(push, 1)
struct radio_callsign {
    uint8_t enable;
    uint32_t interval;
    char message[RADIO_CALLSIGN_TEXT_SIZE];
};
struct radio_addtion {
    uint32_t sensitivity; // 1 low, 2 mid, 3 high
    uint32_t fec;         // 0 / 1
    radio_callsign callsign;
};
#pragma pack(pop)
static_assert(sizeof(radio_callsign) == 25, "call sign record is 25 bytes");
static_assert(sizeof(radio_addtion) == 33, "radio additional parameters are 33 bytes");

// 0, or -1 when the stored record is incomplete (the record is then zeroed).
int radio_addtion_get(radio_addtion *rec);
int radio_addtion_set(const radio_addtion *rec);
