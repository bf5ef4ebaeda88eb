// The power-status query of the web and the panel: forwarded to misc by the
// power-status action, whose answers also drive the battery and external-power
// mails. The row names the answer id and the first wait.
#pragma once
#include "cmd_parsers/req_engine.h"

req_reply req_get_power_status(const req_ctx &ctx);

// After a power on or off that misc agreed to (result 1), the power state
// tables follow.
void req_after_radio_power_on(const req_ctx &ctx, uint32_t result);
void req_after_radio_power_off(const req_ctx &ctx, uint32_t result);
void req_after_wifi_power_off(const req_ctx &ctx, uint32_t result);
