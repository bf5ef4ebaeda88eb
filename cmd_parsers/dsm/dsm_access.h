// Byte-level reads and writes of the device-stream family's direct queries
// and settings whose wire value is not one accessor's value type, and the
// members that take an index (link, record stream, port) from the request.
#pragma once
#include <cstdint>

#include "cmd_parsers/req_engine.h"

int dsm_read_satellite_able(uint8_t *out, uint32_t len);
int dsm_read_data_feature(uint8_t *out, uint32_t len);
int dsm_read_radio_power_status(uint8_t *out, uint32_t len);
int dsm_read_wifi_ap_para(uint8_t *out, uint32_t len);
int dsm_read_firmware_version(uint8_t *out, uint32_t len);

int dsm_write_csd_para(const uint8_t *in, uint32_t len);
int dsm_write_wifi_ap_para(const uint8_t *in, uint32_t len);
int dsm_write_link_auto_open(const uint8_t *in, uint32_t len);
int dsm_write_link_ip_addr(const uint8_t *in, uint32_t len);
int dsm_write_link_data_source(const uint8_t *in, uint32_t len);
int dsm_write_link_account(const uint8_t *in, uint32_t len);
int dsm_write_link_server_type(const uint8_t *in, uint32_t len);
int dsm_write_record_auto_open(const uint8_t *in, uint32_t len);

req_reply dsm_to_mng_cmd__get_diff_output_type__parser(const req_ctx &ctx);
req_reply dsm_to_mng_cmd__get_netlink_auto_open__parser(const req_ctx &ctx);
req_reply dsm_to_mng_cmd__get_netlink_ip_addr__parser(const req_ctx &ctx);
req_reply dsm_to_mng_cmd__get_netlink_data_source__parser(const req_ctx &ctx);
req_reply dsm_to_mng_cmd__get_netlink_account__parser(const req_ctx &ctx);
req_reply dsm_to_mng_cmd__get_netlink_server_type__parser(const req_ctx &ctx);
req_reply dsm_to_mng_cmd__get_record_para__parser(const req_ctx &ctx);
req_reply dsm_to_mng_cmd__get_record_auto_open__parser(const req_ctx &ctx);
req_reply dsm_to_mng_cmd__get_user_uart_baud__parser(const req_ctx &ctx);
