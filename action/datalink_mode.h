// The data-link mode a module sets (1 radio, 2 gsm, 3 net, 4 external): stored,
// then the radio (1) or the network link (3) started as at start-up.
#pragma once
#include <cstdint>

// -1 when the mode could not be stored (nothing is started then).
int mng_set_datalink_mode(uint32_t mode);
