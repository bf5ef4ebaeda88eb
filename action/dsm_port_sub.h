// Subscription of one output port of dsm (or of a radio / modem port, served
// by misc) to a GNSS data type: registered with the data source manager and
// stored, a port carrying at most one differential format.
#pragma once
#include <cstdint>

// io: port 1..36, dat: data id, frq: frequency code (1 off). 0 when stored,
// -1 when the store failed (the registration stays as made).
int dsm_port_sub(uint32_t io, uint32_t dat, uint32_t frq, uint32_t param);
