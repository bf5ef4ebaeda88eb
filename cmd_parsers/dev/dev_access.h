// Byte-level reads and writes of the shared device set's direct queries and
// settings whose wire value is not one accessor's value type, and the
// members that need the requester or change the system besides storing.
#pragma once
#include <cstdint>

#include "cmd_parsers/req_engine.h"

int dev_read_netrtk_para(uint8_t *out, uint32_t len);
int dev_read_radio_channel_list(uint8_t *out, uint32_t len);
int dev_read_radio_channel_list_no_limit(uint8_t *out, uint32_t len);
int dev_read_recent_base_position(uint8_t *out, uint32_t len);
int dev_read_radio_addtion_para(uint8_t *out, uint32_t len);
int dev_read_radio_sensitivity(uint8_t *out, uint32_t len);
int dev_read_radio_fec(uint8_t *out, uint32_t len);
int dev_read_radio_callsign(uint8_t *out, uint32_t len);
int dev_read_vtppp_range(uint8_t *out, uint32_t len);
int dev_read_userlog_config(uint8_t *out, uint32_t len);
int dev_read_email_alert_ex(uint8_t *out, uint32_t len);
int dev_read_raw_maxfrq(uint8_t *out, uint32_t len);
int dev_read_firewall_para(uint8_t *out, uint32_t len);

int dev_write_recent_base_position(const uint8_t *in, uint32_t len);
int dev_write_recent_base_position_op(const uint8_t *in, uint32_t len);
int dev_write_vtppp_range(const uint8_t *in, uint32_t len);

req_reply dev_to_mng_cmd__get_io_data_config_list__parser(const req_ctx &ctx);
req_reply dev_to_mng_cmd__get_sub_gnss_data_list__parser(const req_ctx &ctx);
req_reply dev_to_mng_cmd__set_firewall_para__parser(const req_ctx &ctx);
