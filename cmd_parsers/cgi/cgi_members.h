// Web family members that do more than their shape; each hands the real
// work to a named function in action/ or sys/.
#pragma once
#include "cmd_parsers/req_engine.h"

// Parsers take the request context and return the answer; the cgi_after_* functions are hooks
// given the context and a result after the answer.
req_reply cgi_to_mng_cmd__set_reboot_system__parser(const req_ctx &ctx);
req_reply cgi_to_mng_cmd__set_power_off__parser(const req_ctx &ctx);
req_reply cgi_to_mng_cmd__change_20_50_set__parser(const req_ctx &ctx);
void cgi_after_change_20_50_set(const req_ctx &ctx, uint32_t result);
req_reply cgi_to_mng_cmd__send_ptu_echo_command__parser(const req_ctx &ctx);
// Needs a 4-byte kind in the request; a shorter request reads as kind 0.
req_reply cgi_to_mng_cmd__get_ptu_status__parser(const req_ctx &ctx);
req_reply cgi_to_mng_cmd__set_eth_auto_ip__parser(const req_ctx &ctx);
req_reply cgi_to_mng_cmd__set_eth_ip__parser(const req_ctx &ctx);
req_reply cgi_to_mng_cmd__sub_gnss_data_for_dsm__parser(const req_ctx &ctx);
req_reply cgi_to_mng_cmd__set_http_port__parser(const req_ctx &ctx);
// This hook alone takes no account of the result it is given.
void cgi_after_set_http_port(const req_ctx &ctx, uint32_t result);
req_reply cgi_to_mng_cmd__get_config_file__parser(const req_ctx &ctx);
req_reply cgi_to_mng_cmd__set_config_file__parser(const req_ctx &ctx);
// The config-file pair and the factory-reset pair act in their hooks only on result 1.
void cgi_after_set_config_file(const req_ctx &ctx, uint32_t result);
req_reply cgi_to_mng_cmd__set_resume_factory__parser(const req_ctx &ctx);
void cgi_after_set_resume_factory(const req_ctx &ctx, uint32_t result);
req_reply cgi_to_mng_cmd__set_firmware_update__parser(const req_ctx &ctx);
req_reply cgi_to_mng_cmd__set_datalink_mode__parser(const req_ctx &ctx);
