// A base position asked for by a request: base mode 2 (automatic) goes to the
// GNSS board as 4 and starts the automatic base position once the board
// agrees; base mode 1 (none) stops it.
#pragma once
#include <cstdint>

#include "conf/conf_records.h"

enum : uint32_t {
    BASE_MODE_NONE = 1,
    BASE_MODE_AUTO = 2,
    BASE_MODE_FIXED = 3,
    BASE_MODE_AUTO_TO_GNSS = 4,
};

// The 28-byte command for gnss from the requested record.
void base_position_command(const conf_base_position &req, conf_base_position *cmd);
// After the board's answer: stores the request (result 1) and starts or stops
// the averaging. 0, or -1 when storing failed.
int base_position_applied(const conf_base_position &req, uint32_t result);
// The automatic base position the board found by itself (no averaging).
int base_position_store_auto(const conf_base_position &pos);
