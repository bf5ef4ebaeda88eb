// Payload builders and after-answer hooks of the device-stream family's
// forwarded rows.
#pragma once
#include <cstdint>

#include "cmd_parsers/req_engine.h"

int dsm_build_3g_power_on(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd);
int dsm_build_wifi_mode(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd);
int dsm_build_netlink_open(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd);
int dsm_build_source_list(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd);
int dsm_build_file_info(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd);

// The dial-on chain, answered with the set result.
req_reply dsm_set_3g_dial_on(const req_ctx &ctx);
void dsm_after_radio_power_on(const req_ctx &ctx, uint32_t result);
void dsm_after_radio_power_off(const req_ctx &ctx, uint32_t result);

int dsm_write_base_position(const uint8_t *in, uint32_t len);
int dsm_write_satellite_able(const uint8_t *in, uint32_t len);
int dsm_write_user_uart_baud(const uint8_t *in, uint32_t len);
