// The manager's run counter: every start takes the next life number, which
// goes into the action ids of that run, so that answers a previous run left
// in the rings (or that peers still send to its actions) match nothing.
#pragma once
#include <cstdint>

// "/tmp/mng.life" holds the life number of the latest start. /tmp lasts until
// the board restarts, as the ring segments do: a fresh board starts at life 0.
inline constexpr const char *MNG_LIFE_PATH = "/tmp/mng.life";

// Reads the counter file, stores the next number (0..127, wrapping) and
// returns it; a missing or unreadable file gives 0.
uint32_t mng_life_next();
