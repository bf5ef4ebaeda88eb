// Output-port subscriptions set from the web interface, and the switch of
// the fast streams between 20 Hz and 50 Hz.
#pragma once
#include <cstdint>

// Ports 5 (radio) and 36 (modem) are served by misc, every other port by dsm.
uint32_t cgi_port_owner(uint32_t io_id);

// Subscribes an output port to a data id at a frequency code: registers the
// requester, stores the subscription under the port's module, and keeps at
// most one differential format (data ids 2-10) on the port. 1 done, 2 failed.
uint32_t sub_gnss_data_for_dsm(uint32_t io_id, uint32_t dat_id, uint32_t frq, uint32_t param);

// Moves the raw data rate, every record stream and every dsm port running at
// the other of the two fast codes to `code` (4: 50 Hz, 5: 20 Hz). 1 done, 2 for
// another code.
uint32_t change_20_50_set(uint32_t code);
