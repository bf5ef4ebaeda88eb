// The panel's members beyond the plain shapes: record adapters of its
// queries and settings, builders and hooks of its forwarded rows, and its
// own parsers. The real work of each is a named function in action/.
#pragma once
#include <cstdint>

#include "cmd_parsers/req_engine.h"

// Query reads (fill `len` bytes of the answer).
int ui_read_eth_ip(uint8_t *out, uint32_t len);
int ui_read_disk_info(uint8_t *out, uint32_t len);
int ui_read_marker_info(uint8_t *out, uint32_t len);
int ui_read_base_position(uint8_t *out, uint32_t len);
int ui_read_3g_dial_para(uint8_t *out, uint32_t len);
int ui_read_radio_power_status(uint8_t *out, uint32_t len);
int ui_read_radio_channel(uint8_t *out, uint32_t len);
int ui_read_language(uint8_t *out, uint32_t len);

// Setting writes (take the request's `len` bytes).
int ui_write_record_para(const uint8_t *in, uint32_t len);
int ui_write_link_source(const uint8_t *in, uint32_t len);
int ui_write_link_auto_open(const uint8_t *in, uint32_t len);
int ui_write_link_ip(const uint8_t *in, uint32_t len);
int ui_write_link_server_type(const uint8_t *in, uint32_t len);
int ui_write_link_account(const uint8_t *in, uint32_t len);
int ui_write_language(const uint8_t *in, uint32_t len);
int ui_write_base_position(const uint8_t *in, uint32_t len);

// Queries that read a record chosen by the request.
req_reply ui_get_record_para(const req_ctx &ctx);
req_reply ui_get_sub_gnss_data(const req_ctx &ctx);
req_reply ui_get_link_source(const req_ctx &ctx);
req_reply ui_get_link_ip(const req_ctx &ctx);
req_reply ui_get_link_server_type(const req_ctx &ctx);

// Forwarded rows.
int ui_build_base_position(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd);
int ui_build_wifi_mode(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd);
int ui_build_link_open(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd);
int ui_build_3g_power_on(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd);

// Own parsers.
req_reply ui_set_reboot_system(const req_ctx &ctx);
req_reply ui_set_eth_ip(const req_ctx &ctx);
req_reply ui_set_power_off(const req_ctx &ctx);
req_reply ui_set_resume_factory(const req_ctx &ctx);
req_reply ui_set_http_port(const req_ctx &ctx);
void ui_after_http_port(const req_ctx &ctx, uint32_t result);
req_reply ui_set_sub_gnss_data(const req_ctx &ctx);
req_reply ui_set_3g_dial_on(const req_ctx &ctx);
req_reply ui_set_3g_dial_off(const req_ctx &ctx);
