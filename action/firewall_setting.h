// A firewall change from a request: the selected block is applied through the
// firewall's operations (argument vectors, only the difference) and stored.
#pragma once
#include <cstdint>

#include "sys/firewall_types.h"

// part 1..4 takes that block of `para`, 0 all four. 0, or -1 for a bad part or
// a failed store (what was applied stays applied).
int firewall_setting_apply(const fw_para *para, uint32_t part);
