// What follows a network-link open that dsm agreed to, in every family.
#pragma once
#include "cmd_parsers/req_engine.h"

// Link 0 opened (result 1): its settings become the RTK entry of its type.
void req_after_netlink_open(const req_ctx &ctx, uint32_t result);
