// Web family: adapters between the wire layouts of cgi_payloads.h and the
// configuration accessors, payload builders and after-answer hooks of the
// forwarded rows, and the queries that read state kept outside the store.
// The rows in cgi_rows.cpp name them.
#pragma once
#include <cstdint>

#include "cmd_parsers/req_engine.h"

// --- reads (answer payloads) -------------------------------------------------
int cgi_read_bt_pin(uint8_t *out, uint32_t len);
// Every read here shares one shape, an output byte buffer and a 32-bit length with an int result,
// as every write below shares a const input buffer and a length.
int cgi_read_satellite_able(uint8_t *out, uint32_t len);
int cgi_read_signal_tracking(uint8_t *out, uint32_t len);
// The Wi-Fi layout in cgi_payloads.h is 48 bytes: a 20-byte SSID, a 32-bit password type, a
// 20-byte password and a 32-bit enable flag.
int cgi_read_wifi_ap(uint8_t *out, uint32_t len);
int cgi_read_radio_power_status(uint8_t *out, uint32_t len);
int cgi_read_file_base_info(uint8_t *out, uint32_t len);
int cgi_read_eth_ip(uint8_t *out, uint32_t len);
int cgi_read_mail_alert_addr(uint8_t *out, uint32_t len);
int cgi_read_ftp_encrypt(uint8_t *out, uint32_t len);
// cgi_payloads.h gives antenna settings two layouts, 112 bytes for the answer and 128 for the
// request and file payload, which differ only in the width of the trailing reserved bytes.
int cgi_read_antenna_info(uint8_t *out, uint32_t len);
int cgi_read_oem_config(uint8_t *out, uint32_t len);
int cgi_read_satellite_type(uint8_t *out, uint32_t len);
int cgi_read_snr(uint8_t *out, uint32_t len);
int cgi_read_firmware_version(uint8_t *out, uint32_t len);
// The system time layout is six 16-bit fields, year through second, in UTC; run time is three
// 32-bit counts of hours, minutes and seconds.
int cgi_read_system_time(uint8_t *out, uint32_t len);
int cgi_read_run_time(uint8_t *out, uint32_t len);
int cgi_read_disk_info(uint8_t *out, uint32_t len);
int cgi_read_log_file(uint8_t *out, uint32_t len);
// The push log layout holds the file size, a text length and up to 1024 bytes of text, 1032 bytes
// in all.
int cgi_read_push_log(uint8_t *out, uint32_t len);

// --- queries of one link, net server, stream, server or port ------------------
req_reply cgi_query_link_auto_open(const req_ctx &ctx);
// Queries take the whole request context rather than a buffer and return a req_reply, so each can
// pick the link, server, stream or port the request names.
req_reply cgi_query_link_ip(const req_ctx &ctx);
req_reply cgi_query_link_source(const req_ctx &ctx);
req_reply cgi_query_link_account(const req_ctx &ctx);
req_reply cgi_query_link_server_type(const req_ctx &ctx);
req_reply cgi_query_netserver_auto_open(const req_ctx &ctx);
req_reply cgi_query_netserver(const req_ctx &ctx);
req_reply cgi_query_record_para(const req_ctx &ctx);
req_reply cgi_query_record_auto_open(const req_ctx &ctx);
req_reply cgi_query_ftp_push_server(const req_ctx &ctx);
req_reply cgi_query_com_baud(const req_ctx &ctx);
req_reply cgi_query_port_sub(const req_ctx &ctx);

// --- writes (request parameters) ----------------------------------------------
int cgi_write_bt_pin(const uint8_t *in, uint32_t len);
int cgi_write_base_position(const uint8_t *in, uint32_t len);
int cgi_write_satellite_able(const uint8_t *in, uint32_t len);
int cgi_write_signal_tracking(const uint8_t *in, uint32_t len);
int cgi_write_wifi_ap(const uint8_t *in, uint32_t len);
// Indexed values such as a link's auto-open travel as cgi_indexed_u32, an index followed by the
// value, 8 bytes.
int cgi_write_link_auto_open(const uint8_t *in, uint32_t len);
// In the link address layout the IP is in network order and is 0 when a host name of up to 48
// bytes is given instead.
int cgi_write_link_ip(const uint8_t *in, uint32_t len);
int cgi_write_link_source(const uint8_t *in, uint32_t len);
int cgi_write_link_account(const uint8_t *in, uint32_t len);
int cgi_write_link_server_type(const uint8_t *in, uint32_t len);
int cgi_write_netserver_auto_open(const uint8_t *in, uint32_t len);
int cgi_write_netserver(const uint8_t *in, uint32_t len);
int cgi_write_record_para(const uint8_t *in, uint32_t len);
int cgi_write_record_auto_open(const uint8_t *in, uint32_t len);
int cgi_write_ftp_push_server(const uint8_t *in, uint32_t len);
int cgi_write_file_base_info(const uint8_t *in, uint32_t len);
int cgi_write_com_baud(const uint8_t *in, uint32_t len);
int cgi_write_mail_alert_addr(const uint8_t *in, uint32_t len);
int cgi_write_ftp_encrypt(const uint8_t *in, uint32_t len);
int cgi_write_antenna_info(const uint8_t *in, uint32_t len);
int cgi_write_satellite_type(const uint8_t *in, uint32_t len);
int cgi_write_snr(const uint8_t *in, uint32_t len);
int cgi_write_oem_clean(const uint8_t *in, uint32_t len);

// --- forwarded payloads and after-answer hooks -------------------------------
int cgi_build_bt_pin(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd);
// Builders get the request context and three pointers, so one call can produce a forwarded payload
// together with its length and command number.
int cgi_build_3g_dial_on(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd);
int cgi_build_3g_power_on(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd);
int cgi_build_netlink_open(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd);
int cgi_build_source_list(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd);
int cgi_build_netserver_open(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd);
int cgi_build_oem_antenna(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd);
int cgi_build_wifi_mode(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd);
