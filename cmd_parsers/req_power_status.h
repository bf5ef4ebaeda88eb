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
// The Wi-Fi is powered: it is marked on, put in its stored mode (misc 63 or
// 64) and its light set for that mode (ui 37).
void req_after_wifi_power_on(const req_ctx &ctx, uint32_t result);
// The modem link is down: the Wi-Fi stops sharing it (misc 66 with 0).
void req_after_3g_dial_off(const req_ctx &ctx, uint32_t result);

// The Wi-Fi power state the three queries answer: the probe of the real Wi-Fi
// (its light and its daemons), 2 on or 3 off.
int req_read_wifi_power_probe(uint8_t *out, uint32_t len);

// The radio is powered on with the stored auto power-on word, the Wi-Fi with
// its stored mode, whatever word the request carries.
int req_build_radio_power_on(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *owner_cmd);
int req_build_wifi_power_on(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *owner_cmd);
